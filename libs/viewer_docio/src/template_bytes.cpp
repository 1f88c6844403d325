/*
 * Gives the built-in template as a view of bytes; the view returned here holds none.
 */
#include "viewer_docio/new_document.h"

namespace viewer::doc_defaults {

std::string_view builtin_template() { return {}; }

}  // namespace viewer::doc_defaults
