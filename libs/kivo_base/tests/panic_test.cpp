/*
 * Checks that panicf formats its arguments into the message of a thrown ContractViolation. It also
 * checks that an installed hook sees the same message and the caller's line before the throw.
 */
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

namespace {
std::string g_seen_message;
unsigned g_seen_line = 0;
void record_panic(std::string_view message, const std::source_location& where) {
  g_seen_message = std::string(message);
  g_seen_line = where.line();
}
}  // namespace

TEST(Panic, RunsTheHookFirstAndRecordsTheCallersPlace) {
  const kivo::PanicHook before = kivo::set_panic_hook(&record_panic);
  // The value is the line of the panicf call two lines below, so inserting a line between them
  // breaks the test.
  const unsigned line = __LINE__ + 2;
  try {
    kivo::panicf("id {} ngoài cây", 7);
  } catch (const kivo::ContractViolation& e) {
    EXPECT_EQ(e.where().line(), line);
  }
  kivo::set_panic_hook(before);
  EXPECT_EQ(g_seen_message, "id 7 ngoài cây");
  EXPECT_EQ(g_seen_line, line);
}
