// The write-then-rename behind settings_file::write_replacing, with the write
// step passed in so that tests can make it fail half way.
#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace kivo_shell::detail {

using WriteFn = std::error_code (*)(int fd, std::string_view bytes);

std::error_code write_replacing_with(const std::filesystem::path& path, std::string_view bytes, WriteFn write);

}  // namespace kivo_shell::detail
