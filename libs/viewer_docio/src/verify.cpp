#include "kivo_doc/edit_doc.h"
#include "viewer_docio/save.h"

namespace viewer::save::verify {

std::expected<kivo_opc::raw::RawZip, SaveError> verified_package(const kivo_doc::EditDoc& edit,
                                                                 const kivo_opc::package::Package& source) {
  return std::unexpected(SaveError::Build{kivo_opc::error::OpcError::NoEocd{}});
}

std::expected<void, SaveError> verify_xml_part_is_word_safe(const kivo_opc::package::Package& package,
                                                            std::string_view name) {
  return {};
}

std::string lowest_free_rid(std::span<const std::string> used, std::span<const std::string> taken) { return "rId1"; }

}  // namespace viewer::save::verify
