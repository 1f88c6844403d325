// The open document state as the shell and caret motion see it.
#pragma once

#include "viewer_doc/doc_state.h"
#include "viewer_shell/motion.h"
#include "viewer_shell/ports.h"

namespace viewer::shell::state {

/// Owns a DocState and answers the shell's document interface and caret motion
/// over it.
class DocStatePort final : public OpenDocument, public motion::MotionDoc {
 public:
  // The state is moved in, so the port owns its only copy for its whole lifetime.
  explicit DocStatePort(doc_state::DocState state) : m_state(std::move(state)) {}

  // The mutable accessor lets callers change the state directly, outside the two interfaces.
  doc_state::DocState& doc_state() { return m_state; }
  const doc_state::DocState& doc_state() const { return m_state; }

  // The shell's document interface.
  viewport::PageGeometry pages() const override;
  std::optional<viewport::CaretBox> caret_xy() const override;
  std::pair<double, bool> relayout() override;
  std::optional<std::string> selected_text() const override { return m_state.selected_text(); }
  bool has_text_selection() const override;
  bool delete_selection() override { return m_state.delete_selection(); }
  bool paste(std::string_view text) override { return m_state.paste(text); }
  SaveResult save() override;
  SaveResult save_as(const std::filesystem::path& path) override;
  bool modified() const override;
  std::string display_name() const override { return m_state.display_name; }
  std::optional<std::filesystem::path> path() const override { return m_state.path(); }
  std::expected<std::string, std::string> snapshot() const override;
  bool commit_preedit(std::string_view text) override;
  bool apply_doc_defaults(const kivo_doc::defaults::DocDefaults& d) override;

  // Caret motion.
  bool read_only() const override { return !m_state.edit; }
  std::uint64_t para_count() const override;
  std::uint32_t para_len(std::uint64_t para) const override;
  std::string para_text(std::uint64_t para) const override;
  // The span points into the state's laid caret lines, so it stays valid only as long as
  // m_state.laid.carets is unchanged.
  std::span<const layout::CaretLine> lines() const override { return m_state.laid.carets; }
  float offset_x(const layout::CaretLine& line, std::uint32_t o) const override;
  std::uint32_t cp_at_x(const layout::CaretLine& line, float x) const override;
  // The caret's para and offset map one-to-one onto the motion position.
  motion::Pos caret() const override { return {m_state.caret.para, m_state.caret.offset}; }
  std::optional<motion::Pos> anchor() const override;
  void collapse_to(motion::Pos p) override;
  void extend_to(motion::Pos p) override { m_state.extend_to(p.para, p.offset); }
  // The goal x and caret-line hint are kept in DocState itself, so motion's caches travel with the
  // document.
  std::optional<float> goal_x() const override { return m_state.goal_x; }
  void set_goal_x(std::optional<float> x) override { m_state.goal_x = x; }
  std::optional<std::size_t> caret_line_hint() const override { return m_state.caret_line_hint; }
  void set_caret_line_hint(std::optional<std::size_t> line) override { m_state.caret_line_hint = line; }
  std::optional<motion::CellAt> cell_of(std::uint64_t para) const override;
  std::uint64_t para_after_cell(std::uint64_t para) const override;
  std::uint64_t first_para_of_cell(std::uint64_t para) const override;

 private:
  /// Whether paragraph `q` lies inside the innermost cell of `para` (nested
  /// tables in that cell included).
  bool in_cell_of(std::uint64_t para, std::uint64_t q) const;

  // The port holds the document state by value; every forwarding member reads or changes this one
  // object.
  doc_state::DocState m_state;
};

}  // namespace viewer::shell::state
