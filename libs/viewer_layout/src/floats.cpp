/*
 * FloatCtx keeps its float boxes in a shared vector that is copied on write: boxes() creates the
 * vector on first use and copies it while another context still shares it. A copied context, such
 * as one saved in a checkpoint, therefore keeps its boxes when the original is edited. push
 * replaces a box that has the same id, or appends one and drops the oldest once kMaxBoxes are
 * held. same_relative compares two contexts box by box, with each page index taken relative to a
 * caller-given base page. The ShapeTw special members are all defaulted.
 */
#include "viewer_layout/floats.h"

#include "viewer_layout/laid.h"

namespace viewer::layout::floats {

// One static empty list, built on the first call; the returned reference stays valid for the rest
// of the program.
const std::vector<FloatBox>& FloatCtx::empty() {
  static const std::vector<FloatBox> none;
  return none;
}

std::vector<FloatBox>& FloatCtx::boxes() {
  // A shared vector is copied before a mutable reference is handed out, so other contexts holding
  // it never see the change.
  if (!m_boxes) m_boxes = std::make_shared<std::vector<FloatBox>>();
  else if (m_boxes.use_count() > 1) m_boxes = std::make_shared<std::vector<FloatBox>>(*m_boxes);
  return *m_boxes;
}

void FloatCtx::push(FloatBox box) {
  std::vector<FloatBox>& list = boxes();
  for (FloatBox& held : list) {
    // An id already present is overwritten in place and keeps its position; it does not become the
    // newest entry.
    if (held.id == box.id) {
      held = std::move(box);
      return;
    }
  }
  // When full, the front entry is erased, which is the least recently appended one.
  if (list.size() >= kMaxBoxes) list.erase(list.begin());
  list.push_back(std::move(box));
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
  const std::vector<FloatBox>& la = a.boxes();
  const std::vector<FloatBox>& lb = b.boxes();
  if (la.size() != lb.size()) return false;
  for (std::size_t i = 0; i < la.size(); ++i) {
    const FloatBox& x = la[i];
    const FloatBox& y = lb[i];
    // Pages are compared by their distance from each base with unsigned arithmetic, e.g. page 7 at
    // base 5 matches page 3 at base 1, since both give 2.
    if (x.page - base_a != y.page - base_b || x.id != y.id) return false;
    if (!same_box(x.drawing, y.drawing) || !same_box(x.exclusion, y.exclusion)) return false;
    // A polygon on one side only is a difference; two polygons match only when they have equal
    // length and equal points in order.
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
