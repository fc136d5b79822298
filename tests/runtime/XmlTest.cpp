/*
 * Checks the XML reader on small literal documents: lookup, joined text, element lifetime and
 * error positions. The lookups start from firstElement and walk down; a missing element or
 * attribute gives an empty result, so calls can be chained unchecked.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Xml.h"

using namespace platform;

namespace {

// The kerning element between the two chars makes children("char") give 2 but children() 3.
const char* kFont = R"(<?xml version="1.0"?>
<!-- a bitmap font -->
<font>
  <info face="Mono" size="8"/>
  <pages><page id="0" file="mono.png"/></pages>
  <chars count="2">
    <char id="65" x="0"/>
    <kerning first="1"/>
    <char id="66" x="6"/>
  </chars>
</font>)";

}  // namespace

TEST(Xml, ElementsChildrenAndAttributes) {
  Xml doc = Xml::parse(kFont);
  XmlElement font = doc.firstElement();
  ASSERT_TRUE(font);
  EXPECT_EQ(font.name(), "font");
  EXPECT_EQ(font.firstChild("info").attribute("face"), "Mono");
  EXPECT_FALSE(font.firstChild("info").attribute("bold").has_value());
  EXPECT_EQ(font.firstChild("info").attribute("size"), "8");
  auto chars = font.firstChild("chars").children("char");
  ASSERT_EQ(chars.size(), 2u);
  EXPECT_EQ(chars[0].attribute("id"), "65");
  EXPECT_EQ(chars[1].attribute("id"), "66");
  EXPECT_EQ(font.firstChild("chars").children().size(), 3u);
  // Missing elements are empty, never a crash.
  XmlElement none = font.firstChild("nothing");
  EXPECT_FALSE(none);
  EXPECT_TRUE(none.children("x").empty());
  EXPECT_FALSE(none.attribute("x").has_value());
  EXPECT_EQ(none.text(), "");
}

TEST(Xml, TextJoinsTextAndCdata) {
  // The entity is decoded, the CDATA kept as written, and the text inside the nested element left
  // out.
  Xml doc = Xml::parse("<shader><vertex>a &lt; b <![CDATA[x < y && z]]> end<i>skip</i></vertex><fragment/></shader>");
  XmlElement root = doc.firstElement();
  EXPECT_EQ(root.firstChild("vertex").text(), "a < b x < y && z end");
  EXPECT_EQ(root.firstChild("fragment").text(), "");
}

TEST(Xml, ElementsOutliveTheDocumentObject) {
  XmlElement kept;
  {
    Xml doc = Xml::parse("<a><b v=\"1\"/></a>");
    kept = doc.firstElement().firstChild("b");
  }
  // The document object is gone by now, so the element alone must keep its data alive.
  EXPECT_EQ(kept.attribute("v"), "1");
}

TEST(Xml, ErrorsCarryLineAndColumn) {
  try {
    Xml::parse("<a>\n  <b></c>\n</a>");
    FAIL();
  } catch (const XmlError& e) {
    // Lines count from 1: the mismatched closing tag follows the first newline.
    EXPECT_EQ(e.line(), 2);
    EXPECT_GT(e.column(), 1);
    // rfind from position 0 can match only at the start, making this a prefix test.
    EXPECT_EQ(std::string(e.what()).rfind("line 2, column ", 0), 0u) << e.what();
  }
  EXPECT_THROW(Xml::parse("<a>"), XmlError);
  EXPECT_THROW(Xml::parse(""), XmlError);
}
