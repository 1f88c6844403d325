// Folding the facts of the selected runs into the toolbar state.
#include "kivo_doc/marks_state.h"


namespace kivo_doc::marks::state {

namespace {

// The first fact sets On or Off, any later disagreement gives Mixed, and Mixed stays: On, On, Off
// ends Mixed.
void fold_tri(std::optional<MarkTri>& tri, bool fact) {
  const MarkTri now = fact ? MarkTri::On : MarkTri::Off;
  if (!tri)
    tri = now;
  else if (*tri != now)
    tri = MarkTri::Mixed;
}

// Once reset, common never comes back; an absent value on either side also resets it.
template <typename T>
void keep_if_same(std::optional<T>& common, const std::optional<T>& value) {
  if (!common || !value || *common != *value) common.reset();
}

}  // namespace

void fold_run(MarksState& state, const RunFacts& facts) {
  const bool first = state.runs == 0;
  ++state.runs;
  fold_tri(state.bold, facts.bold);
  fold_tri(state.italic, facts.italic);
  fold_tri(state.underline, facts.underline);
  fold_tri(state.strike, facts.strike);
  fold_tri(state.superscript, facts.superscript);
  fold_tri(state.subscript, facts.subscript);

  // The minimum skips sizeless runs once a size is known; while none is known it takes each run's
  // value, so sizes none, 24, 20 give 20.
  if (state.min_sz_half_pt && facts.sz_half_pt)
    state.min_sz_half_pt = std::min(*state.min_sz_half_pt, *facts.sz_half_pt);
  else if (!state.min_sz_half_pt)
    state.min_sz_half_pt = facts.sz_half_pt;

  if (first) {
    state.sz_half_pt = facts.sz_half_pt;
    state.font = facts.font;
    state.color = facts.color;
    // The outer optional says whether all runs agree; the inner one is the run's own fill, absent
    // meaning no fill.
    state.shd_fill.emplace(facts.shd_fill);
    return;
  }
  keep_if_same(state.sz_half_pt, facts.sz_half_pt);
  keep_if_same(state.font, facts.font);
  keep_if_same(state.color, facts.color);
  // Once the fills differ the state stays absent; "no fill" is a value of its own.
  if (state.shd_fill && *state.shd_fill != facts.shd_fill) state.shd_fill.reset();
}

// Produces text such as RunFacts { bold: true, ..., sz_half_pt: Some(24), ... }.
std::string debug_string(const RunFacts& f) {
  std::string out = "RunFacts { ";
  auto flag = [&](const char* name, bool v) {
    out += name;
    out += v ? ": true, " : ": false, ";
  };
  flag("bold", f.bold);
  flag("italic", f.italic);
  flag("underline", f.underline);
  flag("strike", f.strike);
  flag("superscript", f.superscript);
  flag("subscript", f.subscript);
  out += "sz_half_pt: ";
  out += f.sz_half_pt ? "Some(" + std::to_string(*f.sz_half_pt) + ")" : std::string("None");
  out += ", font: ";
  append_debug_optional(out, f.font);
  out += ", color: ";
  append_debug_optional(out, f.color);
  out += ", shd_fill: ";
  append_debug_optional(out, f.shd_fill);
  out += " }";
  return out;
}

}  // namespace kivo_doc::marks::state
