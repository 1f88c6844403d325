// Private helpers of the model readers.
#pragma once

#include <iterator>
#include <optional>
#include <vector>

#include "kivo_dml/model/ctx.h"

namespace kivo_dml::model {

/// Opens an element for the lifetime of the object and closes it on the way out.
class OpenScope {
public:
  OpenScope(Ctx& ctx, NodeId id) : m_ctx(ctx), m_opened(ctx.open(id)) {}
  ~OpenScope() {
    if (m_opened) m_ctx.close();
  }
  OpenScope(const OpenScope&) = delete;
  OpenScope& operator=(const OpenScope&) = delete;

  explicit operator bool() const { return m_opened.has_value(); }
  Opened& operator*() { return *m_opened; }
  Opened* operator->() { return &*m_opened; }

private:
  Ctx& m_ctx;
  std::optional<Opened> m_opened;
};

/// Moves the attributes of `from` to the end of `to`.
inline void append_attrs(std::vector<Attr>& to, std::vector<Attr>&& from) {
  to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

/// Completes a node: the element's own unconsumed attributes, then those folded in
/// from interpreted children, and the element's declarations.
template <typename T>
void finish_node(Node<T>& out, Opened& own, std::vector<Attr>&& folded) {
  out.attrs = std::move(own.attrs);
  append_attrs(out.attrs, std::move(folded));
  out.xmlns_decls = std::move(own.decls);
}

/// A Node holding the default value, for an element whose start tag cannot be read.
template <typename T>
Node<T> unread_node() {
  return Node<T>{T{}, kNoNode, {}, {}, {}};
}

/// The position of the i-th element child.
inline kivo_xmltree::node::SourcePos pos_of(std::size_t i) { return static_cast<kivo_xmltree::node::SourcePos>(i); }

}  // namespace kivo_dml::model
