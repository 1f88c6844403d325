// Small text helpers shared by the readers and writers of this library.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kivo_sml::text {

constexpr char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

/// Equal without regard to ASCII letter case.
constexpr bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

/// Value of a hexadecimal digit, or -1.
constexpr int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/// A start tag with ` name="value"` written right after the element name.
inline std::string insert_attr(std::string_view start_tag, std::string_view name, std::string_view value) {
  std::size_t k = 1;
  while (k < start_tag.size() && start_tag[k] != ' ' && start_tag[k] != '\t' && start_tag[k] != '\n' &&
         start_tag[k] != '\r' && start_tag[k] != '/' && start_tag[k] != '>')
    ++k;
  std::string out(start_tag.substr(0, k));
  out.push_back(' ');
  out += name;
  out += "=\"";
  out += value;
  out.push_back('"');
  out.append(start_tag.substr(k));
  return out;
}

}  // namespace kivo_sml::text
