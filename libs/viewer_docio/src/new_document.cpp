/*
 * Produces the bytes of a new document from a template archive and the given preferences. If the
 * preferences equal a default-constructed value, the template comes back untouched. Otherwise the
 * main part is loaded into an editable document, with the styles part attached when present, and
 * the defaults are applied. The archive is then rebuilt with both parts replaced. Every failure
 * returns display text instead of partial bytes.
 */
#include "viewer_docio/new_document.h"

#include <vector>

#include "entries.h"
#include "kivo_doc/edit_doc.h"
#include "kivo_opc/raw.h"

namespace viewer::doc_defaults {

std::expected<std::string, std::string> new_document_bytes(std::string_view template_bytes,
                                                           const DocDefaultsPrefs& prefs) {
  // The template is the default new document as it stands.
  if (prefs == DocDefaultsPrefs{}) return std::string(template_bytes);

  auto zip = kivo_opc::raw::RawZip::parse(std::string(template_bytes));
  if (!zip) return std::unexpected(zip.error().display_text());
  const auto* main = docio::entry_named(*zip, "word/document.xml");
  if (!main) return std::unexpected(kivo_opc::error::OpcError(kivo_opc::error::OpcError::PartNotFound{"word/document.xml"}).display_text());
  auto main_bytes = zip->entry_bytes(main->index);
  if (!main_bytes) return std::unexpected(main_bytes.error().display_text());
  auto doc = kivo_doc::EditDoc::create(std::move(*main_bytes));
  if (!doc) return std::unexpected(doc.error().display_text());
  if (const auto* styles = docio::entry_named(*zip, "word/styles.xml")) {
    // A styles entry whose bytes cannot be read is skipped silently, while a failure to attach
    // readable bytes ends the call.
    if (auto bytes = zip->entry_bytes(styles->index)) {
      auto attached = doc->attach_styles(std::move(*bytes));
      if (!attached) return std::unexpected(attached.error().display_text());
    }
  }
  // A false result carries no error of its own, so a fixed code string is returned in its place.
  if (!doc->apply_doc_defaults(prefs.to_doc_defaults(), std::uint32_t{0}))
    return std::unexpected(std::string("template_refused_defaults"));

  const std::string document = doc->serialize();
  const std::optional<std::string> styles = doc->serialize_styles();
  std::vector<kivo_opc::raw::PartContent> reps{{"word/document.xml", document}};
  if (styles) reps.push_back({"word/styles.xml", *styles});
  auto out = zip->save_with_replacements_and_additions(reps, {});
  if (!out) return std::unexpected(out.error().display_text());
  return std::move(*out);
}

}  // namespace viewer::doc_defaults
