#include "viewer_docio/staging.h"

namespace viewer::save {

std::string staging_name(const std::filesystem::path& target, std::uint32_t pid, std::uint32_t attempt) {
  return {};
}

std::expected<void, SaveError> overwrite_in_place(const std::filesystem::path& target, std::string_view bytes,
                                                  const StagingEnv& env) {
  return std::unexpected(SaveError::EmptyContent{target});
}

std::expected<void, SaveError> write_to_path(const std::filesystem::path& target, std::string_view bytes,
                                             const StagingEnv& env) {
  return std::unexpected(SaveError::EmptyContent{target});
}

}  // namespace viewer::save
