/*
 * Feeds JSON text to the parser and inspects the resulting value tree or the error thrown. The
 * accepted cases fix key order, the split between integers and floats, and text decoding. The
 * refused ones fix the reported position and the nesting limit.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/Json.h"

using namespace platform;

TEST(Json, ObjectsKeepKeyOrderAndNumbersKeepTheirKind) {
  // A number is an integer only if written without fraction or exponent and within 32 bits. So 2.0
  // and 1e2 are floats, and -2147483648 is still an integer while -2147483649 is not.
  Value v = parseJson(R"({"zeta": 1, "alpha": 2.0, "mid": {"y": [1, "two", true, null]},
                          "big": 3000000000, "neg": -2147483648, "under": -2147483649, "exp": 1e2})");
  ASSERT_TRUE(v.isMap());
  const ValueMap& m = *v.map();
  EXPECT_EQ(m.keys(), (std::vector<std::string>{"zeta", "alpha", "mid", "big", "neg", "under", "exp"}));
  EXPECT_TRUE(m.find("zeta")->isInt());
  EXPECT_TRUE(m.find("alpha")->isFloat());
  EXPECT_EQ(m.find("alpha")->floatValue(), 2.0);
  EXPECT_TRUE(m.find("big")->isFloat());
  EXPECT_EQ(m.find("big")->floatValue(), 3000000000.0);
  EXPECT_TRUE(m.find("neg")->isInt());
  EXPECT_EQ(m.find("neg")->intValue(), INT32_MIN);
  EXPECT_TRUE(m.find("under")->isFloat());
  EXPECT_TRUE(m.find("exp")->isFloat());
  EXPECT_EQ(m.find("mid")->toString(), "{y => [1,two,true,null]}");
}

TEST(Json, ScalarsAndText) {
  EXPECT_TRUE(parseJson("null").isNull());
  EXPECT_EQ(parseJson(" true ").boolValue(), true);
  // The escape for U+00E9 becomes its two UTF-8 bytes, C3 A9.
  EXPECT_EQ(parseJson("\"a\\u00e9\\n\"").text(), "a\xC3\xA9\n");
  EXPECT_EQ(parseJson("[]").list()->size(), 0u);
  // A repeated key keeps its first place and takes the later value.
  Value dup = parseJson(R"({"a":1,"b":2,"a":3})");
  EXPECT_EQ(dup.map()->keys(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(dup.map()->find("a")->intValue(), 3);
}

TEST(Json, ErrorsCarryLineAndColumn) {
  struct Row { std::string text; int line, column; };
  // Lines and columns count from 1. Input that ends early is reported one past its last character,
  // so "[1, 2" gives column 6. 1e400 is too large for a double and is reported at the number's
  // last digit.
  const Row rows[] = {
      {"{\"a\": 1,\n  \"b\" 2}", 2, 7},
      {"[1, 2", 1, 6},
      {"", 1, 1},
      {"{} x", 1, 4},
      {"\n\n  @", 3, 3},
      {"[1e400]", 1, 6},
  };
  for (const Row& r : rows) {
    try {
      parseJson(r.text);
      ADD_FAILURE() << "no error for " << r.text;
    } catch (const JsonError& e) {
      EXPECT_EQ(e.line(), r.line) << r.text << " -> " << e.what();
      EXPECT_EQ(e.column(), r.column) << r.text << " -> " << e.what();
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      EXPECT_EQ(std::string(e.what()).rfind("line " + std::to_string(r.line) + ", column ", 0), 0u) << e.what();
      EXPECT_EQ(e.reason().find("[json"), std::string::npos) << e.what();
      EXPECT_FALSE(e.reason().empty());
    }
  }
}

TEST(Json, DeepNestingIsRefusedNotCrashed) {
  std::string deep(100000, '[');
  try {
    parseJson(deep);
    FAIL();
  } catch (const JsonError& e) {
    EXPECT_EQ(e.line(), 1);
    // The error points at the first bracket beyond the limit; the text below, nested exactly to
    // the limit, must still parse.
    EXPECT_EQ(e.column(), kJsonMaxDepth + 1);
  }
  std::string ok = std::string(kJsonMaxDepth, '[') + std::string(kJsonMaxDepth, ']');
  EXPECT_TRUE(parseJson(ok).isList());
}
