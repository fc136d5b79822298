/*
 * Builds files in memory with the writer, reads them back through record, list and dynamic views,
 * and compares the results. A typical test allocates records or lists, sets a root, takes the
 * bytes with toBytes and opens them; some patch an integer first or aim a view at an address by
 * hand. Views hold an address and, for lists, a cursor that element reads and writes advance, so
 * values must be read in the order they were written. Later tests cover refused writes, list
 * bounds and the agreement of getters with single reads.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MbsTestTypes.h"

using namespace mbstest;

namespace {

// A sample record with one of every field kind, written through the views and read back.
struct SampleFile {
  Bytes bytes;
  std::int32_t sample = 0, second = 0, circle = 0;
};

SampleFile writeSample() {
  SampleFile f;
  auto w = newWriter();
  TestSample s(w);
  // The view has no record of its own until this call gives it an address, so the setters come
  // after it.
  s.allocateNew();
  f.sample = s.getAddress();
  s.setFlag(true);
  s.setCount(-123456);
  s.setRatio(2.5);
  s.setLabel("label");
  s.setNote("note");
  s.getOrigin().setX(7);
  s.getOrigin().setY(-8);
  auto& pts = s.createPoints(3);
  for (int i = 0; i < 3; ++i) {
    // The list hands out one element view and moves it, so p must be filled before the next call.
    TestPoint& p = pts.getNextObject();
    p.setX(i);
    p.setY(10 * i);
  }
  auto& nums = s.createNumbers(4);
  for (std::int32_t n : {5, -6, 7, INT32_MIN}) nums.writeInt(n);

  // Allocated before it is stored, since extra and values refer to the record by its address.
  TestCircle c(w);
  c.allocateNew();
  f.circle = c.getAddress();
  c.setRadius(4);
  c.getPosition().setX(1);
  c.getPosition().setY(2);
  s.setExtra(c);

  auto& values = s.createValues(3);
  values.writeObject(MbsDynamic(std::int32_t{77}));
  values.writeObject(c);
  MbsIntList inner(w);
  inner.allocateNew(2);
  inner.writeInt(11);
  inner.writeInt(12);
  // Writes the list's value at the cursor without moving it; no step is needed here, as this is
  // the third and last element.
  w->writeListValue(values.elementAddress, &inner);

  // Not linked from the root; a test reaches it by setting a view to its address.
  TestSample other(w);
  other.allocateNew();
  f.second = other.getAddress();
  other.setCount(2);
  other.createPoints(1).getNextObject().setX(99);

  w->setRoot(s);
  f.bytes = w->toBytes();
  return f;
}

}  // namespace

TEST(MbsRecordViews, EveryFieldKindReadsBackThroughTheReader) {
  const SampleFile f = writeSample();
  for (bool eager : {true, false}) {
    auto r = open(f.bytes, eager);
    auto s = r->getRoot().as<TestSample>();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getAddress(), f.sample);
    EXPECT_TRUE(s->getFlag());
    EXPECT_EQ(s->getCount(), -123456);
    EXPECT_EQ(s->getRatio(), 2.5);
    EXPECT_EQ(s->getLabel(), "label");
    EXPECT_EQ(s->getNote(), "note");
    EXPECT_EQ(s->getOrigin().getX(), 7);
    EXPECT_EQ(s->getOrigin().getY(), -8);
    EXPECT_EQ(s->getOrigin().getAddress(), f.sample + TestSample::origin->getAddress());

    auto& pts = s->getPoints();
    ASSERT_EQ(pts.length(), 3);
    for (int i = 0; i < 3; ++i) {
      TestPoint& p = pts.getNextObject();
      EXPECT_EQ(p.getX(), i);
      EXPECT_EQ(p.getY(), 10 * i);
    }
    auto& nums = s->getNumbers();
    ASSERT_EQ(nums.length(), 4);
    for (std::int32_t n : {5, -6, 7, INT32_MIN}) EXPECT_EQ(nums.readInt(), n);

    auto extra = s->getExtra().as<TestCircle>();
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->getAddress(), f.circle);
    EXPECT_EQ(extra->getRadius(), 4);
    EXPECT_EQ(extra->getPosition().getY(), 2);

    auto& values = s->getValues();
    ASSERT_EQ(values.length(), 3);
    // Each readObject moves on by one value, so these checks depend on the order used in
    // writeSample.
    EXPECT_EQ(values.readObject().asInt(), 77);
    EXPECT_EQ(values.readObject().as<TestCircle>()->getRadius(), 4);
    auto ints = values.readObject().as<MbsIntList>();
    ASSERT_TRUE(ints) << "a dynamic element holding an integer list is an MbsIntList";
    ASSERT_EQ(ints->length(), 2);
    EXPECT_EQ(ints->readInt(), 11);
    EXPECT_EQ(ints->readInt(), 12);
  }
}

TEST(MbsRecordViews, SubViewsAreOwnedAndRepositionedNotRemade) {
  const SampleFile f = writeSample();
  auto r = open(f.bytes);
  TestSample s(r);
  s.setAddress(f.sample);

  auto& first = s.getPoints();
  // Moves the cursor two elements on, so the check below can see the getter set it back.
  first.getNextObject();
  first.getNextObject();
  auto& again = s.getPoints();
  EXPECT_EQ(&first, &again) << "a list getter returns its one owned view";
  // A block starts with a 4-byte length and a 4-byte element typecode, so the first element is at
  // offset 8.
  EXPECT_EQ(again.elementAddress, first.getAddress() + 8) << "and rewinds it";

  TestPoint& a = again.getNextObject();
  // The address has to be copied now, because the next getNextObject moves the view that a refers
  // to.
  const std::int32_t firstElement = a.getAddress();
  TestPoint& b = again.getNextObject();
  EXPECT_EQ(&a, &b) << "one element view for every element";
  EXPECT_EQ(b.getAddress(), firstElement + TestPoint::descriptor()->getSize());

  // Moving the record view shows the other record's list at the next getter call.
  s.setAddress(f.second);
  auto& moved = s.getPoints();
  EXPECT_EQ(&moved, &first);
  ASSERT_EQ(moved.length(), 1);
  EXPECT_EQ(moved.getNextObject().getX(), 99);

  TestPoint& o1 = s.getOrigin();
  TestPoint& o2 = s.getOrigin();
  EXPECT_EQ(&o1, &o2);
  EXPECT_EQ(o2.getAddress(), f.second + TestSample::origin->getAddress());

  // Dynamic getters make a new value every call.
  s.setAddress(f.sample);
  auto d1 = s.getExtra().asRecord();
  auto d2 = s.getExtra().asRecord();
  EXPECT_NE(d1.get(), d2.get());
  EXPECT_EQ(d1->getAddress(), d2->getAddress());
}

TEST(MbsLists, AddressZeroIsTheEmptyList) {
  auto w = newWriter();
  TestSample s(w);
  // Nothing is set afterwards, so the list fields stay 0, which stands for a list without a block.
  s.allocateNew();
  w->setRoot(s);
  auto r = open(w->toBytes());
  TestSample v(r);
  v.setAddress(s.getAddress());
  struct Case {
    const char* what;
    MbsListBase* list;
  };
  for (const Case& c : std::vector<Case>{
           {"record list", &v.getPoints()}, {"integer list", &v.getNumbers()}, {"dynamic list", &v.getValues()}}) {
    EXPECT_EQ(c.list->length(), 0) << c.what;
    EXPECT_EQ(c.list->getType(), nullptr) << c.what;
    EXPECT_EQ(c.list->elementSize, 0) << c.what;
    EXPECT_EQ(c.list->elementAddress, 0) << c.what;
  }
  EXPECT_EQ(errorOf([&] { v.getNumbers().getMbsType(); }), "Must override getMbsType in MbsObject subclasses");
}

TEST(MbsLists, TheStoredElementTypeDecidesTheElementSize) {
  // A list of circles stored where the record declares a list of points.
  auto w = newWriter();
  TestSample s(w);
  s.allocateNew();
  auto circles = TestCircle::new_TestCircle_list(w);
  circles->allocateNew(2);
  for (int i = 0; i < 2; ++i) {
    TestCircle& c = circles->getNextObject();
    c.getPosition().setX(100 + i);
    c.setRadius(static_cast<double>(i));
  }
  // Writes the block's address straight into the field, bypassing createPoints, which would make a
  // list of points.
  w->writeInt(s.getAddress() + TestSample::points->getAddress(), circles->getAddress());
  w->setRoot(s);
  auto r = open(w->toBytes());
  TestSample v(r);
  v.setAddress(s.getAddress());
  auto& list = v.getPoints();
  EXPECT_EQ(list.getType(), TestCircle::descriptor());
  // Taken from the typecode in the block; the declared TestPoint would give 8.
  EXPECT_EQ(list.elementSize, 12);
  TestPoint& p = list.getNextObject();
  EXPECT_EQ(p.getX(), 100) << "the declared element view reads the circle's first bytes";
  EXPECT_EQ(list.getNextObject().getX(), 101);
  // Third call on a list of two: 8 bytes of block header plus 2 * 12 bytes of elements.
  EXPECT_EQ(list.getNextObject().getAddress(), list.getAddress() + 8 + 24) << "no bound on the cursor";
}

TEST(MbsLists, ABlockThatDoesNotFitTheFileIsRefused) {
  auto w = newWriter();
  MbsIntList ints(w);
  ints.allocateNew(3);
  w->setRootList(&ints);
  const Bytes b = w->toBytes();
  // The root is a dynamic at offset 16 of the header: its typecode takes 4 bytes, so the block's
  // address is at 20.
  const std::int32_t block = intAt(b, 20);

  struct Case {
    const char* what;
    Bytes bytes;
    bool ok;
  };
  // The length is at block and the element typecode at block + 4. INT32_MAX elements of 4 bytes
  // exceed 32 bits, so a size computed in that width would wrap and could slip through a bounds
  // check. The test set has codes 0 to 13, so 99 names no type.
  const std::vector<Case> cases = {
      {"as written", b, true},
      {"length 0", patched(b, block, 0), true},
      {"length past the end", patched(b, block, 1 << 20), false},
      {"huge length", patched(b, block, INT32_MAX), false},
      {"negative length", patched(b, block, -1), false},
      {"block past the end", patched(b, 20, static_cast<std::int32_t>(b.size()) - 4), true},  // reads as empty
      {"unknown element typecode", patched(b, block + 4, 99), false},
      {"negative element typecode", patched(b, block + 4, -3), false},
  };
  for (const Case& c : cases) {
    std::string e;
    std::int32_t length = -1;
    // Opening is inside the try as well, so a refusal may come from open, getRoot or length.
    try {
      auto r = open(c.bytes, true, false, "lists.mbs");
      length = r->getRoot().asList()->length();
    } catch (const MbsError& err) {
      e = err.what();
      EXPECT_EQ(err.file(), "lists.mbs") << c.what;
    }
    if (c.ok) {
      EXPECT_EQ(e, "") << c.what;
      EXPECT_GE(length, 0) << c.what;
    } else {
      EXPECT_NE(e.find("lists.mbs"), std::string::npos) << c.what << ": " << e;
    }
  }
}

TEST(MbsDynamicValues, EveryKindRoundTripsThroughTheWriter) {
  auto w = newWriter();
  MbsDynamicList values(w);
  // Eight single values, then six lists.
  values.allocateNew(14);
  values.writeObject(MbsDynamic(true));
  values.writeObject(MbsDynamic(false));
  values.writeObject(MbsDynamic(std::int32_t{-5}));
  values.writeObject(MbsDynamic(0.75));
  values.writeObject(MbsDynamic("text"));
  values.writeObject(MbsDynamic(""));
  values.writeObject(MbsDynamic());
  TestPoint p(w);
  p.allocateNew();
  p.setX(3.5);
  values.writeObject(p);

  MbsBoolList bools(w);
  bools.allocateNew(2);
  bools.writeBool(true);
  bools.writeBool(false);
  MbsFloatList floats(w);
  floats.allocateNew(1);
  floats.writeFloat(-0.5);
  MbsStringList strings(w);
  strings.allocateNew(2);
  strings.writeString("a");
  strings.writeString("b");
  MbsDynamicList nested(w);
  nested.allocateNew(1);
  nested.writeObject(MbsDynamic(std::int32_t{9}));
  auto points = TestPoint::new_TestPoint_list(w);
  points->allocateNew(2);
  points->getNextObject().setY(1);
  points->getNextObject().setY(2);
  MbsIntList ints(w);
  ints.allocateNew(1);
  ints.writeInt(4);
  for (const MbsListBase* l :
       std::initializer_list<const MbsListBase*>{&bools, &floats, &strings, &nested, points.get(), &ints}) {
    w->writeListValue(values.elementAddress, l);
    // writeListValue leaves the list's cursor alone, so step over the 8 bytes of a dynamic by
    // hand.
    values.elementAddress += 8;
  }
  w->setRootList(&values);

  auto r = open(w->toBytes());
  auto root = r->getRoot().as<MbsDynamicList>();
  ASSERT_TRUE(root);
  ASSERT_EQ(root->length(), 14);
  EXPECT_EQ(root->readObject().asBool(), true);
  EXPECT_EQ(root->readObject().asBool(), false);
  MbsDynamic i = root->readObject();
  ASSERT_TRUE(i.isInt());
  EXPECT_EQ(i.asInt(), -5);
  MbsDynamic f = root->readObject();
  ASSERT_TRUE(f.isFloat()) << "a Float stays apart from an Int";
  EXPECT_EQ(f.asFloat(), 0.75);
  EXPECT_EQ(root->readObject().asString(), "text");
  EXPECT_EQ(root->readObject().asString(), "");
  EXPECT_TRUE(root->readObject().isNone());
  auto rp = root->readObject().as<TestPoint>();
  ASSERT_TRUE(rp);
  EXPECT_EQ(rp->getX(), 3.5);

  // The element typecode in each block picks the view class, which is why each list below is read
  // as a different one.
  auto rb = root->readObject().as<MbsBoolList>();
  ASSERT_TRUE(rb && rb->length() == 2);
  EXPECT_TRUE(rb->readBool());
  EXPECT_FALSE(rb->readBool());
  auto rf = root->readObject().as<MbsFloatList>();
  ASSERT_TRUE(rf && rf->length() == 1);
  EXPECT_EQ(rf->readFloat(), -0.5);
  auto rs = root->readObject().as<MbsStringList>();
  ASSERT_TRUE(rs && rs->length() == 2);
  EXPECT_EQ(rs->readString(), "a");
  EXPECT_EQ(rs->readString(), "b");
  auto rn = root->readObject().as<MbsDynamicList>();
  ASSERT_TRUE(rn && rn->length() == 1);
  EXPECT_EQ(rn->readObject().asInt(), 9);
  // A list of records comes back as the general MbsList; its element view is still a TestPoint
  // because the block names that type.
  auto rl = root->readObject().as<MbsList>();
  ASSERT_TRUE(rl && rl->length() == 2);
  EXPECT_EQ(rl->getType(), TestPoint::descriptor());
  auto& e1 = rl->getNextObject();
  EXPECT_TRUE(dynamic_cast<TestPoint*>(&e1));
  EXPECT_EQ(static_cast<TestPoint&>(e1).getY(), 1);
  EXPECT_EQ(static_cast<TestPoint&>(rl->getNextObject()).getY(), 2);
  auto ri = root->readObject().as<MbsIntList>();
  ASSERT_TRUE(ri && ri->length() == 1);
  EXPECT_EQ(ri->readInt(), 4);
}

TEST(MbsDynamicValues, PayloadsAndTypecodesReadAsTheFormatSays) {
  auto w = newWriter();
  const std::int32_t at = w->allocate(8);
  struct Case {
    const char* what;
    std::int32_t typecode;
    std::int32_t payload;
    std::string expected;  // kind:value, or the error
  };
  // Integers are stored high byte first, and a boolean takes its value from the first payload
  // byte: 0x01000000 starts with 01 and is true, 0x00FFFFFF starts with 00 and is false.
  // 0x3F800000 is 1.0 as an IEEE 754 single. A payload of 0 means none for a list but address 0
  // for a record. The set's codes end at 13, so 14 is the first that names no type.
  const std::vector<Case> cases = {
      {"boolean 01 00 00 00", 0, 0x01000000, "bool:1"},
      {"boolean 00 FF FF FF", 0, 0x00FFFFFF, "bool:0"},
      {"integer", 1, -2, "int:-2"},
      {"float", 2, 0x3F800000, "float:1"},
      {"list 0", 4, 0, "none"},
      {"dynamic", 5, 0, "Can't create an instance of type dynamic"},
      {"record at 0 is the header", 9, 0, "record:0"},
      {"unknown typecode", 14, 0, "names no type"},
      {"negative typecode", -1, 0, "names no type"},
  };
  for (const Case& c : cases) {
    w->writeInt(at, c.typecode);
    w->writeInt(at + 4, c.payload);
    auto r = open(w->toBytes());
    std::string got;
    try {
      MbsDynamic v = MbsDynamicHelper::readDynamic(r, at);
      if (v.isBool())
        got = "bool:" + std::to_string(v.asBool());
      else if (v.isInt())
        got = "int:" + std::to_string(v.asInt());
      else if (v.isFloat())
        got = "float:" + std::to_string(static_cast<int>(v.asFloat()));
      else if (v.isNone())
        got = "none";
      else if (v.isRecord())
        got = "record:" + std::to_string(v.asRecord()->getAddress());
    } catch (const MbsError& e) {
      got = e.what();
    }
    // Results with a colon, none and the Can't messages are compared in full; the remaining texts
    // are fragments of longer messages.
    if (c.expected.find(':') != std::string::npos || c.expected == "none" || c.expected.rfind("Can't", 0) == 0) {
      EXPECT_EQ(got, c.expected) << c.what;
    } else {
      EXPECT_NE(got.find(c.expected), std::string::npos) << c.what << ": " << got;
    }
  }

  // A list whose element typecode is LIST cannot make an element view.
  MbsIntList block(w);
  block.allocateNew(1);
  // Replaces the element typecode, the second integer of the block, with LIST's code 4.
  w->writeInt(block.getAddress() + 4, 4);
  w->writeListValue(at, &block);
  auto r = open(w->toBytes(), true, false, "lists.mbs");
  try {
    MbsDynamicHelper::readDynamic(r, at);
    ADD_FAILURE() << "nothing thrown";
  } catch (const MbsError& e) {
    EXPECT_STREQ(e.what(), "Can't create an instance of type list");
    EXPECT_EQ(e.file(), "lists.mbs") << "the text stays as it is; the file is named beside it";
  }
}

TEST(MbsDynamicValues, APoolLendsOneViewPerRecordTypeButListsStayNew) {
  auto w = newWriter();
  MbsDynamicList values(w);
  values.allocateNew(6);
  TestPoint p1(w), p2(w);
  p1.allocateNew();
  p1.setX(1);
  p2.allocateNew();
  p2.setX(2);
  TestCircle c(w);
  c.allocateNew();
  MbsIntList l(w);
  l.allocateNew(0);
  values.writeObject(p1);
  values.writeObject(p2);
  values.writeObject(c);
  w->writeListValue(values.elementAddress, &l);
  values.elementAddress += 8;
  w->writeListValue(values.elementAddress, &l);
  values.elementAddress += 8;
  values.writeObject(MbsDynamic(std::int32_t{3}));
  w->setRootList(&values);

  auto r = open(w->toBytes());
  auto list = r->getRoot().as<MbsDynamicList>();
  // The pool keeps record views between reads, so a view borrowed from it changes when the next
  // record of the same type is read.
  MbsObjectPool pool = MbsDynamicHelper::createObjectPool();
  auto a = list->readObjectUsingPool(pool).as<TestPoint>();
  // Has to be checked before the next read, which moves this view on to p2.
  EXPECT_EQ(a->getX(), 1);
  auto b = list->readObjectUsingPool(pool).as<TestPoint>();
  EXPECT_EQ(a.get(), b.get()) << "the same view, moved";
  EXPECT_EQ(a->getX(), 2);
  EXPECT_EQ(a->getAddress(), p2.getAddress());
  auto circle = list->readObjectUsingPool(pool).as<TestCircle>();
  ASSERT_TRUE(circle);
  // One entry each for TestPoint and TestCircle; the second point reused the first entry.
  EXPECT_EQ(pool.size(), 2u);
  auto l1 = list->readObjectUsingPool(pool).asList();
  auto l2 = list->readObjectUsingPool(pool).asList();
  EXPECT_NE(l1.get(), l2.get());
  EXPECT_EQ(list->readObjectUsingPool(pool).asInt(), 3);
  EXPECT_EQ(pool.size(), 2u);
}

TEST(MbsWriterFiles, TheWriterRefusesWhatNoReaderCouldRead) {
  auto w = newWriter();
  ComposedType stray("Stray");
  // The set's getTypecode gives 0 for a stray type, which is the code of a boolean, so the writer
  // has to refuse the type and name it.
  EXPECT_NE(errorOf([&] { w->writeTypecode(24, &stray); }).find("Stray"), std::string::npos);
  // A new writer holds the 24-byte header, and four bytes from 22 would run to 25.
  EXPECT_NE(errorOf([&] { w->writeInt(22, 1); }).find("outside"), std::string::npos);
  EXPECT_NE(errorOf([&] { w->writeInt(-1, 1); }).find("outside"), std::string::npos);
  EXPECT_NE(errorOf([&] { w->allocate(-1); }), "<nothing thrown>");
  MbsIntList l(w);
  EXPECT_NE(errorOf([&] { l.allocateNew(-1); }), "<nothing thrown>");
  // Taking the file twice gives the same bytes; strings are shared by text.
  EXPECT_EQ(w->addString("x"), 0);
  EXPECT_EQ(w->addString("y"), 1);
  EXPECT_EQ(w->addString("x"), 0);
  EXPECT_EQ(w->toBytes(), w->toBytes());
  const Bytes b = w->toBytes();
  // Header fields in order: version, type table hash, type table pointer and string table pointer.
  // The string table follows directly at 24, so the refused allocations above took no room, and it
  // starts with the count of 2 for x and y.
  EXPECT_EQ(intAt(b, 0), 1);
  EXPECT_EQ(intAt(b, 4), 0x576A7678);
  EXPECT_EQ(intAt(b, 8), 0);
  EXPECT_EQ(intAt(b, 12), 24);
  EXPECT_EQ(intAt(b, 24), 2);
}

// One element too many in a list is refused, whatever the list's kind, and leaves the block
// after it as it was.
TEST(MbsWriterFiles, AWritePastTheEndOfAListIsRefused) {
  auto w = newWriter();
  MbsDynamicList values(w);
  values.allocateNew(2);
  MbsIntList after(w);
  // Allocated right after values, so a third write of 8 bytes would land on this block's length
  // and element typecode.
  const std::int32_t afterAddress = after.allocateNew(1);
  after.writeInt(77);
  values.writeObject(MbsDynamic(std::int32_t{1}));
  values.writeObject(MbsDynamic(std::int32_t{2}));
  const std::string e = errorOf([&] { values.writeObject(MbsDynamic(std::int32_t{3})); });
  EXPECT_NE(e.find("past the end of a list"), std::string::npos) << e;
  EXPECT_NE(e.find("2 elements"), std::string::npos) << e;
  EXPECT_EQ(w->readInt(afterAddress), 1) << "the next block's length";
  EXPECT_EQ(w->readInt(afterAddress + 8), 77);
  TestPoint p(w);
  p.allocateNew();
  // The refused write left the cursor at the end, so a record is refused there too.
  EXPECT_NE(errorOf([&] { values.writeObject(p); }).find("past the end"), std::string::npos);
  EXPECT_NE(errorOf([&] { after.writeInt(5); }).find("past the end"), std::string::npos);
  MbsBoolList bools(w);
  bools.allocateNew(0);
  EXPECT_NE(errorOf([&] { bools.writeBool(true); }).find("past the end"), std::string::npos);
  MbsFloatList floats(w);
  floats.allocateNew(1);
  floats.writeFloat(1);
  EXPECT_NE(errorOf([&] { floats.writeFloat(2); }).find("past the end"), std::string::npos);
  MbsStringList strings(w);
  strings.allocateNew(1);
  strings.writeString("a");
  EXPECT_NE(errorOf([&] { strings.writeString("b"); }).find("past the end"), std::string::npos);
}

// A run of integers read at once equals the same values read one by one, whatever its length
// and wherever it lies: inside the file, across its end, wrapping past address 0, or spaced
// other than 4 bytes apart.
TEST(MbsLists, IntRunsReadAtOnceEqualValueByValueReads) {
  auto w = newWriter();
  MbsIntList ints(w);
  ints.allocateNew(13);
  // Multiples of 0x01020304 have four different bytes here, so a wrong byte order or offset shows;
  // the largest, times 13, still fits in 32 bits. Element 5 covers the sign bit.
  for (std::int32_t i = 0; i < 13; ++i) ints.writeInt(i == 5 ? INT32_MIN : 0x01020304 * (i + 1));
  w->setRootList(&ints);
  const Bytes b = w->toBytes();
  const auto end = static_cast<std::int32_t>(b.size());
  auto r = open(b);

  struct Case {
    const char* what;
    std::int32_t address, stride, n;
  };
  std::vector<Case> cases;
  // Takes each length from 0 to 13, so runs that are not a multiple of some batch size are covered
  // too.
  for (std::int32_t n = 0; n <= 13; ++n) cases.push_back({"inside the block", ints.getAddress() + 8, 4, n});
  cases.push_back({"at an odd offset", ints.getAddress() + 9, 4, 9});
  // Starts 10 bytes before the end: two whole integers, one split after 2 bytes, then three past
  // the file.
  cases.push_back({"across the end of the file", end - 10, 4, 6});
  cases.push_back({"wholly past the end", end + 4, 4, 5});
  // Addresses -8, -4, 0, 4 and 8, so the run passes from the top of the address range into the
  // header.
  cases.push_back({"wrapping past address 0", -8, 4, 5});
  cases.push_back({"every other value", ints.getAddress() + 8, 8, 6});
  for (const Case& c : cases) {
    // One extra slot holds a marker that must survive; it also gives data() an element to point at
    // when n is 0.
    std::vector<std::int32_t> run(static_cast<std::size_t>(c.n) + 1, 0x5A5A5A5A);
    r->getInts(c.address, c.stride, c.n, run.data());
    for (std::int32_t i = 0; i < c.n; ++i)
      EXPECT_EQ(run[static_cast<std::size_t>(i)], r->readInt(mbsAddress(c.address, i * c.stride)))
          << c.what << ", n " << c.n << ", value " << i;
    EXPECT_EQ(run.back(), 0x5A5A5A5A) << c.what << ": nothing written past the run";
  }

  auto list = r->getRoot().as<MbsIntList>();
  ASSERT_TRUE(list);
  std::vector<std::int32_t> all(13);
  list->readInts(all.data(), 13);
  EXPECT_EQ(all[5], INT32_MIN);
  EXPECT_EQ(all[12], 0x01020304 * 13);
  EXPECT_EQ(list->elementAddress, ints.getAddress() + 8 + 13 * 4) << "the cursor moves past the run";
}

// Records without fields take no room, so the file's size cannot bound their list by bytes: a
// list of them is refused when it claims more elements than the file has bytes.
TEST(MbsLists, ListsOfEmptyRecordsAreBoundedByTheFileSize) {
  auto w = newWriter();
  MbsRecordList<TestShape> shapes(w);
  shapes.allocateNew(2);
  w->setRootList(&shapes);
  const Bytes b = w->toBytes();
  const auto size = static_cast<std::int32_t>(b.size());
  ASSERT_EQ(TestShape::descriptor()->getSize(), 0);

  // size is the last accepted length and size + 1 the first refused one; patching replaces bytes
  // in place, so the limit stays the same.
  for (std::int32_t length : {2, size, size + 1, INT32_MAX}) {
    const Bytes file = patched(b, shapes.getAddress(), length);
    auto r = open(file, true, false, "shapes.mbs");
    if (length <= size) {
      EXPECT_EQ(r->getRoot().asList()->length(), length);
    } else {
      EXPECT_NE(errorOf([&] { r->getRoot(); }).find("does not lie inside the file"), std::string::npos) << length;
    }
  }
}

namespace {

// A value, or the error that reading it raised, as text.
template <class F>
std::string outcome(F&& read) {
  // Turning errors into text lets two reads be compared even when both fail, and they must then
  // fail with the same message.
  try {
    return read();
  } catch (const std::exception& e) {
    return std::string("error: ") + e.what();
  }
}

// Lists and records are described by address, because separate reads make separate views and their
// pointers would differ. The last line takes what is left after the other kinds, so it relies on
// the value being a record.
std::string describe(const MbsDynamic& v) {
  if (v.isNone()) return "none";
  if (v.isBool()) return v.asBool() ? "true" : "false";
  if (v.isInt()) return "int " + std::to_string(v.asInt());
  if (v.isFloat()) return "float " + std::to_string(v.asFloat());
  if (v.isString()) return "string " + std::string(v.asString());
  if (v.isList()) return "list at " + std::to_string(v.asList()->getAddress());
  return "record at " + std::to_string(v.asRecord()->getAddress());
}

// Moves a declared field to another offset for the life of the guard.
struct MovedField {
  MbsField* field;
  std::int32_t before;
  // The old offset is saved in the initializer list, before the body changes it. The field belongs
  // to the shared descriptor, so without the destructor later cases and tests would see the moved
  // layout.
  MovedField(MbsField* f, std::int32_t offset) : field(f), before(f->getAddress()) { f->setAddress(offset); }
  ~MovedField() { field->setAddress(before); }
};

}  // namespace

// A record view's getters read what the reader's single reads give at the same addresses,
// wherever the record lies: inside the file, across its end, past it, wrapping past address 0,
// or with a field moved anywhere (as a stored type table may move it).
TEST(MbsRecordViews, GettersAgreeWithSingleReadsWhereverTheRecordLies) {
  const SampleFile f = writeSample();
  const auto end = static_cast<std::int32_t>(f.bytes.size());
  const std::int32_t size = TestSample::descriptor()->getSize();
  struct Place {
    const char* what;
    std::int32_t address;
    MbsField* moved;
    std::int32_t offset;
  };
  // The sample takes 45 bytes and note starts at 41, so a record at end - 43 keeps two of note's
  // four bytes in the file. From address -20, offset 20 falls on address 0. The label's offset of
  // 12 - sample puts it on address 12, the header's string table pointer, which is then read as a
  // string reference. The extra value at end - 5 keeps its typecode and one payload byte inside
  // the file. An offset of -1 is the highest when taken as unsigned.
  const std::vector<Place> places = {
      {"the record itself", f.sample, nullptr, 0},
      {"the second record", f.second, nullptr, 0},
      {"ending one byte past the file", end - size + 1, nullptr, 0},
      {"its note half past the end", end - TestSample::note->getAddress() - 2, nullptr, 0},
      {"starting at the last byte", end - 1, nullptr, 0},
      {"starting at the end", end, nullptr, 0},
      {"wrapping past address 0", -20, nullptr, 0},
      {"the count moved past the end", f.sample, TestSample::count, end},
      {"the count moved before the record", f.sample, TestSample::count, -4},
      {"the count moved to the highest offset", f.sample, TestSample::count, -1},
      {"the label moved onto the header", f.sample, TestSample::label, -f.sample + 12},
      {"the extra value moved across the end", f.sample, TestSample::extra, end - f.sample - 5},
      {"the flag moved far out", f.sample, TestSample::flag, INT32_MAX},
  };
  for (bool eager : {true, false}) {
    // Opened while the fields stand at their declared offsets; each move comes later and ends with
    // its loop pass.
    auto r = open(f.bytes, eager);
    // One view serves all the places, so anything it wrongly kept from the previous address would
    // show up as a difference.
    TestSample v(r);
    for (const Place& p : places) {
      SCOPED_TRACE(std::string(p.what) + (eager ? ", eager" : ", lazy"));
      std::optional<MovedField> moved;
      if (p.moved) moved.emplace(p.moved, p.offset);
      v.setAddress(p.address);
      // Looks the offset up on each call, so it follows a moved field just as the getter must.
      auto at = [&](const MbsField* field) { return mbsAddress(p.address, field->getAddress()); };
      EXPECT_EQ(v.getFlag(), r->readBool(at(TestSample::flag)));
      EXPECT_EQ(v.getCount(), r->readInt(at(TestSample::count)));
      EXPECT_EQ(v.getRatio(), r->readFloat(at(TestSample::ratio)));
      // A misplaced label or extra value may be unreadable, so both sides go through outcome; an
      // exception from the plain reads above would fail the test.
      EXPECT_EQ(outcome([&] { return std::string(v.getLabel()); }),
                outcome([&] { return std::string(r->readString(at(TestSample::label))); }));
      EXPECT_EQ(outcome([&] { return describe(v.getExtra()); }),
                outcome([&] { return describe(MbsDynamicHelper::readThrough(r, at(TestSample::extra))); }));
      EXPECT_EQ(outcome([&] { return std::to_string(v.getNumbers().length()); }),
                outcome([&] {
                  MbsIntList through(r);
                  through.setAddressThrough(r->readInt(at(TestSample::numbers)));
                  return std::to_string(through.length());
                }));
      // Two offsets add up here: origin within the sample, then x within the point.
      EXPECT_EQ(v.getOrigin().getX(), r->readFloat(mbsAddress(at(TestSample::origin), TestPoint::x->getAddress())));
    }
  }
}
