// Handing the styles part to the editable document and taking it back.
#include <algorithm>

#include "kivo_doc/edit_doc.h"

namespace kivo_doc {

namespace {

bool touches_styles(const Step& step) {
  if (!step.added_styles.empty()) return true;
  return step.hf_parts && (step.hf_parts->first.styles || step.hf_parts->second.styles);
}

}  // namespace

std::expected<bool, kivo_xmltree::XmlError> EditDoc::attach_styles(std::string bytes) {
  auto parsed = styles::StylesPart::parse(std::move(bytes));
  if (!parsed) return std::unexpected(parsed.error());
  // Steps recorded against the old sheet would restore its change record into the
  // new one, or strip the new one's additions: the history cannot survive the swap.
  if (std::any_of(m_undo.begin(), m_undo.end(), touches_styles) ||
      std::any_of(m_redo.begin(), m_redo.end(), touches_styles)) {
    m_undo.clear();
    m_redo.clear();
  }
  m_pending_styles.clear();
  const bool usable = parsed->has_value();
  m_parts.styles = std::move(*parsed);
  return usable;
}

std::optional<std::string> EditDoc::styles_xml_now() const {
  if (!m_parts.styles) return std::nullopt;
  return m_parts.styles->serialize();
}

std::optional<std::string> EditDoc::serialize_styles() const {
  if (!m_parts.styles || !m_parts.styles->is_modified()) return std::nullopt;
  return m_parts.styles->serialize();
}

std::optional<std::string> EditDoc::heading_style_id(std::uint8_t level) const {
  if (!m_parts.styles) return std::nullopt;
  auto id = m_parts.styles->heading_style_id(level);
  if (!m_parts.styles->has(id)) return std::nullopt;
  return id;
}

std::optional<para_attrs::HeadingLevel> EditDoc::heading_level_of(std::string_view id) const {
  if (m_parts.styles)
    for (const auto& [level, style_id] : m_parts.styles->headings())
      if (style_id == id) return para_attrs::HeadingLevel::from(level);
  return para_attrs::HeadingLevel::parse_style_id(id);
}

}  // namespace kivo_doc
