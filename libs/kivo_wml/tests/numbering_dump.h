// A canonical text dump of a numbering model, for comparing models built from
// different bytes: positions only order the lines, kept children appear as bytes.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include <fmt/core.h>

#include "kivo_wml/numbering_part.h"
#include "kivo_wml/serialize/slots.h"
#include "model_dump.h"

namespace kivo_wml::testing {

namespace numbering_dump_detail {

namespace mn = kivo_wml::model::numbering;

struct Dumper {
  const kivo_xmltree::XmlTree& tree;
  std::string out;

  struct Entry {
    std::uint32_t pos;
    std::function<void()> write;
  };

  static std::string opt(const std::optional<std::string>& v) { return v ? "\"" + *v + "\"" : "-"; }

  template <typename T>
  void node_header(std::string_view what, const kivo_xmltree::node::Node<T>& node, const std::string& typed) {
    std::string s = fmt::format("{} {}", what, typed);
    for (const auto& d : node.xmlns_decls) s += fmt::format(" xmlns:{}={}", d.prefix, d.uri);
    for (const auto& a : node.attrs) s += fmt::format(" {}:{}{{{}}}={}", a.name.prefix, a.name.local, a.name.uri, a.value);
    out += s + "\n";
  }

  void kept(const std::vector<kivo_xmltree::node::KeptChild>& kept, std::vector<Entry>& entries) {
    for (const auto& [pos, id] : kept)
      entries.push_back({pos, [this, id = id] {
                           std::string bytes;
                           kivo_wml::serialize::push_node(tree, id, bytes);
                           out += "kept " + bytes + "\n";
                         }});
  }

  void flush(std::vector<Entry>& entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.pos < b.pos; });
    for (auto& e : entries) e.write();
    out += "end\n";
  }

  void lvl(const kivo_xmltree::node::Node<mn::Lvl>& node) {
    const auto& l = node.value;
    node_header("lvl", node, fmt::format("{} {} {}", l.ilvl, opt(l.tplc), opt(l.tentative)));
    std::vector<Entry> entries;
    for (const auto& [pos, f] : l.field_order)
      entries.push_back({pos, [this, &l, f = f] {
                           using F = mn::LvlField;
                           switch (f) {
                             case F::PPr: out += ModelDump(tree).p_pr_only(*l.p_pr); break;
                             case F::RPr: out += ModelDump(tree).r_pr_only(*l.r_pr); break;
                             case F::LvlText:
                               out += fmt::format("lvlText {}\n", l.lvl_text ? opt(*l.lvl_text) : "absent");
                               break;
                             case F::Start: out += "start " + opt(l.start) + "\n"; break;
                             case F::NumFmt: out += "numFmt " + opt(l.num_fmt) + "\n"; break;
                             case F::LvlRestart: out += "lvlRestart " + opt(l.lvl_restart) + "\n"; break;
                             case F::PStyle: out += "pStyle " + opt(l.p_style) + "\n"; break;
                             case F::IsLgl: out += "isLgl " + opt(l.is_lgl) + "\n"; break;
                             case F::Suff: out += "suff " + opt(l.suff) + "\n"; break;
                             case F::LvlJc: out += "lvlJc " + opt(l.lvl_jc) + "\n"; break;
                           }
                         }});
    kept(node.kept, entries);
    flush(entries);
  }

  void abstract_num(const kivo_xmltree::node::Node<mn::AbstractNum>& node) {
    const auto& a = node.value;
    node_header("abstractNum", node, fmt::format("{} {}", a.abstract_num_id, opt(a.restart_numbering_after_break)));
    std::vector<Entry> entries;
    for (const auto& [pos, f] : a.field_order)
      entries.push_back({pos, [this, &a, f = f] {
                           out += fmt::format("{} {}\n", mn::abstract_num_field_name(f), opt(a.field(f)));
                         }});
    for (const auto& [pos, l] : a.levels) entries.push_back({pos, [this, &l] { lvl(l); }});
    kept(node.kept, entries);
    flush(entries);
  }

  void num(const kivo_xmltree::node::Node<mn::Num>& node) {
    const auto& n = node.value;
    node_header("num", node, fmt::format("{} {} {}", n.num_id, n.abstract_num_id, opt(n.durable_id)));
    std::vector<Entry> entries;
    for (const auto& [pos, o] : n.lvl_overrides)
      entries.push_back({pos, [this, &o] {
                           node_header("lvlOverride", o, fmt::format("{} {}", o.value.ilvl, opt(o.value.start_override)));
                           if (o.value.lvl) lvl(*o.value.lvl);
                           std::vector<Entry> inner;
                           kept(o.kept, inner);
                           flush(inner);
                         }});
    kept(node.kept, entries);
    flush(entries);
  }
};

}  // namespace numbering_dump_detail

inline std::string numbering_dump(const kivo_wml::numbering_part::NumberingPart& part) {
  numbering_dump_detail::Dumper d{part.tree, {}};
  const auto& n = part.numbering;
  d.node_header("numbering", n, "");
  std::vector<numbering_dump_detail::Dumper::Entry> entries;
  for (const auto& [pos, a] : n.value.abstract_nums) entries.push_back({pos, [&d, &a] { d.abstract_num(a); }});
  for (const auto& [pos, x] : n.value.nums) entries.push_back({pos, [&d, &x] { d.num(x); }});
  d.kept(n.kept, entries);
  d.flush(entries);
  return d.out;
}

}  // namespace kivo_wml::testing
