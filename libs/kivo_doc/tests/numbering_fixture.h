// Documents with lists: paragraph properties in one line, a style sheet with list
// styles, numbering parts, and readable dumps of a paragraph's list properties.
#pragma once

#include <string>
#include <string_view>

#include "doc_fixture.h"
#include "kivo_doc/numbering_templates.h"

namespace kivo_doc::testing {

using numbering_ops::ExistingList;
using numbering_ops::ListRef;
using numbering_ops::TemplateId;
using numbering_ops::TemplateKind;

inline constexpr TemplateId kNumbered1{TemplateKind::Numbered, 1};
inline constexpr TemplateId kBullet1{TemplateKind::Bullet, 1};

/// A paragraph with these paragraph properties (the inside of w:pPr; none when
/// empty) and one run of text.
inline std::string para_xml(std::string_view p_pr, std::string_view text = "x") {
  std::string out = "<w:p>";
  if (!p_pr.empty()) out += "<w:pPr>" + std::string(p_pr) + "</w:pPr>";
  if (!text.empty()) out += "<w:r><w:t>" + std::string(text) + "</w:t></w:r>";
  return out + "</w:p>";
}

/// A style sheet: ListStyle gives list 7 at level 1, Level0 list 8 without a
/// level, Zero numId 0, Bad an
/// unreadable numId, Child only inherits ListStyle, Plain has no list.
inline std::string list_styles_xml() {
  return "<w:styles xmlns:w=\"" + std::string(kW) +
         "\">"
         R"(<w:style w:type="paragraph" w:styleId="ListStyle"><w:pPr><w:numPr><w:ilvl w:val="1"/><w:numId w:val="7"/></w:numPr></w:pPr></w:style>)"
         R"(<w:style w:type="paragraph" w:styleId="Level0"><w:pPr><w:numPr><w:numId w:val="8"/></w:numPr></w:pPr></w:style>)"
         R"(<w:style w:type="paragraph" w:styleId="Zero"><w:pPr><w:numPr><w:numId w:val="0"/></w:numPr></w:pPr></w:style>)"
         R"(<w:style w:type="paragraph" w:styleId="Bad"><w:pPr><w:numPr><w:numId w:val="x"/></w:numPr></w:pPr></w:style>)"
         R"(<w:style w:type="paragraph" w:styleId="Child"><w:basedOn w:val="ListStyle"/></w:style>)"
         R"(<w:style w:type="paragraph" w:styleId="Plain"><w:pPr><w:jc w:val="center"/></w:pPr></w:style>)"
         "</w:styles>";
}

inline void attach_list_styles(EditDoc& doc) {
  auto styles = styles::StylesPart::parse(list_styles_xml());
  ASSERT_TRUE(styles && *styles);
  EditDocInternals::parts(doc).styles = std::move(**styles);
}

/// A numbering part holding these children of the root.
inline std::string numbering_xml(std::string_view inner) {
  return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         "\n<w:numbering xmlns:w=\"" +
         std::string(kW) + "\">" + std::string(inner) + "</w:numbering>";
}

/// An abstract definition with one decimal level (0) whose left indent is `left`.
inline std::string abstract_xml(std::string_view id, std::string_view left = "720") {
  return R"(<w:abstractNum w:abstractNumId=")" + std::string(id) +
         R"("><w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/><w:pPr><w:ind w:left=")" +
         std::string(left) + R"(" w:hanging="360"/></w:pPr></w:lvl></w:abstractNum>)";
}

inline std::string num_xml(std::string_view id, std::string_view abstract_id) {
  return R"(<w:num w:numId=")" + std::string(id) + R"("><w:abstractNumId w:val=")" + std::string(abstract_id) +
         R"("/></w:num>)";
}

/// The typed numbering reference of flat paragraph `p`: "numId/ilvl" with "-" for an
/// absent value, "none" without one, "no pPr" without paragraph properties.
inline std::string num_pr_of(const EditDoc& doc, std::uint64_t p) {
  const auto* para = doc.para_node(p);
  if (!para) return "no paragraph";
  if (!para->value.p_pr) return "no pPr";
  const auto& n = para->value.p_pr->value.num_pr;
  if (!n) return "none";
  return n->num_id.value_or("-") + "/" + n->ilvl.value_or("-");
}

/// The typed indentation of flat paragraph `p`: "left,leftChars,hanging" with "-"
/// for absent values, "none" without one.
inline std::string ind_of(const EditDoc& doc, std::uint64_t p) {
  const auto* para = doc.para_node(p);
  if (!para || !para->value.p_pr || !para->value.p_pr->value.ind) return "none";
  const auto& i = *para->value.p_pr->value.ind;
  return i.left.value_or("-") + "," + i.left_chars.value_or("-") + "," + i.hanging.value_or("-");
}

/// The number of kept children of flat paragraph `p`'s properties.
inline std::size_t kept_count(const EditDoc& doc, std::uint64_t p) {
  const auto* para = doc.para_node(p);
  return para && para->value.p_pr ? para->value.p_pr->kept.size() : 0;
}

}  // namespace kivo_doc::testing
