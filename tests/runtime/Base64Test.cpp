#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/Base64.h"

using namespace platform;

TEST(Base64, EncodesWithPadding) {
  struct Row { const char* in; const char* out; };
  const Row rows[] = {{"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"abcd", "YWJjZA=="},
                      {"\xFF\xFE\xFD", "//79"}, {"\xFB\xEF", "++8="}};
  for (const Row& r : rows) {
    EXPECT_EQ(base64Encode(std::string_view(r.in)), r.out) << r.in;
    auto back = base64Decode(r.out);
    ASSERT_TRUE(back.has_value()) << r.out;
    EXPECT_EQ(std::string(back->begin(), back->end()), r.in) << r.out;
  }
}

TEST(Base64, EveryLengthAndByteRoundTrips) {
  std::vector<uint8_t> bytes;
  for (int n = 0; n < 300; ++n) {
    auto back = base64Decode(base64Encode(bytes));
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(*back, bytes) << n;
    bytes.push_back(static_cast<uint8_t>(n * 37 + 11));
  }
}

TEST(Base64, PaddingIsOptionalAndBadTextIsRefused) {
  EXPECT_EQ(base64Decode("YQ"), (std::vector<uint8_t>{'a'}));
  EXPECT_EQ(base64Decode("YWI"), (std::vector<uint8_t>{'a', 'b'}));
  for (const char* bad : {"Y", "YWJjZ", "YW J", "Y=Jj", "Y===", "****", "YWJj\n"}) {
    EXPECT_FALSE(base64Decode(bad).has_value()) << bad;
  }
}
