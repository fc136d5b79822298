/*
 * Checks how record types are laid out, created and numbered. Field offsets are compared with
 * tables worked out by hand, where a child begins at its parent's size and nothing is aligned.
 * Descriptors are compared by pointer, and a type's position in a typedef set is its typecode. The
 * set tests use one set without additions and one with a repeated descriptor next to the shared
 * test set.
 */
#include <gtest/gtest.h>

#include "MbsTestTypes.h"
#include "mbs/core/header/MbsFieldInfo.h"
#include "mbs/core/header/MbsHeader.h"
#include "mbs/core/header/MbsTypeInfo.h"

using namespace mbstest;

namespace {

// One byte followed by four puts b at offset 1 and makes the size 5; padding would give 4 and 8.
#define TEST_PACKED_FIELDS(F) \
  F(Bool, a, A)               \
  F(Int, b, B)
class TestPacked : public MbsObject {
  KMBS_RECORD(TestPacked, MBS_PACKED, TEST_PACKED_FIELDS)
};

// The size is still the inherited 5, while the type's own field list is empty.
#define TEST_BARE_CHILD_FIELDS(F)
class TestBareChild : public TestPacked {
  KMBS_CHILD_RECORD(TestBareChild, MBS_BARE_CHILD, TestPacked, TEST_BARE_CHILD_FIELDS)
};

// Overrides neither addTypes nor getHash, so it shows the base class's results: the nine basic
// types and hash 0.
class EmptySet : public MbsTypedefSet {};

// TestPoint lands at positions 9 and 11, with TestShape at 10 between them.
class TwiceSet : public MbsTypedefSet {
 protected:
  void addTypes() override {
    add(TestPoint::descriptor());
    add(TestShape::descriptor());
    add(TestPoint::descriptor());
  }
};

// Expected layout of one type: offsets lists the fields it declares itself, in order, while size
// includes the parent's bytes.
struct Layout {
  const char* what;
  const ComposedType* type;
  std::vector<std::pair<const MbsField*, std::int32_t>> offsets;
  std::int32_t size;
};

}  // namespace

TEST(MbsTypes, PrimitivesAndTheirTextForms) {
  struct Case {
    const MbsType* type;
    const char* name;
    std::int32_t size;
  };
  for (const Case& c : std::vector<Case>{{MbsTypes::BOOLEAN, "boolean", 1},
                                         {MbsTypes::INTEGER, "integer", 4},
                                         {MbsTypes::FLOAT, "float", 4},
                                         {MbsTypes::STRING, "string", 4},
                                         {MbsTypes::LIST, "list", 4},
                                         {MbsTypes::DYNAMIC, "dynamic", 8}}) {
    EXPECT_EQ(c.type->getName(), c.name);
    EXPECT_EQ(c.type->getSize(), c.size) << c.name;
    EXPECT_EQ(c.type->toString(), std::string("MbsType [name=") + c.name + "]");
    // A basic type has a size but no class to make, so createInstance names it in the error.
    EXPECT_EQ(errorOf([&] { c.type->createInstance(newWriter()); }),
              std::string("Can't create an instance of type ") + c.name);
  }
  EXPECT_EQ(TestCircle::descriptor()->toString(), "MbsType [name=TestCircle]");
}

TEST(MbsTypes, FieldsArePackedInDeclarationOrderAfterTheParent) {
  // The table below reads static field pointers such as TestRing::holes, so the types are set up
  // before it is built.
  TestRing::initializeType();
  TestBareChild::initializeType();
  TestSample::initializeType();
  // Offsets are running sums of the sizes. In the sample, flag takes 1 byte and count, ratio and
  // label 4 each, so extra starts at 13; a dynamic takes 8, so points starts at 21. An embedded
  // record takes its full size: origin at 33 plus 8 puts note at 41.
  const std::vector<Layout> layouts = {
      {"BOOLEAN then INTEGER", TestPacked::descriptor(), {{TestPacked::a, 0}, {TestPacked::b, 1}}, 5},
      {"no parent, no fields", TestShape::descriptor(), {}, 0},
      {"child of an empty parent, embedded record first",
       TestCircle::descriptor(),
       {{TestCircle::position, 0}, {TestCircle::radius, 8}},
       12},
      {"grandchild", TestRing::descriptor(), {{TestRing::holes, 12}}, 16},
      {"inherits, declares nothing", TestBareChild::descriptor(), {}, 5},
      {"every kind",
       TestSample::descriptor(),
       {{TestSample::flag, 0},
        {TestSample::count, 1},
        {TestSample::ratio, 5},
        {TestSample::label, 9},
        {TestSample::extra, 13},
        {TestSample::points, 21},
        {TestSample::numbers, 25},
        {TestSample::values, 29},
        {TestSample::origin, 33},
        {TestSample::note, 41}},
       45},
      {"header",
       MbsHeader::descriptor(),
       {{MbsHeader::version, 0},
        {MbsHeader::typeTableHash, 4},
        {MbsHeader::typeTablePointer, 8},
        {MbsHeader::stringTablePointer, 12},
        {MbsHeader::root, 16}},
       24},
      {"type info",
       MbsTypeInfo::descriptor(),
       {{MbsTypeInfo::name, 0}, {MbsTypeInfo::parent, 4}, {MbsTypeInfo::fieldsPointer, 8}, {MbsTypeInfo::size, 12}},
       16},
      {"field info",
       MbsFieldInfo::descriptor(),
       {{MbsFieldInfo::name, 0}, {MbsFieldInfo::type, 4}, {MbsFieldInfo::fieldAddress, 8}},
       12},
  };
  for (const Layout& l : layouts) {
    EXPECT_EQ(l.type->getSize(), l.size) << l.what;
    // Stops here on a mismatch, because the loop below indexes getFields with the expected count.
    ASSERT_EQ(l.type->getFields().size(), l.offsets.size()) << l.what << ": own fields only";
    for (std::size_t i = 0; i < l.offsets.size(); ++i) {
      EXPECT_EQ(l.type->getFields()[i].get(), l.offsets[i].first) << l.what;
      EXPECT_EQ(l.offsets[i].first->getAddress(), l.offsets[i].second)
          << l.what << " " << l.offsets[i].first->getName();
    }
  }
  EXPECT_EQ(TestRing::descriptor()->getParent(), TestCircle::descriptor());
  EXPECT_EQ(TestCircle::descriptor()->getParent(), TestShape::descriptor());
  EXPECT_EQ(TestShape::descriptor()->getParent(), nullptr);
  EXPECT_EQ(TestCircle::position->getType(), TestPoint::descriptor());
  // The element type is not part of the field's type; the stored block names its elements.
  EXPECT_EQ(TestSample::points->getType(), MbsTypes::LIST);
  EXPECT_EQ(TestSample::extra->getType(), MbsTypes::DYNAMIC);
  EXPECT_EQ(TestSample::count->getName(), "count");
}

TEST(MbsTypes, InitializingTwiceKeepsTheSameDescriptorsAndInstantiatorMakesTheClass) {
  const ComposedType* t = TestCircle::descriptor();
  const MbsField* r = TestCircle::radius;
  TestCircle::initializeType();
  TestShape::initializeType();
  EXPECT_EQ(TestCircle::MBS_CIRCLE, t);
  EXPECT_EQ(TestCircle::radius, r);
  // A second run that added the fields again would give 4.
  EXPECT_EQ(t->getFields().size(), 2u);

  auto w = newWriter();
  // No record is allocated here, so the view stands at address 0.
  auto view = t->createInstance(w);
  ASSERT_TRUE(dynamic_cast<TestCircle*>(view.get()));
  EXPECT_EQ(view->getAddress(), 0);
  EXPECT_EQ(view->getMbsType(), t);
  auto list = t->createList(w);
  EXPECT_EQ(list->getType(), t);
  // 8 bytes of position plus 4 of radius, known from the type before a block is allocated.
  EXPECT_EQ(list->elementSize, 12);
  EXPECT_TRUE(dynamic_cast<TestCircle*>(&list->getElementView()));
  auto made = TestCircle::new_TestCircle_list(w);
  EXPECT_EQ(made->getType(), t);

  ComposedType bare("Bare");
  EXPECT_EQ(errorOf([&] { bare.createInstance(w); }), "Can't create an instance of type Bare");
  EXPECT_EQ(errorOf([&] { MbsObject(w).getMbsType(); }), "Must override getMbsType in MbsObject subclasses");
}

TEST(MbsTypedefSets, BasicTypesComeFirstInEverySet) {
  EmptySet empty;
  TwiceSet twice;
  const auto& basic = MbsTypedefSet::basicTypes();
  ASSERT_EQ(basic.size(), 9u);
  const std::vector<const MbsType*> nine = {
      MbsTypes::BOOLEAN, MbsTypes::INTEGER,       MbsTypes::FLOAT,           MbsTypes::STRING,          MbsTypes::LIST,
      MbsTypes::DYNAMIC, MbsHeader::descriptor(), MbsTypeInfo::descriptor(), MbsFieldInfo::descriptor()};
  EXPECT_EQ(basic, nine);
  EXPECT_EQ(empty.getTypes(), nine);
  EXPECT_EQ(empty.getHash(), 0);
  EXPECT_EQ(testSet()->getTypes().size(), 14u);
  // 9 plus 3: the repeated descriptor keeps a place of its own.
  EXPECT_EQ(twice.getTypes().size(), 12u);
  EXPECT_EQ(MbsTypedefSet::basicTypes().size(), 9u) << "building sets leaves the basic list alone";

  for (std::int32_t i = 0; i < 9; ++i) EXPECT_EQ(empty.getTypecode(nine[static_cast<std::size_t>(i)]), i);
  EXPECT_EQ(empty.getType(6), MbsHeader::descriptor());
  EXPECT_EQ(testSet()->getType(6), MbsHeader::descriptor());
  EXPECT_EQ(testSet()->getType(11), TestCircle::descriptor());
  EXPECT_EQ(testSet()->getTypecode(TestSample::descriptor()), 13);
  EXPECT_EQ(testSet()->getHash(), 0x576A7678);

  struct Missing {
    std::int32_t code;
  };
  // Codes below zero and past the last position both give null, so the lookup has to check both
  // ends.
  for (std::int32_t code : {-1, 9, 1 << 30, INT32_MIN}) EXPECT_EQ(empty.getType(code), nullptr) << code;
  EXPECT_EQ(testSet()->getType(14), nullptr);
  // 0 is also BOOLEAN's typecode, so the number alone does not tell a missing type from a boolean.
  EXPECT_EQ(empty.getTypecode(TestPoint::descriptor()), 0) << "a type outside the set";
  ComposedType stray("Stray");
  EXPECT_EQ(testSet()->getTypecode(&stray), 0);

  // A descriptor listed twice is found at both positions; its typecode is the later one.
  EXPECT_EQ(twice.getType(9), TestPoint::descriptor());
  EXPECT_EQ(twice.getType(11), TestPoint::descriptor());
  EXPECT_EQ(twice.getTypecode(TestPoint::descriptor()), 11);
  EXPECT_EQ(twice.getTypecode(TestShape::descriptor()), 10);
}
