// Builds small stored (uncompressed) ZIP packages for workbook tests.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sml_test {

// Writes v little-endian, low byte first, which is how ZIP stores every header field.
inline void put16(std::string& o, std::uint16_t v) {
  o.push_back(static_cast<char>(v & 0xFF));
  o.push_back(static_cast<char>(v >> 8));
}
// Low half first, then high half, so 0x04034b50 goes out as the bytes 50 4B 03 04.
inline void put32(std::string& o, std::uint32_t v) {
  put16(o, static_cast<std::uint16_t>(v & 0xFFFF));
  put16(o, static_cast<std::uint16_t>(v >> 16));
}

/// A ZIP archive holding the given (name, content) entries, stored.
inline std::string make_zip(const std::vector<std::pair<std::string, std::string>>& entries) {
  // out gathers each entry's local header and data in order. central gathers the matching
  // directory records, which are appended once every entry is written.
  std::string out, central;
  for (const auto& [name, data] : entries) {
    // zlib's crc32, seeded with 0, gives the checksum of the whole content.
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    // Taken before the local header is written, so the central record points at that header's
    // start.
    const auto offset = static_cast<std::uint32_t>(out.size());
    put32(out, 0x04034b50);
    // Version needed is 20. The general flags, method 0 (stored), time and date that follow are
    // all zero.
    put16(out, 20);
    put16(out, 0);
    put16(out, 0);
    put16(out, 0);
    put16(out, 0);
    put32(out, crc);
    // Compressed and uncompressed sizes are equal because the data is stored as it is.
    put32(out, static_cast<std::uint32_t>(data.size()));
    put32(out, static_cast<std::uint32_t>(data.size()));
    put16(out, static_cast<std::uint16_t>(name.size()));
    // No extra field, so the name is followed directly by the data.
    put16(out, 0);
    out += name;
    out += data;
    put32(central, 0x02014b50);
    // Version made by and version needed, then the same flags, method, time, date, checksum and
    // sizes as the local header.
    put16(central, 20);
    put16(central, 20);
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put32(central, crc);
    put32(central, static_cast<std::uint32_t>(data.size()));
    put32(central, static_cast<std::uint32_t>(data.size()));
    put16(central, static_cast<std::uint16_t>(name.size()));
    put16(central, 0);
    // The comment length, disk number start, and internal and external attributes are all zero.
    // The last field is the offset of the local header.
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put32(central, 0);
    put32(central, offset);
    central += name;
  }
  // The directory starts where the last entry's data ends.
  const auto cd_offset = static_cast<std::uint32_t>(out.size());
  out += central;
  // End of central directory: this disk and the directory's disk are both 0, and the entry count
  // appears twice (this disk and total). Then come the directory size, its offset and an empty
  // archive comment.
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, static_cast<std::uint16_t>(entries.size()));
  put16(out, static_cast<std::uint16_t>(entries.size()));
  put32(out, static_cast<std::uint32_t>(central.size()));
  put32(out, cd_offset);
  put16(out, 0);
  return out;
}

inline const char* main_ns() { return "http://schemas.openxmlformats.org/spreadsheetml/2006/main"; }

/// A workbook package: the sheets' sheetData bodies (inside <worksheet>), shared
/// strings, extra workbook-part children and extra entries.
struct Book {
  // One sheet per body, named Sheet1, Sheet2 and so on in order, with sheetId and rId numbered the
  // same. Each body goes inside <worksheet> as written.
  std::vector<std::string> sheet_bodies;
  // Each string goes inside <t> without escaping, so text holding & or < must be passed already
  // escaped.
  std::vector<std::string> shared_strings;
  std::string workbook_extra;  // inserted after <sheets>
  std::string workbook_pr;     // inserted before <sheets>
  std::string styles;          // whole styles part, optional
  // When set, build adds a content-type override, a relationship and the xl/calcChain.xml part
  // holding calc_chain_xml. When clear, calc_chain_xml is ignored.
  bool calc_chain = false;
  std::string calc_chain_xml;
  // Added last, unchanged, after every generated part.
  std::vector<std::pair<std::string, std::string>> extra;

  std::string build() const {
    std::vector<std::pair<std::string, std::string>> e;
    // Only the workbook, and the calc chain when set, get an override; the other XML parts take
    // the default application/xml type.
    std::string ct =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    if (calc_chain)
      ct += "<Override PartName=\"/xl/calcChain.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/>";
    ct += "</Types>";
    e.emplace_back("[Content_Types].xml", ct);
    std::string wb = std::string("<workbook xmlns=\"") + main_ns() +
                     "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
                     workbook_pr + "<sheets>";
    std::string rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (std::size_t i = 0; i < sheet_bodies.size(); ++i) {
      const std::string n = std::to_string(i + 1);
      wb += "<sheet name=\"Sheet" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
      rels += "<Relationship Id=\"rId" + n +
              "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
              "Target=\"worksheets/sheet" + n + ".xml\"/>";
      e.emplace_back("xl/worksheets/sheet" + n + ".xml",
                     std::string("<worksheet xmlns=\"") + main_ns() + "\">" + sheet_bodies[i] + "</worksheet>");
    }
    if (calc_chain) {
      rels += "<Relationship Id=\"rIdChain\" "
              "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain\" "
              "Target=\"calcChain.xml\"/>";
      e.emplace_back("xl/calcChain.xml", calc_chain_xml);
    }
    wb += "</sheets>" + workbook_extra + "</workbook>";
    rels += "</Relationships>";
    e.emplace_back("xl/workbook.xml", wb);
    e.emplace_back("xl/_rels/workbook.xml.rels", rels);
    // The shared strings part is written only when strings were given.
    if (!shared_strings.empty()) {
      std::string sst = std::string("<sst xmlns=\"") + main_ns() + "\">";
      for (const auto& s : shared_strings) sst += "<si><t>" + s + "</t></si>";
      sst += "</sst>";
      e.emplace_back("xl/sharedStrings.xml", sst);
    }
    if (!styles.empty()) e.emplace_back("xl/styles.xml", styles);
    for (const auto& x : extra) e.push_back(x);
    return make_zip(e);
  }
};

}  // namespace sml_test
