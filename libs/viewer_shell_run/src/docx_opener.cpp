// Opening a .docx for the window: the whole file read, the parts loaded, the
// main part parsed and modelled, the document laid out; each phase timed.
#include <chrono>
#include <map>
#include <system_error>

#include <fmt/format.h>

#include "kivo_doc/edit_doc.h"
#include "kivo_wml/model/document.h"
#include "kivo_xmltree/tree.h"
#include "page_renderer.h"
#include "viewer_docio/doc_load.h"
#include "viewer_i18n/errors.h"
#include "viewer_i18n/strings.h"
#include "viewer_layout/page_flow.h"
#include "viewer_shell_run/document.h"

namespace viewer::shell {

namespace {

using Ms = std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// Whole milliseconds since t0 on the steady clock, truncated by duration_cast, so a phase shorter
// than 1 ms reports 0.
std::uint64_t ms_since(Clock::time_point t0) {
  return std::uint64_t(std::chrono::duration_cast<Ms>(Clock::now() - t0).count());
}

// Borrows a view of an optional part's text, so an absent part is passed on as nullopt rather than
// as an empty string; the view is valid only while s lives.
std::optional<std::string_view> opt_view(const std::optional<std::string>& s) {
  if (!s) return std::nullopt;
  return std::string_view(*s);
}

// The opened .docx as the window sees it: page count and page size come from the laid-out result,
// and each page is drawn on demand from it with the face table produced during layout.
class DocxDocument final : public OpenedDocument {
public:
  DocxDocument(std::string name, viewer::layout::Laid laid, FaceTable faces, bool editable)
      : m_name(std::move(name)), m_laid(std::move(laid)), m_faces(std::move(faces)), m_editable(editable) {}
  const std::string& display_name() const override { return m_name; }
  std::uint64_t page_count() const override { return m_laid.pages.size(); }
  std::pair<double, double> page_size_twips() const override {
    return {double(m_laid.page_wh.first), double(m_laid.page_wh.second)};
  }
  bool editable() const override { return m_editable; }
  bool has_unsaved_edits() const override { return false; }
  RgbaImage render_page(std::uint64_t index, float ppt) const override {
    return render_laid_page(m_laid, index, m_faces, ppt);
  }

private:
  std::string m_name;
  viewer::layout::Laid m_laid;
  FaceTable m_faces;
  bool m_editable;
};

class DocxOpener final : public DocumentOpener {
public:
  // Runs loading, parsing and modelling, and layout in that order, timing each into OpenStats. The
  // first failure ends the open with an OpenFailure that holds a localized user text, an English
  // detail for logs, and the file size.
  std::expected<Opened, OpenFailure> open(const std::filesystem::path& path) override {
    const i18n::Strings& s = i18n::strings::current();
    const std::string path_text = path.string();
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // A failed size lookup does not stop the open: the byte count reads 0 and load_docx below
    // reports the real error.
    const std::uint64_t bytes = ec ? 0 : std::uint64_t(size);
    std::string name = path.filename().string();
    // A path with no final component falls back to the whole path text as the display name.
    if (name.empty()) name = path_text;

    auto t0 = Clock::now();
    auto parts = doc_load::load_docx(path);
    if (!parts) {
      // Io and Opc errors get their own user texts; every other load error is reported with the
      // too-complex text.
      const auto& v = parts.error().value;
      if (const auto* io = std::get_if<doc_load::LoadError::Io>(&v))
        return std::unexpected(OpenFailure{s.err.cannot_read_file, "cannot read the file: " + io->error.message(), bytes});
      if (const auto* opc = std::get_if<doc_load::LoadError::Opc>(&v))
        return std::unexpected(OpenFailure{
            i18n::errors::package_reason(s.err, opc->error.code(), i18n::errors::FileKind::Document),
            "opc: " + opc->error.display_text(), bytes});
      return std::unexpected(OpenFailure{s.err.too_complex, parts.error().display_text(), bytes});
    }
    OpenStats stats;
    stats.bytes = bytes;
    stats.load_ms = ms_since(t0);

    t0 = Clock::now();
    auto tree = kivo_xmltree::XmlTree::parse(parts->document);
    if (!tree)
      return std::unexpected(OpenFailure{i18n::errors::xml_reason(s.err, tree.error().code),
                                         "wml: " + tree.error().display_text(), bytes});
    auto model = kivo_wml::model::Document::build(*tree);
    if (!model)
      return std::unexpected(OpenFailure{i18n::errors::xml_reason(s.err, model.error().code),
                                         "model: " + model.error().display_text(), bytes});
    // engine_ms covers both the XML parse and the model build.
    stats.engine_ms = ms_since(t0);

    t0 = Clock::now();
    // This only records whether an edit document can be built from the main part; the built object
    // is dropped here.
    const bool editable = kivo_doc::EditDoc::create(parts->document).has_value();
    // The optional styles, theme, numbering, settings and footnotes parts are passed as views into
    // parts, which stays alive for the whole call.
    auto [laid, faces] = layout::layout_with_engine(model->value, *tree, opt_view(parts->styles),
                                                    opt_view(parts->theme), opt_view(parts->numbering),
                                                    opt_view(parts->settings), parts->hf, opt_view(parts->footnotes));
    stats.layout_ms = ms_since(t0);
    return Opened{std::make_unique<DocxDocument>(std::move(name), std::move(laid), std::move(faces), editable), stats};
  }
};

}  // namespace

// The opener the shell falls back to when no opener hook is given.
std::unique_ptr<DocumentOpener> make_docx_opener() { return std::make_unique<DocxOpener>(); }

}  // namespace viewer::shell
