// The user's defaults for new documents, as kept in ui.json under doc_defaults.
// The record belongs to the document loading and saving library.
#pragma once

#include "viewer_docio/doc_defaults.h"
