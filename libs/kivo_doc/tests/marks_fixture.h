// Direct run facts and refusal snapshots for the formatting tests.
#pragma once

#include <string>

#include "doc_fixture.h"
#include "kivo_base/number.h"
#include "kivo_doc/marks_state.h"

namespace kivo_doc::testing {

/// The facts a run's own properties give (no styles): what the tests apply.
inline marks::state::RunFacts direct_facts(std::optional<std::string_view>, const Node<m::Run>& run) {
  marks::state::RunFacts f;
  if (!run.value.r_pr) return f;
  const auto& r = run.value.r_pr->value;
  f.bold = r.b.value_or(false);
  f.italic = r.i.value_or(false);
  f.underline = r.u && *r.u != "none";
  f.strike = r.strike.value_or(false);
  f.superscript = r.vert_align == "superscript";
  f.subscript = r.vert_align == "subscript";
  if (r.sz) f.sz_half_pt = kivo::parse_u32(*r.sz);
  if (r.fonts) f.font = r.fonts->ascii;
  f.color = r.color;
  if (r.shd) f.shd_fill = r.shd->fill;
  return f;
}

/// Everything a refused operation must leave as it was.
struct DocSnapshot {
  std::uint64_t revision;
  std::size_t undo;
  std::string bytes;

  explicit DocSnapshot(const EditDoc& d) : revision(d.revision()), undo(d.undo_len()), bytes(d.serialize()) {}
  friend bool operator==(const DocSnapshot&, const DocSnapshot&) = default;
};

/// The bytes between <w:body> and </w:body> of a serialised part.
inline std::string body_of(const std::string& part) {
  const auto a = part.find("<w:body>");
  const auto b = part.rfind("</w:body>");
  if (a == std::string::npos || b == std::string::npos) return part;
  return part.substr(a + 8, b - a - 8);
}

}  // namespace kivo_doc::testing
