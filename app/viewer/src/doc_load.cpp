/*
 * Opens a .docx package, finds its main part and collects the parts the layout needs. The main
 * part is named by the root relationships' internal officeDocument entry, or defaults to
 * word/document.xml. Its own relationships are then walked to read styles, theme, numbering,
 * settings, footnotes, headers, footers and pictures. Every related name goes through
 * resolve_target, and each relationships part is found by rels_name_of. Failing to open the
 * archive, read the main part or read its relationships gives one error text. A related part that
 * cannot be read is simply left out.
 */
#include "doc_load.h"

#include <memory>
#include <vector>

#include "kivo_opc/file.h"
#include "kivo_opc/package.h"

namespace viewer::doc_load {

namespace {

// Names the relationships part of `part` by putting "_rels/" between its folder and file name and
// adding ".rels". So "word/document.xml" gives "word/_rels/document.xml.rels", and "a.xml" gives
// "_rels/a.xml.rels".
std::string rels_name_of(std::string_view part) {
  const std::size_t slash = part.rfind('/');
  const std::string_view dir = slash == std::string_view::npos ? std::string_view{} : part.substr(0, slash + 1);
  const std::string_view file = slash == std::string_view::npos ? part : part.substr(slash + 1);
  return std::string(dir) + "_rels/" + std::string(file) + ".rels";
}

// True only when `type` ends with "/" followed by `last`. So ".../officeDocument" matches, while a
// bare "officeDocument" or ".../xofficeDocument" does not.
bool type_is(std::string_view type, std::string_view last) {
  return type.size() > last.size() && type.ends_with(last) && type[type.size() - last.size() - 1] == '/';
}

}  // namespace

std::string resolve_target(std::string_view source_part, std::string_view target) {
  std::string joined;
  if (target.starts_with('/')) {
    joined = std::string(target.substr(1));
  } else {
    const std::size_t slash = source_part.rfind('/');
    joined = (slash == std::string_view::npos ? std::string{} : std::string(source_part.substr(0, slash + 1))) +
             std::string(target);
  }
  // Splits on '/' and folds the segments: ".." drops the previous segment (and nothing at the
  // root), and empty and "." segments vanish. Source "word/document.xml" with target
  // "../media/a.png" joins to "word/../media/a.png" and folds to "media/a.png".
  std::vector<std::string> segs;
  std::size_t start = 0;
  // Loops while start <= size so the segment after the final '/' is visited. find's npos is
  // clamped to the size.
  while (start <= joined.size()) {
    const std::size_t end = std::min(joined.find('/', start), joined.size());
    const std::string seg = joined.substr(start, end - start);
    if (seg == "..") {
      if (!segs.empty()) segs.pop_back();
    } else if (!seg.empty() && seg != ".") {
      segs.push_back(seg);
    }
    start = end + 1;
  }
  std::string out;
  for (const auto& s : segs) out += (out.empty() ? "" : "/") + s;
  return out;
}

std::expected<LoadedDocx, std::string> load_docx(const std::string& path) {
  auto zip = kivo_opc::file::open_archive(path);
  if (!zip) return std::unexpected(kivo_opc::file::display_text(zip.error()));
  const kivo_opc::package::Package pkg(std::move(*zip));

  LoadedDocx out;
  // This default is used when the root relationships are missing or name no internal
  // officeDocument. A failed root lookup is tolerated, unlike a failure on the main part's own
  // relationships below.
  out.main_name = "word/document.xml";
  if (auto root = pkg.relationships("_rels/.rels")) {
    for (const auto& r : *root)
      if (!r.external && type_is(r.rel_type, "officeDocument")) {
        // Root relationships resolve from the package root, hence the empty source part.
        out.main_name = resolve_target("", r.target);
        break;
      }
  }
  auto main = pkg.part_bytes(out.main_name);
  if (!main) return std::unexpected(main.error().display_text());
  out.main = std::move(*main);

  auto rels = pkg.relationships(rels_name_of(out.main_name));
  if (!rels) return std::unexpected(rels.error().display_text());
  auto images = std::make_shared<layout::drawing::ImageTable>();
  // Reads a related part resolved against the main part's folder. A part that cannot be read
  // becomes nullopt, and its relationship is skipped.
  auto read = [&](const kivo_opc::package::Relationship& r) -> std::optional<std::string> {
    auto bytes = pkg.part_bytes(resolve_target(out.main_name, r.target));
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
  };
  for (const auto& r : *rels) {
    if (r.external) continue;
    const std::string_view t = r.rel_type;
    if (type_is(t, "styles")) {
      // For each single-part type, the first relationship that reads successfully fills the field;
      // later ones are ignored.
      if (!out.styles) out.styles = read(r);
    } else if (type_is(t, "theme")) {
      if (!out.theme) out.theme = read(r);
    } else if (type_is(t, "numbering")) {
      if (!out.numbering) out.numbering = read(r);
    } else if (type_is(t, "settings")) {
      if (!out.settings) out.settings = read(r);
    } else if (type_is(t, "footnotes")) {
      if (!out.footnotes) out.footnotes = read(r);
    } else if (type_is(t, "header") || type_is(t, "footer")) {
      auto bytes = read(r);
      if (!bytes) continue;
      auto& list = type_is(t, "header") ? out.hf.headers : out.hf.footers;
      // The header or footer is stored under its resolved part name and relationship id, with the
      // bytes shared.
      layout::hf_parts::HfParts::add_reference(list, resolve_target(out.main_name, r.target), r.id,
                                               std::make_shared<const std::string>(std::move(*bytes)));
    } else if (type_is(t, "image")) {
      // Pictures are keyed by relationship id, so a repeated id keeps the last one. The bytes are
      // copied into a byte vector.
      auto bytes = read(r);
      if (!bytes) continue;
      (*images)[r.id] = layout::drawing::ImageRef{
          std::make_shared<const std::vector<std::uint8_t>>(bytes->begin(), bytes->end())};
    }
  }
  // The picture table travels to the layout inside hf, next to the headers and footers.
  out.hf.images = std::move(images);
  return out;
}

}  // namespace viewer::doc_load
