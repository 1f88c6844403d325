// Checkboxes: recognition of both forms, toggling and the template of a new one.
#include <gtest/gtest.h>

#include "kivo_wml/model/checkbox.h"
#include "kivo_wml/serialize/checkbox.h"
#include "kivo_wml/serialize/slots.h"
#include "wml_fixture.h"

namespace kivo_wml::testing {
namespace {

namespace ser = kivo_wml::serialize;
const std::string kW14Decl = R"(xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml")";

/// A content-control checkbox with the given checked element and glyph values.
std::string sdt(std::string_view checked, std::string_view on = "2612", std::string_view off = "2610",
                std::string_view content = R"(<w:r><w:t>☐</w:t></w:r>)") {
  return fmt::format(
      R"(<w:sdt {}><w:sdtPr><w:id w:val="5"/><w14:checkbox>{}<w14:checkedState w14:val="{}" w14:font="MS Gothic"/>)"
      R"(<w14:uncheckedState w14:val="{}" w14:font="MS Gothic"/></w14:checkbox></w:sdtPr><w:sdtContent>{}</w:sdtContent></w:sdt>)",
      kW14Decl, checked, on, off, content);
}

std::string para(std::string_view inner) { return "<w:p>" + std::string(inner) + "</w:p>"; }

template <typename T>
T* item_of(Built& built) {
  for (auto& [pos, item] : built.para_mut().value.items)
    if (auto* box = std::get_if<T>(&item)) return box;
  return nullptr;
}

std::string regen(const Built& built) {
  std::string out;
  ser::regen_paragraph(built.tree, built.para(), out);
  return out;
}

TEST(Checkbox, ContentControlRecognised) {
  struct Case {
    std::string xml;
    std::optional<bool> state;  // none: not a checkbox
    std::uint32_t on = 0x2612;
  };
  const Case cases[] = {
      {sdt(R"(<w14:checked w14:val="1"/>)"), true},
      {sdt(R"(<w14:checked w14:val="0"/>)"), false},
      // ECMA-376 ST_OnOff: a bare element is on, and true/on/false/off are spellings of it.
      {sdt("<w14:checked/>"), true},
      {sdt(R"(<w14:checked w14:val="true"/>)"), true},
      {sdt(R"(<w14:checked w14:val="on"/>)"), true},
      {sdt(R"(<w14:checked w14:val="off"/>)"), false},
      {sdt(R"(<w14:checked w14:val="false"/>)"), false},
      {sdt(R"(<w14:checked w14:val="maybe"/>)"), std::nullopt},
      {sdt(R"(<w14:checked w14:val=""/>)"), std::nullopt},
      {sdt(R"(<w14:checked w14:val="1"/>)", "+2612"), true},
      {sdt(R"(<w14:checked w14:val="1"/>)", "2713"), true, 0x2713},
      // A state glyph that names no character falls back to the default glyph.
      {sdt(R"(<w14:checked w14:val="1"/>)", "D800"), true},
      {sdt(R"(<w14:checked w14:val="1"/>)", "0"), true},
      {sdt(R"(<w14:checked w14:val="1"/>)", "110000"), true},
      {sdt(R"(<w14:checked w14:val="1"/>)", ""), true},
      {sdt(R"(<w14:checked w14:val="1"/>)", "G1"), true},
      {sdt(R"(<w14:checked w14:val="1"/>)", "+"), true},
      {sdt(R"(<w14:checked w14:val="1"/>)", "1FFFFFFFF"), true},
      {sdt(""), std::nullopt},  // no state element
      // Odd content: no run with a t (recognised, no glyph), no content at all (not a checkbox).
      {sdt(R"(<w14:checked w14:val="0"/>)", "2612", "2610", "<w:customXml/>text"), false},
      {fmt::format(R"(<w:sdt {}><w:sdtPr><w14:checkbox><w14:checked w14:val="1"/><w14:checkedState w14:val="2612"/>)"
                   R"(<w14:uncheckedState w14:val="2610"/></w14:checkbox></w:sdtPr></w:sdt>)",
                   kW14Decl),
       std::nullopt},
      {R"(<x:sdt xmlns:x="urn:x"><x:sdtPr><x:checkbox><x:checked x:val="1"/><x:checkedState x:val="2612"/><x:uncheckedState x:val="2610"/></x:checkbox></x:sdtPr><x:sdtContent/></x:sdt>)",
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml);
    auto built = build_body(para(c.xml));
    const auto* box = item_of<m::SdtCheckbox>(built);
    ASSERT_EQ(box != nullptr, c.state.has_value());
    // Whatever was recognised, the paragraph comes back unchanged.
    EXPECT_EQ(regen(built), para(c.xml));
    if (!box) continue;
    EXPECT_EQ(box->state, *c.state);
    EXPECT_EQ(box->state_read, *c.state);
    EXPECT_EQ(box->on_glyph, c.on);
    EXPECT_EQ(box->off_glyph, 0x2610u);
  }
  // Inside a hyperlink too.
  auto built = build_body(para("<w:hyperlink w:anchor=\"a\">" + sdt(R"(<w14:checked w14:val="1"/>)") + "</w:hyperlink>"));
  const auto& link = std::get<m::Node<m::Hyperlink>>(built.para().value.items.at(0).second);
  EXPECT_TRUE(std::holds_alternative<m::SdtCheckbox>(link.value.items.at(0).second));
}

/// Toggles the content-control checkbox of `xml` `times` times and writes it.
std::string toggled_sdt(const std::string& xml, int times) {
  auto built = build_body(para(xml));
  auto* box = item_of<m::SdtCheckbox>(built);
  EXPECT_NE(box, nullptr);
  if (!box) return {};
  for (int i = 0; i < times; ++i) box->state = !box->state;
  return regen(built);
}

TEST(Checkbox, ContentControlToggled) {
  struct Case {
    std::string source;
    std::string once;  // the paragraph after one toggle
  };
  const Case cases[] = {
      {sdt(R"(<w14:checked w14:val="0"/>)"),
       sdt(R"(<w14:checked w14:val="1"/>)", "2612", "2610", "<w:r><w:t>☒</w:t></w:r>")},
      // The bare (ticked) state element gets the val it lacked.
      {sdt("<w14:checked/>", "2612", "2610", "<w:r><w:t>☒</w:t></w:r>"),
       sdt(R"(<w14:checked w14:val="0"/>)")},
      {sdt(R"(<w14:checked w14:val="true"/>)", "2612", "2610", "<w:r><w:t>☒</w:t></w:r>"),
       sdt(R"(<w14:checked w14:val="0"/>)")},
      // Other attributes are kept in order; a value quoted with apostrophes that
      // holds a double quote is escaped so the tag stays well formed.
      {sdt(R"(<w14:checked w14:x='a"b' w14:val = '0' w14:y="&amp;"/>)"),
       sdt(R"(<w14:checked w14:x="a&quot;b" w14:val="1" w14:y="&amp;"/>)", "2612", "2610",
           "<w:r><w:t>☒</w:t></w:r>")},
      // A self-closed glyph element is opened for the glyph.
      {sdt(R"(<w14:checked w14:val="0"/>)", "2612", "2610", "<w:r><w:t/></w:r>"),
       sdt(R"(<w14:checked w14:val="1"/>)", "2612", "2610", "<w:r><w:t>☒</w:t></w:r>")},
      // Without a glyph element only the state changes; content is copied.
      {sdt(R"(<w14:checked w14:val="1">junk</w14:checked>)", "2612", "2610", "<w:customXml/>"),
       sdt(R"(<w14:checked w14:val="0"/>)", "2612", "2610", "<w:customXml/>")},
      // A glyph that is no character is written as the default one, never as bytes that are not UTF-8.
      {sdt(R"(<w14:checked w14:val="0"/>)", "DFFF"),
       sdt(R"(<w14:checked w14:val="1"/>)", "DFFF", "2610", "<w:r><w:t>☒</w:t></w:r>")},
      // The glyph is escaped as text.
      {sdt(R"(<w14:checked w14:val="1"/>)", "2612", "3C"), sdt(R"(<w14:checked w14:val="0"/>)", "2612", "3C", "<w:r><w:t>&lt;</w:t></w:r>")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(toggled_sdt(c.source, 1), para(c.once));
    EXPECT_EQ(toggled_sdt(c.source, 2), para(c.source));
    // What was written reads back with the other state.
    auto before = build_body(para(c.source));
    auto after = build_body(para(c.once));
    ASSERT_NE(item_of<m::SdtCheckbox>(after), nullptr);
    EXPECT_NE(item_of<m::SdtCheckbox>(after)->state, item_of<m::SdtCheckbox>(before)->state);
  }
}

TEST(Checkbox, BoolAttrBytes) {
  auto built = build_body(para(R"(<w:r><w:t a="1" x:val="2" xmlns:x="urn:x" val="3"/></w:r><w:r><w:t/></w:r>)"));
  const auto& t1 = std::get<m::Node<m::Run>>(built.para().value.items[0].second);
  const auto& t2 = std::get<m::Node<m::Run>>(built.para().value.items[1].second);
  const auto id1 = built.tree.children(t1.id)[0].node();
  const auto id2 = built.tree.children(t2.id)[0].node();
  EXPECT_EQ(ser::checkbox::bool_attr_bytes(built.tree, id1, true), R"(<w:t a="1" x:val="1" xmlns:x="urn:x" val="3"/>)");
  EXPECT_EQ(ser::checkbox::bool_attr_bytes(built.tree, id2, false), R"(<w:t w:val="0"/>)");
  EXPECT_EQ(ser::checkbox::bool_attr_bytes(built.tree, kivo_xmltree::NodeId{9999}, false), std::nullopt);
}

/// A form-field checkbox: begin run with the form data, instruction, end run.
std::string field(std::string_view check_box, std::string_view instr = " FORMCHECKBOX ",
                  std::string_view between1 = "", std::string_view between2 = "") {
  return fmt::format(
      R"(<w:r><w:rPr><w:b/></w:rPr><w:fldChar w:fldCharType="begin"><w:ffData><w:name w:val="C1"/>{}</w:ffData></w:fldChar></w:r>)"
      R"({}<w:r><w:instrText xml:space="preserve">{}</w:instrText></w:r>{}<w:r><w:fldChar w:fldCharType="end"/></w:r>)",
      check_box, between1, instr, between2);
}

TEST(Checkbox, FormFieldRecognised) {
  struct Case {
    std::string inner;
    std::optional<bool> state;
    std::size_t nodes = 3;
  };
  const Case cases[] = {
      {field(R"(<w:checkBox><w:sizeAuto/><w:default w:val="0"/></w:checkBox>)"), false},
      {field(R"(<w:checkBox><w:default w:val="1"/></w:checkBox>)"), true},
      {field(R"(<w:checkBox><w:default w:val="0"/><w:checked/></w:checkBox>)"), true},
      {field(R"(<w:checkBox><w:default w:val="1"/><w:checked w:val="x"/></w:checkBox>)"), true},
      {field("<w:checkBox/>"), false},
      {field("<w:checkBox/>", " FORMCHECKBOX ", R"(<w:bookmarkStart w:id="0" w:name="C1"/>)",
             R"(<w:bookmarkEnd w:id="0"/>)"),
       false, 5},
      {field("<w:checkBox/>", "FORMCHECKBOX"), false},
      {field("<w:checkBox/>", "\u00a0FORMCHECKBOX\u3000"), false},
      {field("<w:checkBox/>", "FORMCHECKBOX \\* MERGEFORMAT"), std::nullopt},
      {field("<w:checkBox/>", "formcheckbox"), std::nullopt},
      {field("<w:checkBox/>", " FORMCHECKBOX ", R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r>)"), std::nullopt},
      {field("<w:textInput/>"), std::nullopt},
      {field("<w:checkBox/>", " FORMCHECKBOX ", "<w:proofErr/>"), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inner);
    auto built = build_body(para(c.inner));
    const auto* box = item_of<m::FieldCheckbox>(built);
    ASSERT_EQ(box != nullptr, c.state.has_value());
    EXPECT_EQ(regen(built), para(c.inner));
    if (!box) {
      EXPECT_GE(built.para().value.items.size(), 3u);  // the runs are ordinary runs
      continue;
    }
    EXPECT_EQ(box->state, *c.state);
    EXPECT_EQ(box->nodes.size(), c.nodes);
    EXPECT_EQ(built.para().value.items.size(), 1u);
    EXPECT_EQ(built.para().value.items[0].first, 0u);
    EXPECT_TRUE(built.para().kept.empty());
  }
  // Not inside a hyperlink.
  auto built = build_body(para("<w:hyperlink>" + field("<w:checkBox/>") + "</w:hyperlink>"));
  const auto& link = std::get<m::Node<m::Hyperlink>>(built.para().value.items.at(0).second);
  EXPECT_EQ(link.value.items.size(), 3u);
}

TEST(Checkbox, FormFieldToggled) {
  struct Case {
    std::string source;  // check box element before and after one toggle
    std::string once;
  };
  const Case cases[] = {
      {R"(<w:checkBox><w:default w:val="0"/><w:checked w:val="0"/></w:checkBox>)",
       R"(<w:checkBox><w:default w:val="0"/><w:checked w:val="1"/></w:checkBox>)"},
      // A bare checked element is ticked; toggling writes the state it lacked.
      {R"(<w:checkBox><w:checked/></w:checkBox>)", R"(<w:checkBox><w:checked w:val="0"/></w:checkBox>)"},
      // An unreadable state falls back to the default; toggling writes a usable one.
      {R"(<w:checkBox><w:default w:val="1"/><w:checked w:val="x"/></w:checkBox>)",
       R"(<w:checkBox><w:default w:val="1"/><w:checked w:val="0"/></w:checkBox>)"},
      // No state element: one is added after the content.
      {"<w:checkBox/>", R"(<w:checkBox><w:checked w:val="1"/></w:checkBox>)"},
      {R"(<w:checkBox><w:sizeAuto/><w:default w:val="0"/></w:checkBox>)",
       R"(<w:checkBox><w:sizeAuto/><w:default w:val="0"/><w:checked w:val="1"/></w:checkBox>)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    for (int times : {1, 2}) {
      auto built = build_body(para(field(c.source, " FORMCHECKBOX ", "<w:bookmarkStart/>")));
      auto* box = item_of<m::FieldCheckbox>(built);
      ASSERT_NE(box, nullptr);
      for (int i = 0; i < times; ++i) box->state = !box->state;
      EXPECT_EQ(regen(built), para(field(times == 1 ? c.once : c.source, " FORMCHECKBOX ", "<w:bookmarkStart/>")));
    }
  }
}

TEST(Checkbox, FormFieldWithReplacedTagKeepsItsContent) {
  auto built = build_body(para(field(R"(<w:checkBox><w:sizeAuto/></w:checkBox>)")));
  auto* box = item_of<m::FieldCheckbox>(built);
  ASSERT_NE(box, nullptr);
  built.tree.set_start_tag(box->check_box, R"(<w:checkBox w:x="1">)");
  box->state = true;
  EXPECT_EQ(regen(built), para(field(R"(<w:checkBox w:x="1"><w:sizeAuto/><w:checked w:val="1"/></w:checkBox>)")));
}

TEST(Checkbox, NewCheckboxTemplate) {
  auto built = build_body("<w:p/>");
  auto& p = built.para_mut();
  m::SdtCheckbox box;
  box.new_id = -12;
  box.state = true;
  p.value.items.emplace_back(0, box);
  box.new_id = 7;
  box.state = false;
  p.value.items.emplace_back(1, box);
  EXPECT_EQ(regen(built),
            "<w:p><w:sdt><w:sdtPr><w:id w:val=\"-12\"/><w14:checkbox><w14:checked w14:val=\"1\"/>"
            "<w14:checkedState w14:val=\"2612\" w14:font=\"MS Gothic\"/><w14:uncheckedState w14:val=\"2610\" "
            "w14:font=\"MS Gothic\"/></w14:checkbox></w:sdtPr><w:sdtContent><w:r><w:rPr><w:rFonts w:ascii=\"MS Gothic\" "
            "w:eastAsia=\"MS Gothic\" w:hAnsi=\"MS Gothic\" w:hint=\"eastAsia\"/></w:rPr><w:t>☒</w:t></w:r></w:sdtContent></w:sdt>"
            "<w:sdt><w:sdtPr><w:id w:val=\"7\"/><w14:checkbox><w14:checked w14:val=\"0\"/>"
            "<w14:checkedState w14:val=\"2612\" w14:font=\"MS Gothic\"/><w14:uncheckedState w14:val=\"2610\" "
            "w14:font=\"MS Gothic\"/></w14:checkbox></w:sdtPr><w:sdtContent><w:r><w:rPr><w:rFonts w:ascii=\"MS Gothic\" "
            "w:eastAsia=\"MS Gothic\" w:hAnsi=\"MS Gothic\" w:hint=\"eastAsia\"/></w:rPr><w:t>☐</w:t></w:r></w:sdtContent></w:sdt></w:p>");
}

TEST(Checkbox, Helpers) {
  namespace cb = m::checkbox;
  auto built = build_body(para(R"(<w:r><w:rPr/><w:t>x</w:t></w:r><w:r><w:t/> </w:r><w:r/><w:r><w:rPr/><w:tab/><w:t/></w:r>)"));
  std::vector<kivo_xmltree::NodeId> runs;
  for (const auto& c : built.tree.children(built.para().id)) runs.push_back(c.node());
  EXPECT_TRUE(cb::run_content_child(built.tree, runs[0]));
  EXPECT_FALSE(cb::run_content_child(built.tree, runs[1]));  // white space beside the element
  EXPECT_FALSE(cb::run_content_child(built.tree, runs[2]));
  EXPECT_FALSE(cb::run_content_child(built.tree, runs[3]));
  EXPECT_EQ(cb::find_child_by_local(built.tree, runs[3], "tab"), built.tree.children(runs[3])[1].node());
  EXPECT_FALSE(cb::find_child_by_local(built.tree, runs[3], "ta"));
}

}  // namespace
}  // namespace kivo_wml::testing
