# Writes a C++ source holding the icon documents as string constants, in the
# order given.
#   cmake -DDIR=<folder> -DNAMES=<a,b,...> -DOUTPUT=<source> -P embed_icons.cmake
# Defines kivo_ui::icon::detail::kIconDocuments, one std::string_view per name.
string(REPLACE "," ";" NAMES "${NAMES}")
set(body "")
list(LENGTH NAMES count)
foreach(name IN LISTS NAMES)
  file(READ "${DIR}/${name}.svg" text)
  string(STRIP "${text}" text)
  if(text MATCHES "\\)svg\"")
    message(FATAL_ERROR "${name}.svg holds the raw string delimiter")
  endif()
  string(APPEND body "    R\"svg(${text})svg\",  // ${name}\n")
endforeach()
file(WRITE "${OUTPUT}.tmp"
  "// Generated from the icon documents of data/icons; do not edit.\n"
  "#include <array>\n#include <string_view>\n\n"
  "namespace kivo_ui::icon::detail {\n"
  "extern const std::array<std::string_view, ${count}> kIconDocuments;\n"
  "const std::array<std::string_view, ${count}> kIconDocuments = {\n${body}};\n"
  "}  // namespace kivo_ui::icon::detail\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
