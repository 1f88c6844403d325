#include "viewer_docio/doc_load.h"

#include <gtest/gtest.h>

namespace {

TEST(Load, NotAPackage) {
  auto r = viewer::doc_load::load_bytes("hello");
  ASSERT_FALSE(r);
}

}  // namespace
