/*
 * Brings the layout in step with the edits made since the last pass. Header and footer bytes that
 * the edit document's store has replaced are copied into the layout inputs first. The document
 * then reports its dirty range and whether a full layout is needed. A full pass reloads styles
 * when the document has a styles part and lays everything out again; otherwise the old layout is
 * handed to the incremental pass. Afterwards the font faces are snapshotted, the caret line hint
 * is dropped, and a cell block that no longer covers any laid cell becomes an empty text
 * selection.
 */
#include <chrono>

#include "viewer_doc/doc_state.h"
#include "viewer_layout/incr.h"
#include "viewer_layout/page_flow.h"

namespace viewer::doc_state {

namespace relayout {

// Returns (index, current bytes) for each part whose name is in the store and whose bytes differ
// there. Parts the store does not know are kept as they are, and an empty store yields nothing.
std::vector<std::pair<std::size_t, layout::hf_parts::PartBytes>> stale_parts(
    const std::vector<layout::hf_parts::HfPart>& parts, const kivo_doc::EditDoc& doc) {
  std::vector<std::pair<std::size_t, layout::hf_parts::PartBytes>> out;
  const kivo_doc::parts::HfMap& current = doc.hf_store().current;
  if (current.empty()) return out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const auto it = current.find(parts[i].name);
    if (it != current.end() && it->second != parts[i].bytes) out.emplace_back(i, it->second);
  }
  return out;
}

}  // namespace relayout

RelayoutResult DocState::relayout() {
  const auto started = std::chrono::steady_clock::now();
  // Without a document the result is all defaults and the relayout counter does not move.
  if (!edit) return {};
  for (auto& [i, bytes] : relayout::stale_parts(hf.headers, *edit)) hf.headers[i].bytes = std::move(bytes);
  for (auto& [i, bytes] : relayout::stale_parts(hf.footers, *edit)) hf.footers[i].bytes = std::move(bytes);
  ++relayouts;

  // The dirty range is taken before the full flag is read and cleared, so each pass consumes both.
  const std::optional<kivo_doc::DirtyRange> dirty = edit->take_dirty();
  const bool full = edit->full_relayout();
  edit->clear_full_relayout();
  if (full) {
    // Styles are reloaded only on the full path, so style changes must raise the full flag to
    // reach the layout.
    if (edit->styles_part())
      if (auto bytes = edit->styles_xml_now()) engine.reload_styles(*bytes);
    laid = layout::layout_edit_full(engine, *edit, hf, footnotes_xml);
  } else {
    // The old layout is moved out so the incremental pass can reuse it without a copy.
    layout::Laid old = std::exchange(laid, layout::Laid{});
    laid = layout::layout_edit_incremental(engine, *edit, dirty, std::move(old), hf, footnotes_xml).first;
  }
  faces = engine.faces_snapshot();
  // Line indices can change with any relayout, so the hint is dropped even when nothing changed.
  caret_line_hint.reset();
  // A block whose table was removed no longer matches any laid cell and is replaced by an empty
  // text selection.
  if (const auto* block = std::get_if<CellBlock>(&selection); block && !covers_any(*block, laid.cells))
    selection = TextSelection{};
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
  return {full, took.count()};
}

}  // namespace viewer::doc_state
