/*
 * Turns a parsed workbook's cells into what the grid draws: text, alignment, font, colour,
 * wrapping and borders. display_of takes the cell's value and formats it with the cell's number
 * format. For a formula cell that value is the recalculated one from the shared ValueMap when
 * present; otherwise it is the stored value. The format's horizontal alignment then overrides the
 * natural alignment. cell adds the font and vertical alignment to display_of's result, and border
 * resolves the format's border record. SheetModel forwards to whichever model its variant holds,
 * and borders come only from workbook sheets.
 */
#include "viewer_sheet/grid_model.h"

#include "kivo_sml/display.h"

namespace viewer::ui::sheet {

namespace {

namespace sml_styles = kivo_sml::styles;
using kivo_ui::grid::BorderEdge;
using kivo_ui::grid::Rgb;
using kivo_ui::grid::VAlign;

// An absent colour stays absent rather than becoming black.
std::optional<Rgb> to_rgb(const std::optional<sml_styles::Rgb>& c) {
  if (!c) return std::nullopt;
  return Rgb{c->r, c->g, c->b};
}

// An edge keeps its colour and maps its style through border_weight.
std::optional<BorderEdge> to_edge(const std::optional<sml_styles::border::BorderEdge>& e) {
  if (!e) return std::nullopt;
  return BorderEdge{to_rgb(e->color), border_weight(e->style)};
}

}  // namespace

// Styles not matched by a case fall through to weight 0, the same as thin.
std::uint8_t border_weight(sml_styles::border::BorderStyle style) {
  using S = sml_styles::border::BorderStyle;
  switch (style) {
    case S::Hair:
    case S::Thin:
    case S::Dotted:
    case S::Dashed:
    case S::DashDot:
    case S::DashDotDot:
      return 0;
    case S::Medium:
    case S::MediumDashed:
    case S::MediumDashDot:
    case S::MediumDashDotDot:
    case S::SlantDashDot:
      return 1;
    case S::Thick:
      return 2;
    case S::Double:
      return 3;
  }
  return 0;
}

// Returns null when there is no workbook or the index is past the last sheet. cell() dereferences
// this only after display_of has returned a value, which requires it to be non-null.
const kivo_sml::Sheet* WorkbookGridModel::sheet() const {
  if (!m_workbook || m_sheet >= m_workbook->sheets.size()) return nullptr;
  return &m_workbook->sheets[m_sheet];
}

std::optional<std::pair<std::string, HAlign>> WorkbookGridModel::display_of(std::uint32_t row, std::uint32_t col) const {
  const kivo_sml::Sheet* sh = sheet();
  if (!sh) return std::nullopt;
  const kivo_sml::cell::Cell* c = sh->cell(row, col);
  if (!c) return std::nullopt;
  const sml_styles::StyleTable& st = m_workbook->styles;
  const std::optional<std::string> code = st.display_fmt_for_cell(c->style);
  std::optional<kivo_sml::calc::CalcValue> value;
  // Computed values are consulted only for formula cells. If the map is null or has no entry, the
  // cell's stored value is used; the test's F1 shows its cached 7.
  if (c->formula && m_values) {
    if (const auto it = m_values->find(ValueKey{m_sheet, row, col}); it != m_values->end()) value = it->second;
  }
  if (!value) value = kivo_sml::calc::CalcValue::from_cell_value(c->value, m_workbook->strings);
  // The number is formatted with a default NumLocale and the workbook's own date system.
  const auto shown = kivo_sml::display::cell_display_in(
      *value, code ? std::optional<std::string_view>(*code) : std::nullopt, kivo_sml::NumLocale{},
      m_workbook->date_system);
  // No displayable text, such as a styled cell without a value, yields no cell at all.
  if (!shown) return std::nullopt;
  HAlign align = HAlign::Left;
  switch (shown->second) {
    case kivo_sml::display::DisplayAlign::Left: align = HAlign::Left; break;
    case kivo_sml::display::DisplayAlign::Right: align = HAlign::Right; break;
    case kivo_sml::display::DisplayAlign::Center: align = HAlign::Center; break;
  }
  // An explicit horizontal setting in the format overrides the natural alignment. General, or a
  // style index past the format table, keeps the natural one.
  if (c->style < st.cell_xfs.size()) {
    switch (st.cell_xfs[c->style].horizontal) {
      case sml_styles::HAlign::General: break;
      case sml_styles::HAlign::Left: align = HAlign::Left; break;
      case sml_styles::HAlign::Center: align = HAlign::Center; break;
      case sml_styles::HAlign::Right: align = HAlign::Right; break;
    }
  }
  return std::pair{shown->first.str(), align};
}

std::optional<CellText> WorkbookGridModel::cell(std::uint32_t col, std::uint32_t row) const {
  auto shown = display_of(row, col);
  if (!shown) return std::nullopt;
  const kivo_sml::cell::Cell* c = sheet()->cell(row, col);
  // Here display_of has succeeded, so both the sheet and the cell exist.
  const std::uint32_t f = c ? c->style : 0;
  const sml_styles::StyleTable& st = m_workbook->styles;
  const kivo_sml::FontInfo& font = st.font_for_cell(f);
  CellText out;
  out.text = std::move(shown->first);
  // The font size is narrowed to float for the grid's font type.
  out.font = {font.name, static_cast<float>(font.size), font.bold, font.italic, font.underline};
  out.color = to_rgb(font.color);
  out.halign = shown->second;
  // A format without alignment settings reads as bottom-aligned and unwrapped.
  if (f < st.cell_xfs.size()) {
    const sml_styles::CellXf& xf = st.cell_xfs[f];
    out.wrap = xf.wrap;
    switch (xf.vertical) {
      case sml_styles::VAlign::Top: out.valign = VAlign::Top; break;
      case sml_styles::VAlign::Center: out.valign = VAlign::Center; break;
      case sml_styles::VAlign::Bottom: out.valign = VAlign::Bottom; break;
    }
  }
  return out;
}

// Each lookup step returns nothing on a miss: no cell, a format index past cellXfs, a border id
// past the border table, or a record with no edge set.
std::optional<CellBorders> WorkbookGridModel::border(std::uint32_t col, std::uint32_t row) const {
  const kivo_sml::Sheet* sh = sheet();
  if (!sh) return std::nullopt;
  const kivo_sml::cell::Cell* c = sh->cell(row, col);
  if (!c) return std::nullopt;
  const sml_styles::StyleTable& st = m_workbook->styles;
  if (c->style >= st.cell_xfs.size()) return std::nullopt;
  const std::uint32_t b = st.cell_xfs[c->style].border_id;
  if (b >= st.borders.size()) return std::nullopt;
  const sml_styles::border::Border& rec = st.borders[b];
  if (!rec.left && !rec.right && !rec.top && !rec.bottom) return std::nullopt;
  return CellBorders{to_edge(rec.left), to_edge(rec.right), to_edge(rec.top), to_edge(rec.bottom)};
}

std::optional<CellText> SheetModel::cell(std::uint32_t col, std::uint32_t row) const {
  // Whichever alternative is held answers with its own cell(col, row).
  return std::visit([&](const auto& m) { return m.cell(col, row); }, m_model);
}

// A CellTable carries no borders, so only the workbook alternative is asked.
std::optional<CellBorders> SheetModel::border(std::uint32_t col, std::uint32_t row) const {
  if (const auto* wb = std::get_if<WorkbookGridModel>(&m_model)) return wb->border(col, row);
  return std::nullopt;
}

}  // namespace viewer::ui::sheet
