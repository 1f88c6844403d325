#include <gtest/gtest.h>
#include "viewer_doc/doc_state.h"
TEST(DocState, Builds) {}
