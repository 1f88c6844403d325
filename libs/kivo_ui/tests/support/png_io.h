// Reading and writing RGBA PNG files for the texture tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace kivo_ui_test {

struct Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;  // straight alpha
};

bool write_png(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
               const std::vector<std::uint8_t>& rgba);
std::optional<Image> read_png(const std::filesystem::path& path);

}  // namespace kivo_ui_test
