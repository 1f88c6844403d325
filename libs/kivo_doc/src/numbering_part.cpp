#include "kivo_doc/numbering_part.h"

#include "kivo_base/panic.h"
#include "kivo_wml/ns.h"

namespace kivo_doc::numbering_part {

namespace {

// [MS-DOCX] extension namespaces that added definitions may use.
constexpr std::string_view kW15 = "http://schemas.microsoft.com/office/word/2012/wordml";
constexpr std::string_view kW16Cid = "http://schemas.microsoft.com/office/word/2016/wordml/cid";

std::string minimal_numbering_xml() {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:numbering ";
  xml += "xmlns:w=\"" + std::string(kivo_wml::ns::W) + "\" ";
  xml += "xmlns:w15=\"" + std::string(kW15) + "\" ";
  xml += "xmlns:w16cid=\"" + std::string(kW16Cid) + "\">";
  xml += "</w:numbering>";
  return xml;
}

}  // namespace

NumberingPartEdit NumberingPartEdit::new_minimal() {
  auto part = kivo_wml::numbering_part::NumberingPart::parse(minimal_numbering_xml());
  if (!part) kivo::panic("minimal_numbering_xml() là XML nội bộ hợp lệ, không phải dữ liệu thù địch");
  return NumberingPartEdit{.part = std::move(*part), .new_part = true};
}

}  // namespace kivo_doc::numbering_part
