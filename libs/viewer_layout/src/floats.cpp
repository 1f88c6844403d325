#include "viewer_layout/floats.h"

#include "viewer_layout/laid.h"

namespace viewer::layout::floats {

void FloatCtx::push(FloatBox box) {
  for (FloatBox& held : m_boxes) {
    if (held.id == box.id) {
      held = std::move(box);
      return;
    }
  }
  if (m_boxes.size() >= kMaxBoxes) m_boxes.erase(m_boxes.begin());
  m_boxes.push_back(std::move(box));
}

namespace {

// Float equality in which a NaN never matches (the defaulted == agrees, but the
// rule is stated here on purpose).
bool same(float a, float b) { return a == b; }

bool same_box(const Box4& a, const Box4& b) {
  for (std::size_t i = 0; i < 4; ++i)
    if (!same(a[i], b[i])) return false;
  return true;
}

}  // namespace

bool FloatCtx::same_relative(const FloatCtx& a, std::uint64_t base_a, const FloatCtx& b, std::uint64_t base_b) {
  if (a.m_boxes.size() != b.m_boxes.size()) return false;
  for (std::size_t i = 0; i < a.m_boxes.size(); ++i) {
    const FloatBox& x = a.m_boxes[i];
    const FloatBox& y = b.m_boxes[i];
    if (x.page - base_a != y.page - base_b || x.id != y.id) return false;
    if (!same_box(x.drawing, y.drawing) || !same_box(x.exclusion, y.exclusion)) return false;
    if (x.polygon.has_value() != y.polygon.has_value()) return false;
    if (x.polygon) {
      if (x.polygon->size() != y.polygon->size()) return false;
      for (std::size_t k = 0; k < x.polygon->size(); ++k)
        if (!same((*x.polygon)[k].first, (*y.polygon)[k].first) || !same((*x.polygon)[k].second, (*y.polygon)[k].second))
          return false;
    }
    if (x.wrap_side != y.wrap_side || x.rewind != y.rewind) return false;
  }
  return true;
}

}  // namespace viewer::layout::floats

namespace viewer::layout::floats::shape {

ShapeTw::ShapeTw() = default;
ShapeTw::ShapeTw(const ShapeTw&) = default;
ShapeTw::ShapeTw(ShapeTw&&) noexcept = default;
ShapeTw& ShapeTw::operator=(const ShapeTw&) = default;
ShapeTw& ShapeTw::operator=(ShapeTw&&) noexcept = default;
ShapeTw::~ShapeTw() = default;

}  // namespace viewer::layout::floats::shape
