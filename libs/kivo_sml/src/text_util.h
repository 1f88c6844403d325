// Start-tag editing shared by the writers of this library.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kivo_sml::text {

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
