/*
 * Checks Base64 in both directions against fixed pairs, then by round trips over growing input,
 * and finally pins down how the decoder treats missing padding and characters outside the
 * alphabet.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/Base64.h"
#include "platform/runtime/Errors.h"

using namespace platform;

namespace {
std::string decodeText(std::string_view b64) {
  std::vector<uint8_t> bytes = base64Decode(b64);
  return std::string(bytes.begin(), bytes.end());
}
}  // namespace

TEST(Base64, EncodesWithPadding) {
  struct Row { const char* in; const char* out; };
  // The last two rows reach "/" and "+": bytes FB EF split into the six-bit values 62, 62 and 60,
  // giving "++8" and one "=".
  const Row rows[] = {{"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"abcd", "YWJjZA=="},
                      {"\xFF\xFE\xFD", "//79"}, {"\xFB\xEF", "++8="}};
  for (const Row& r : rows) {
    EXPECT_EQ(base64Encode(std::string_view(r.in)), r.out) << r.in;
    EXPECT_EQ(decodeText(r.out), r.in) << r.out;
  }
}

TEST(Base64, EveryLengthAndByteRoundTrips) {
  std::vector<uint8_t> bytes;
  for (int n = 0; n < 300; ++n) {
    ASSERT_EQ(base64Decode(base64Encode(bytes)), bytes) << n;
    // Since 37 is odd, 256 steps in a row give 256 different bytes, so lengths up to 299 cover all
    // byte values and each remainder modulo three.
    bytes.push_back(static_cast<uint8_t>(n * 37 + 11));
  }
}

TEST(Base64, PaddingIsOptionalAndForeignCharactersThrow) {
  struct Row { const char* in; const char* out; };
  // Padding dropped as the second-last or last "=" says; leftover bits are dropped.
  const Row rows[] = {{"YQ", "a"}, {"YWI", "ab"}, {"YWJjZ", "abc"}, {"YW=j", "a"}, {"", ""}, {"=", ""}};
  for (const Row& r : rows) EXPECT_EQ(decodeText(r.in), r.out) << r.in;
  // "YW-_" shows that the URL-safe alphabet is refused, and "YWJj\n" that not even a trailing line
  // break is skipped.
  for (const char* bad : {"YW J", "Y=Jj", "Y===", "****", "YWJj\n", "YW-_"}) {
    try {
      base64Decode(bad);
      ADD_FAILURE() << bad;
    } catch (const ScriptError& e) {
      EXPECT_STREQ(e.what(), "Invalid Base64 character");
    }
  }
}
