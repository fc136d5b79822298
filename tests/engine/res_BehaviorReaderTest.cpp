// Behaviour definitions with their attribute defaults, and the conversion of attribute values by
// their type keyword: lists, maps nested in maps, exact keyword comparison, absent lists.
#include <gtest/gtest.h>

#include "engine/behavior/Behavior.h"
#include "engine/io/AttributeValues.h"
#include "engine/io/BehaviorReader.h"
#include "engine/io/mbs/Typedefs.h"
#include "mbs/io/MbsReader.h"
#include "res_Support.h"
#include "tools/mbswriter/MbsWriter.h"

using namespace kettrin;
using namespace kettrin::io::mbs;
using kettrin::io::AttributeValues;
using platform::Value;
using res_test::ResourceTest;

namespace {

// Checks two sources of behaviour data. The first test looks up definitions already loaded into
// the shared Data resources. The others write a single attribute record in memory, read it back
// and pass it to AttributeValues::readAttribute with a keyword of their choice. That lets one
// stored value be converted under several keywords and the results compared.
class BehaviorReaderTest : public ResourceTest {};

// One attribute record whose value is written by `fill`, read back from a reader.
struct Written {
  // Returned together with the attribute, so the reader stays alive as long as the record taken
  // from its root is in use.
  std::shared_ptr<MbsReader> reader;
  std::shared_ptr<MbsAttribute> attribute;
};

// `fill` gets the writer, the record and the address of the record's value field. A scalar can go
// through the record's setValue, while a list needs the address, because writeListValue takes the
// place to write to.
template <class Fill>
Written attribute(Fill fill) {
  auto w = MbsWriter::create(Typedefs::get());
  MbsAttribute a(w);
  a.allocateNew();
  a.setId(3);
  // The stored type is "list" for every record made here, yet the tests get a map by passing
  // "map": the keyword argument decides the conversion, not this field.
  a.setType("list");
  // The record's own address plus the offset of the value field gives the absolute position of the
  // value.
  fill(w, a, a.getAddress() + MbsAttribute::value->getAddress());
  w->setRoot(a);
  auto r = MbsReader::create(Typedefs::get(), false, true);
  r->readData(w->toBytes(), "attribute.mbs");
  return {r, r->getRoot().as<MbsAttribute>()};
}

}  // namespace

TEST_F(BehaviorReaderTest, DefinitionsWithTheirAttributeDefaults) {
  auto walking = Data::get()->behaviors->get(Ids::WALKING_BEHAVIOR);
  ASSERT_NE(walking, nullptr);
  EXPECT_EQ(walking->ID, Ids::WALKING_BEHAVIOR);
  EXPECT_EQ(walking->classname, "scripts.Design_100_100_Walking");
  EXPECT_EQ(walking->type, "actor");
  EXPECT_FALSE(walking->isEvent);
  EXPECT_TRUE(walking->enabled);
  EXPECT_TRUE(walking->drawable);
  // A definition held in the resources belongs to no running instance, so both links are null.
  EXPECT_EQ(walking->parent, nullptr);
  EXPECT_EQ(walking->engine, nullptr);
  const auto& attrs = walking->attributes;
  EXPECT_EQ(attrs.keys(), (std::vector<std::string>{"1", "2", "3"}));
  const auto& speed = **attrs.find("1");
  EXPECT_EQ(speed.fieldName, "_Speed");
  EXPECT_EQ(speed.fullName, "Speed");
  EXPECT_EQ(speed.type, "number");
  EXPECT_EQ(speed.value.floatValue(), 2.5);
  EXPECT_FALSE(speed.hidden);
  // The default sits in `value`; `realValue` stays null in the definition.
  EXPECT_TRUE(speed.realValue.isNull());
  const auto& names = **attrs.find("2");
  EXPECT_TRUE(names.hidden);
  EXPECT_EQ(names.value.toString(), "[x,2]");
  EXPECT_EQ((*attrs.find("3"))->value.map()->find("volume")->floatValue(), 0.5);

  // Every attribute of an event script is hidden, whatever its own flag says.
  auto events = Data::get()->behaviors->get(Ids::EVENTS_BEHAVIOR);
  EXPECT_TRUE(events->isEvent);
  EXPECT_TRUE((*events->attributes.find("1"))->hidden);

  // A behaviour without attributes has an empty map, so callers can ask for its size without a
  // special case.
  auto jumping = Data::get()->behaviors->get(Ids::JUMPING_BEHAVIOR);
  EXPECT_EQ(jumping->attributes.size(), 0u);
  EXPECT_TRUE(jumping->enabled);
}

TEST_F(BehaviorReaderTest, ValuesAreConvertedByTheExactTypeKeyword) {
  // A typed integer list is neither a dynamic list nor a list of map elements, so both keywords
  // give null.
  auto ints = attribute([](auto& w, MbsAttribute&, int32_t at) {
    MbsIntList l(w);
    l.allocateNew(2);
    l.writeInt(8);
    l.writeInt(9);
    w->writeListValue(at, &l);
  });
  EXPECT_TRUE(AttributeValues::readAttribute("list", *ints.attribute).isNull());
  EXPECT_TRUE(AttributeValues::readAttribute("map", *ints.attribute).isNull());
  // Another keyword leaves the value as read.
  EXPECT_EQ(AttributeValues::readAttribute("List", *ints.attribute).toString(), "[8,9]");

  // A null list pointer writes an absent list, which reads as null and not as an empty list.
  auto absent = attribute([](auto& w, MbsAttribute&, int32_t at) { w->writeListValue(at, nullptr); });
  EXPECT_TRUE(AttributeValues::readAttribute("list", *absent.attribute).isNull());

  // A scalar under "list" gives null, while under "int" the same 250 comes through as an integer.
  auto number = attribute([](auto&, MbsAttribute& a, int32_t) { a.setValue(MbsDynamic(int32_t{250})); });
  EXPECT_TRUE(AttributeValues::readAttribute("list", *number.attribute).isNull());
  Value kept = AttributeValues::readAttribute("int", *number.attribute);
  EXPECT_TRUE(kept.isInt());
  EXPECT_EQ(kept.intValue(), 250);
}

TEST_F(BehaviorReaderTest, MapsNestToAnyDepthAndTheLastKeyWins) {
  auto nested = attribute([](auto& w, MbsAttribute&, int32_t at) {
    auto inner = MbsMapElement::new_MbsMapElement_list(w);
    inner->allocateNew(1);
    // Each getNextObject call hands out the next element of the allocated list, so the calls must
    // not exceed the allocated count.
    MbsMapElement& deep = inner->getNextObject();
    deep.setKey("deep");
    deep.setValue(MbsDynamic(1.25));
    auto outer = MbsMapElement::new_MbsMapElement_list(w);
    outer->allocateNew(3);
    MbsMapElement& a = outer->getNextObject();
    a.setKey("a");
    a.setValue(MbsDynamic(3.5));
    MbsMapElement& b = outer->getNextObject();
    b.setKey("b");
    // The value of "b" is itself a list, so it is written at the element's value address, the same
    // way the outer list is attached to the attribute.
    w->writeListValue(b.getAddress() + MbsMapElement::value->getAddress(), inner.get());
    MbsMapElement& again = outer->getNextObject();
    again.setKey("a");
    again.setValue(MbsDynamic("later"));
    w->writeListValue(at, outer.get());
  });
  Value map = AttributeValues::readAttribute("map", *nested.attribute);
  ASSERT_TRUE(map.isMap());
  // Three elements yield two keys: the second "a" replaces 3.5 with "later".
  EXPECT_EQ(map.map()->keys(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(map.map()->find("a")->text(), "later");
  EXPECT_EQ(map.map()->find("b")->map()->find("deep")->floatValue(), 1.25);
  // A map value under a "list" keyword is no list.
  EXPECT_TRUE(AttributeValues::readAttribute("list", *nested.attribute).isNull());
}
