// Reading the paragraph attributes a paragraph sets directly, and heading levels.
#include "kivo_doc/para_attrs.h"

#include "kivo_base/ascii.h"
#include "kivo_base/number.h"
#include "kivo_doc/edit_doc.h"

namespace kivo_doc {

namespace para_attrs {

// Copies the stored texts unchanged. A paragraph without pPr reads as all fields empty, and a
// firstLine value takes precedence over hanging when both are present.
ParaAttrsRead ParaAttrsRead::of(const Node<model::Paragraph>& para) {
  ParaAttrsRead out;
  if (!para.value.p_pr) return out;
  const model::PPr& p = para.value.p_pr->value;
  out.style = p.p_style;
  if (p.jc) out.jc = marks::jc_from_wml(*p.jc);
  if (p.spacing) {
    out.line = p.spacing->line;
    out.line_rule = p.spacing->line_rule;
    out.space_before = p.spacing->before;
    out.space_after = p.spacing->after;
  }
  if (p.ind) {
    out.ind_left = p.ind->left;
    out.ind_right = p.ind->right;
    out.ind_hanging = p.ind->hanging;
    if (p.ind->first_line) {
      out.ind_first_line = p.ind->first_line;
    } else if (p.ind->hanging) {
      // A hanging indent reads as a negative first line. A hanging value that
      // already carries a sign must not become "--360".
      // A hanging indent of nothing reads as a first line of nothing, not "-0".
      std::string_view h = *p.ind->hanging;
      // Examples: "360" reads as "-360", "-360" as "360", "0" or "+00" as "0", and "+360" as
      // "-360".
      if (h.starts_with('-'))
        out.ind_first_line = std::string(h.substr(1));
      else if (h.find_first_not_of("+0") == std::string_view::npos && h.find('0') != std::string_view::npos)
        out.ind_first_line = "0";
      else
        out.ind_first_line = "-" + std::string(h.starts_with('+') ? h.substr(1) : h);
    }
  }
  if (p.num_pr) {
    out.num_id = p.num_pr->num_id;
    out.ilvl = p.num_pr->ilvl;
  }
  return out;
}

// A field survives only when both reads hold it with an equal value, so folding in each paragraph
// leaves only the values that all of them share.
void ParaAttrsRead::intersect(const ParaAttrsRead& o) {
  auto keep = [](auto& mine, const auto& theirs) {
    if (!mine || !theirs || *mine != *theirs) mine.reset();
  };
  keep(style, o.style);
  keep(jc, o.jc);
  keep(line, o.line);
  keep(line_rule, o.line_rule);
  keep(space_before, o.space_before);
  keep(space_after, o.space_after);
  keep(ind_left, o.ind_left);
  keep(ind_first_line, o.ind_first_line);
  keep(num_id, o.num_id);
  keep(ilvl, o.ilvl);
  keep(ind_right, o.ind_right);
  keep(ind_hanging, o.ind_hanging);
}


std::string debug_string(const ParaAttrsRead& a) {
  std::string out = "ParaAttrsRead { ";
  auto field = [&](const char* name, const std::optional<std::string>& v, bool last = false) {
    out += name;
    out += ": ";
    marks::append_debug_optional(out, v);
    out += last ? " }" : ", ";
  };
  field("style", a.style);
  out += "jc: ";
  if (!a.jc) {
    out += "None, ";
  } else {
    constexpr const char* kNames[] = {"Left", "Center", "Right", "Both"};
    out += "Some(";
    // Indexes the names by enum value, so their order must follow Left, Center, Right, Both.
    out += kNames[static_cast<int>(*a.jc)];
    out += "), ";
  }
  field("line", a.line);
  field("line_rule", a.line_rule);
  field("space_before", a.space_before);
  field("space_after", a.space_after);
  field("ind_left", a.ind_left);
  field("ind_first_line", a.ind_first_line);
  field("num_id", a.num_id);
  field("ilvl", a.ilvl);
  field("ind_right", a.ind_right);
  field("ind_hanging", a.ind_hanging, /*last=*/true);
  return out;
}

}  // namespace para_attrs

std::optional<para_attrs::ParaAttrsRead> EditDoc::para_attrs_direct(std::uint64_t p) const {
  const auto* para = para_node(p);
  // An unknown paragraph id yields nothing, while a paragraph without pPr yields an empty read.
  if (!para) return std::nullopt;
  return para_attrs::ParaAttrsRead::of(*para);
}

}  // namespace kivo_doc
