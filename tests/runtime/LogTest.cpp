/*
 * Checks which text and error flag reach the log sink, and which lines still pass when logging is
 * disabled.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/runtime/Log.h"

namespace {

// Also turns logging back on at the end, because a test that disables it would otherwise silence
// the tests after it.
struct Captured {
  std::vector<std::pair<std::string, bool>> lines;
  Captured() {
    platform::log::setSink([this](const std::string& l, bool e) { lines.emplace_back(l, e); });
  }
  ~Captured() {
    platform::log::setSink({});
    platform::log::setEnabled(true);
  }
};

struct Sample {
  static void method() { KLOG("hello"); }
};

}  // namespace

TEST(Log, LineCarriesFileLineClassAndMethod) {
  Captured c;
  Sample::method();
  ASSERT_EQ(c.lines.size(), 1u);
  const std::string& line = c.lines[0].first;
  // Searching backwards from position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(line.rfind("LogTest.cpp:", 0), 0u) << line;
  EXPECT_NE(line.find(" Sample::method: hello"), std::string::npos) << line;
  EXPECT_FALSE(c.lines[0].second);
}

TEST(Log, ReleaseModeSilencesOrdinaryLinesButNotErrors) {
  Captured c;
  platform::log::setEnabled(false);
  KLOG("quiet");
  KLOG_ERROR("loud");
  ASSERT_EQ(c.lines.size(), 1u);
  EXPECT_NE(c.lines[0].first.find(": loud"), std::string::npos);
  EXPECT_TRUE(c.lines[0].second);
}
