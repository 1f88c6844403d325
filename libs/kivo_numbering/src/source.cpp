/*
 * Reads the bytes of a numbering part into an XML tree, then copies its abstractNum and num
 * elements into plain records that keep attribute values as raw strings. NumberingSource::parse
 * walks the root's element children and hands each one to a reader. Every reader walks its own
 * children through for_each_child, which pushes the element's namespace scope on the shared Ctx
 * and pops it afterwards, so scopes nest strictly with the recursion. Inside one lvl, the first
 * child of each kind that carries a value wins, and AlternateContent is read only through its
 * Fallback branch.
 */
#include "kivo_numbering/source.h"

#include "kivo_wml/model/ctx.h"

namespace kivo_numbering::source {

namespace {

using kivo_wml::model::Ctx;
using kivo_xmltree::NodeId;

/// Opens an element for the duration of `fn` (its namespace scope pushed), so that
/// the typed rPr builder resolves prefixes declared on the ancestors.
template <typename Fn>
void with_open(Ctx& ctx, NodeId id, Fn fn) {
  // When the element does not open, nothing is pushed, so nothing is popped and `fn` never runs;
  // all children of such an element are skipped.
  auto opened = kivo_wml::model::open(ctx, id);
  if (!opened) return;
  fn(*opened);
  ctx.scopes.pop();
}

// Text and other non-element children are dropped, and the ids are gathered before any callback
// runs.
std::vector<NodeId> element_children(const kivo_xmltree::XmlTree& tree, NodeId id) {
  std::vector<NodeId> out;
  for (const auto& c : tree.children(id))
    if (c.is_elem()) out.push_back(c.node());
  return out;
}

// Gives nullopt both when the tag does not read and when the attribute is absent.
std::optional<std::string> attr(const kivo_xmltree::XmlTree& tree, NodeId id, std::string_view name) {
  auto tag = tree.read_tag(id);
  return tag ? tag->attr(name) : std::nullopt;
}

/// Calls `fn(child, tag)` for each element child of `id` whose tag reads, with the
/// element's own scope open.
template <typename Fn>
void for_each_child(Ctx& ctx, NodeId id, Fn fn) {
  with_open(ctx, id, [&](kivo_wml::model::Opened&) {
    for (NodeId child : element_children(*ctx.tree, id))
      if (auto tag = ctx.tree->read_tag(child)) fn(child, *tag);
  });
}

void read_lvl_child(Ctx& ctx, NodeId id, const kivo_xmltree::ParsedTag& tag, Lvl& lvl) {
  const std::string_view name = tag.local_name();
  auto val = tag.attr("val");
  // Fills a field only while it is still empty and only from a present val, so the first child of
  // a kind that has a val wins; for `<w:start/><w:start w:val="3"/>` the result is "3".
  auto take = [&](std::optional<std::string>& field) {
    if (!field && val) field = std::move(val);
  };
  if (name == "start") take(lvl.start);
  else if (name == "numFmt") take(lvl.num_fmt);
  else if (name == "lvlRestart") take(lvl.lvl_restart);
  else if (name == "isLgl") take(lvl.is_lgl);
  else if (name == "suff") take(lvl.suff);
  else if (name == "lvlJc") take(lvl.lvl_jc);
  else if (name == "lvlText") {
    // Unlike `take`, the first lvlText is kept even when it has no val, so a later lvlText with a
    // value cannot replace it.
    if (!lvl.lvl_text) lvl.lvl_text = LvlText{std::move(val)};
  } else if (name == "rPr") {
    // The rPr child is opened a second time so its own attributes and namespace scope reach the
    // rPr builder.
    if (!lvl.r_pr)
      with_open(ctx, id, [&](kivo_wml::model::Opened& opened) {
        lvl.r_pr = kivo_wml::model::build_r_pr(ctx, id, std::move(opened.attrs)).value;
      });
  } else if (name == "AlternateContent") {
    // ECMA-376 Part 3, 10.2: numFmt with a custom format comes wrapped in a Choice
    // that needs Word 2010; the Fallback holds the standard form.
    for_each_child(ctx, id, [&](NodeId branch, const kivo_xmltree::ParsedTag& branch_tag) {
      // The Choice branch is never read. The Fallback's children go through this same function
      // with the same `lvl`, so they fill only fields still empty; a numFmt placed before the
      // AlternateContent wins over the one inside it.
      if (branch_tag.is("Fallback"))
        for_each_child(ctx, branch, [&](NodeId inner, const kivo_xmltree::ParsedTag& inner_tag) {
          read_lvl_child(ctx, inner, inner_tag, lvl);
        });
    });
  }
}

// `ilvl` stays a raw string, and the element id is stored alongside the values read from it.
Lvl read_lvl(Ctx& ctx, NodeId id) {
  Lvl lvl;
  lvl.id = id;
  lvl.ilvl = attr(*ctx.tree, id, "ilvl");
  for_each_child(ctx, id, [&](NodeId child, const kivo_xmltree::ParsedTag& tag) { read_lvl_child(ctx, child, tag, lvl); });
  return lvl;
}

AbstractNum read_abstract_num(Ctx& ctx, NodeId id) {
  AbstractNum a;
  a.abstract_num_id = attr(*ctx.tree, id, "abstractNumId");
  for_each_child(ctx, id, [&](NodeId child, const kivo_xmltree::ParsedTag& tag) {
    if (tag.is("lvl")) a.lvls.push_back(read_lvl(ctx, child));
  });
  return a;
}

// The first startOverride and the first nested lvl win, and later ones are ignored.
LvlOverride read_override(Ctx& ctx, NodeId id) {
  LvlOverride o;
  o.ilvl = attr(*ctx.tree, id, "ilvl");
  for_each_child(ctx, id, [&](NodeId child, const kivo_xmltree::ParsedTag& tag) {
    if (tag.is("startOverride") && !o.start_override) o.start_override = tag.attr("val");
    if (tag.is("lvl") && !o.lvl) o.lvl = read_lvl(ctx, child);
  });
  return o;
}

// Only the first abstractNumId counts, while every lvlOverride is kept in document order.
Num read_num(Ctx& ctx, NodeId id) {
  Num n;
  n.num_id = attr(*ctx.tree, id, "numId");
  for_each_child(ctx, id, [&](NodeId child, const kivo_xmltree::ParsedTag& tag) {
    if (tag.is("abstractNumId") && !n.abstract_num_id) n.abstract_num_id = tag.attr("val");
    if (tag.is("lvlOverride")) n.overrides.push_back(read_override(ctx, child));
  });
  return n;
}

}  // namespace

// A parse failure is passed on as the error; a tree without a root yields an empty numbering, not
// an error.
std::expected<NumberingSource, kivo_xmltree::XmlError> NumberingSource::parse(std::string bytes) {
  auto tree = kivo_xmltree::XmlTree::parse(std::move(bytes));
  if (!tree) return std::unexpected(tree.error());
  NumberingSource out{std::move(*tree), {}};
  auto root = out.tree.root();
  if (!root) return out;
  // The Ctx is built over `out.tree`, after the move, so lookups read the tree that is returned.
  Ctx ctx = Ctx::over(out.tree);
  for_each_child(ctx, *root, [&](NodeId child, const kivo_xmltree::ParsedTag& tag) {
    if (tag.is("abstractNum")) out.numbering.abstract_nums.push_back(read_abstract_num(ctx, child));
    if (tag.is("num")) out.numbering.nums.push_back(read_num(ctx, child));
  });
  return out;
}

}  // namespace kivo_numbering::source
