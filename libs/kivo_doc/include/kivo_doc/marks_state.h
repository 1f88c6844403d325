// What the toolbar shows for a selection: each mark on, off or mixed over the
// selected runs, the common size, font, colour and fill, and the common direct
// paragraph attributes.
//
// The effective formatting of a run comes from the caller (RunFacts), which
// resolves styles; this library never does.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "kivo_doc/para_attrs.h"
#include "kivo_wml/model/run.h"

namespace kivo_doc::marks::state {

/// The effective formatting of one run.
struct RunFacts {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  bool superscript = false;
  bool subscript = false;
  std::optional<std::uint32_t> sz_half_pt;
  std::optional<std::string> font;
  std::optional<std::string> color;
  std::optional<std::string> shd_fill;

  friend bool operator==(const RunFacts&, const RunFacts&) = default;
};

enum class MarkTri : std::uint8_t {
  On,     // every counted run has the mark
  Off,    // none has it
  Mixed,
};

struct MarksState {
  std::optional<MarkTri> bold;  // absent: no run counted
  std::optional<MarkTri> italic;
  std::optional<MarkTri> underline;
  std::optional<MarkTri> strike;
  std::optional<MarkTri> superscript;
  std::optional<MarkTri> subscript;
  std::optional<std::uint32_t> sz_half_pt;      // common size; absent when sizes differ or one is unknown
  std::optional<std::uint32_t> min_sz_half_pt;  // smallest reported size
  std::optional<std::string> font;              // common font
  std::optional<std::string> color;             // common colour
  std::optional<std::optional<std::string>> shd_fill;  // absent: none counted or differing; inner absent: no fill
  para_attrs::ParaAttrsRead para;               // attributes common to every visited paragraph
  bool any_para_style = false;                  // some visited paragraph has a direct style
  std::uint32_t runs = 0;                       // runs counted
  std::uint32_t paras = 0;                      // paragraphs visited

  friend bool operator==(const MarksState&, const MarksState&) = default;
};

/// Folds one run's facts into `state`.
void fold_run(MarksState& state, const RunFacts& facts);

/// The facts of a run, given the direct style id of its paragraph.
using FactsFn =
    std::function<RunFacts(std::optional<std::string_view> para_style, const kivo_xmltree::node::Node<kivo_wml::model::Run>& run)>;

/// The debug form: RunFacts { bold: true, ..., font: Some("Arial"), ... }.
std::string debug_string(const RunFacts& facts);

}  // namespace kivo_doc::marks::state

template <>
struct fmt::formatter<kivo_doc::marks::state::RunFacts> : fmt::formatter<std::string_view> {
  template <typename FormatContext>
  auto format(const kivo_doc::marks::state::RunFacts& f, FormatContext& ctx) const {
    return fmt::formatter<std::string_view>::format(kivo_doc::marks::state::debug_string(f), ctx);
  }
};
