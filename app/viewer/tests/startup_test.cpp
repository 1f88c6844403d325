/*
 * Checks that viewer::run prints only the version line and returns 0 whenever --version or -V
 * appears, before or after other options.
 */
#include "startup.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(Startup, VersionOptionWinsWherever) {
  struct Case { std::vector<std::string> args; };
  const Case cases[] = {
      {{"--version"}}, {{"-V"}}, {{"--version", "--ui-png", "out.png"}}, {{"--fmt-oracle", "-V"}}};
  for (const auto& c : cases) {
    std::ostringstream out;
    EXPECT_EQ(viewer::run(c.args, out), 0);
    EXPECT_EQ(out.str(), "0.1.7\n");
  }
}
