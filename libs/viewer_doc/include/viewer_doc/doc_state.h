// One open Word document: its layout engine, editable model (none when read-only),
// current layout, header and footer parts, the package behind it, and the user's
// caret and selection in it.
//
// Positions are flat paragraph indexes over the live paragraphs with offsets in
// characters of the editing text (kivo_doc::DocPos). Editing operations answer
// whether the document changed and leave it unchanged when they refuse; a read-only
// state refuses every edit. Operations never lay out: after an edit the caller runs
// relayout(), which is the only place that turns the model's changes into a layout.
//
//   auto state = DocState::open(std::move(parts), path, DocState::Backing::File, serial);
//   if (state.type_text("a")) state.relayout();
//   auto where = state.caret_xy();
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "kivo_doc/edit_doc.h"
#include "kivo_doc/marks.h"
#include "kivo_doc/marks_state.h"
#include "kivo_doc/para_attrs_apply.h"
#include "kivo_doc/tabs.h"
#include "kivo_font/font_store.h"
#include "kivo_inline/tab.h"
#include "kivo_shell/app.h"
#include "viewer_doc/cell_block.h"
#include "viewer_docio/doc_load.h"
#include "viewer_docio/save.h"
#include "viewer_layout/engine.h"
#include "viewer_layout/hf_parts.h"
#include "viewer_layout/laid.h"

namespace viewer::doc_state {

using kivo_doc::DocPos;

/// A text selection: with an anchor other than the caret, the text between them.
struct TextSelection {
  std::optional<DocPos> anchor;
  friend bool operator==(const TextSelection&, const TextSelection&) = default;
};

/// What is selected besides the caret: text, or a block of table cells (the caret stays).
using ViewSelection = std::variant<TextSelection, CellBlock>;

/// One tab stop as the ruler shows it.
struct RulerTab {
  float pos = 0.0f;                   // twips from the left edge of the text column
  kivo_inline::TabKind kind = kivo_inline::TabKind::Left;
  std::optional<std::string> leader;  // as written
  friend bool operator==(const RulerTab&, const RulerTab&) = default;
};

/// A paragraph's indents and tab stops for the ruler (twips from the column's left edge).
struct RulerProps {
  std::vector<RulerTab> tabs;
  std::optional<std::string> alignment;  // the effective justification word
  float left = 0.0f;
  float right = 0.0f;
  float first_line = 0.0f;
  bool numbered = false;
  friend bool operator==(const RulerProps&, const RulerProps&) = default;
};

/// Where a click lands: paragraph, offset and the caret line it hit.
struct ClickTarget {
  std::uint64_t para = 0;
  std::uint32_t offset = 0;
  std::size_t line = 0;  // index into the layout's caret lines
  friend bool operator==(const ClickTarget&, const ClickTarget&) = default;
};

/// Where the caret is drawn.
struct CaretPoint {
  std::uint64_t page = 0;
  float x = 0.0f, top = 0.0f, height = 0.0f;
  friend bool operator==(const CaretPoint&, const CaretPoint&) = default;
};

/// What relayout() did.
struct RelayoutResult {
  bool full = false;  // the full path ran
  double ms = 0.0;    // time taken
};

using FaceTable = std::map<std::string, kivo_font::FaceRef, std::less<>>;

class DocState final : public kivo_shell::app::AppDocument {
public:
  enum class Backing : std::uint8_t { File, None };

  /// A state without layout for checks: an engine without parts, the empty layout,
  /// display name "t.docx", caret (0, 0), nothing selected.
  static DocState no_geometry(std::optional<kivo_doc::EditDoc> edit, std::optional<save::FileBack> file);
  /// An opened document: the engine made from its parts, the editing model (none
  /// makes the state read-only), a full layout, the faces after it. With
  /// Backing::File the package, the path and saved revision 0 stay behind it.
  static DocState open(doc_load::DocParts parts, const std::filesystem::path& path, Backing backing,
                       std::uint64_t doc_serial);

  DocState(DocState&&) noexcept;
  DocState& operator=(DocState&&) noexcept;
  ~DocState() override;

  // --- The document interface of the shell ------------------------------------------
  const std::type_info& type_id() const override { return typeid(DocState); }
  /// The path of the package behind the document; none without one.
  std::optional<std::filesystem::path> path() const override;
  /// The model's revision; 0 for a read-only document.
  std::uint64_t revision() const override;
  const void* as_any() const override { return this; }
  void* as_any_mut() override { return this; }

  // --- Caret and selection (doc_state.cpp) ----------------------------------------
  /// Brings caret and anchor back inside the document after an edit and drops a cell
  /// block that no longer covers a cell of the current layout.
  void clamp_cursor();
  /// Selects from (0, 0) to the end of the last paragraph.
  void select_all();
  /// Moves the caret, keeping or starting a text selection.
  void extend_to(std::uint64_t para, std::uint32_t offset);
  /// Makes a cell block the selection.
  void set_cells(const CellBlock& block);
  /// The selected text: paragraphs joined with "\n", cells of a row with "\t".
  std::optional<std::string> selected_text() const;

  // --- Editing (editing.cpp) -----------------------------------------------------
  bool type_text(std::string_view text);
  bool delete_selection();
  bool split_para_at_caret();
  /// Pastes text, one paragraph per line ("\r\n" and "\r" read as "\n"); an empty
  /// text and more than 20,000 lines are refused.
  bool paste(std::string_view text);
  /// Undo, or redo when `redo`; drops the pending marks either way.
  bool undo(bool redo);
  bool apply_marks(const kivo_doc::marks::RunMarks& marks);
  std::optional<kivo_doc::marks::state::MarksState> marks_now() const;
  bool apply_para_attrs(kivo_doc::para_attrs::ParaAttrs attrs);
  bool set_align(kivo_doc::marks::Jc alignment);
  bool set_tabs(std::vector<kivo_doc::tabs::TabStopSet> stops);
  std::optional<RulerProps> para_ruler_props(std::uint64_t para, float width) const;

  // --- Layout after edits (relayout.cpp) ----------------------------------------------
  /// Lays the document out again after an edit: incrementally from the model's dirty
  /// range, in full when the model asks for it. Nothing happens for a read-only state.
  RelayoutResult relayout();

  // --- Hit-testing and caret geometry (hit.cpp) -----------------------------------------
  std::optional<ClickTarget> click_target(std::uint64_t page, float x, float y) const;
  std::optional<CaretPoint> caret_xy() const;

  // --- Saving -------------------------------------------------------------------
  [[nodiscard]] save::Outcome save(const save::StagingEnv& env = {});
  [[nodiscard]] save::Outcome save_as(const std::filesystem::path& path, const save::StagingEnv& env = {});

  layout::Engine engine;
  std::optional<kivo_doc::EditDoc> edit;
  layout::Laid laid;
  FaceTable faces;
  layout::hf_parts::HfParts hf;
  std::optional<std::string> footnotes_xml;
  std::string display_name;
  std::optional<kivo_doc::marks::RunMarks> pending_marks;
  std::optional<save::FileBack> file;
  ViewSelection selection;
  DocPos caret;
  std::optional<std::size_t> caret_line_hint;  // index into laid.carets
  std::optional<float> goal_x;                 // twips
  std::uint64_t relayouts = 0;
  std::uint64_t doc_serial = 0;

private:
  DocState();
  /// The selection normalised to (start, end); (caret, caret) without a text selection.
  std::pair<DocPos, DocPos> range() const;
  const std::optional<DocPos>* text_anchor() const;
  std::optional<DocPos>* text_anchor();
  /// The number of live paragraphs (0 without a model).
  std::uint64_t live_paras() const;
};

}  // namespace viewer::doc_state

namespace viewer::doc_state::relayout {

/// (index, new content) for every part whose name the model holds under other bytes
/// than the part shares (compared by identity).
std::vector<std::pair<std::size_t, layout::hf_parts::PartBytes>> stale_parts(
    const std::vector<layout::hf_parts::HfPart>& parts, const kivo_doc::EditDoc& doc);

}  // namespace viewer::doc_state::relayout
