#include "kivo_base/panic.h"

#include <gtest/gtest.h>

TEST(Panic, ThrowsTheOneContractTypeWithTheMessage) {
  try {
    kivo::panicf("min > max. min = {}, max = {}", 5, 3);
    FAIL() << "panic returned";
  } catch (const kivo::ContractViolation& e) {
    EXPECT_STREQ(e.what(), "min > max. min = 5, max = 3");
  }
}
