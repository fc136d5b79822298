/*
 * Declares records whose layouts cover an empty parent, an embedded record and unaligned integers,
 * and the helpers that carry them through a round trip. A test takes a writer from newWriter,
 * fills records and calls toBytes; it may alter the result with patched before handing it to open.
 * Writer and reader get the same TestSet, so the typecodes written are those looked up on reading.
 */
#pragma once
// Record types and a typedef set for the format's tests: every field kind, a parent chain and an
// embedded record, with the engine's type-table hash.
#include <cstdint>
#include <memory>
#include <vector>

#include "mbs/core/MbsBoolList.h"
#include "mbs/core/MbsError.h"
#include "mbs/core/MbsFloatList.h"
#include "mbs/core/MbsRecord.h"
#include "mbs/core/MbsStringList.h"
#include "mbs/core/MbsTypedefSet.h"
#include "mbs/io/MbsReader.h"
#include "tools/mbswriter/MbsWriter.h"

namespace mbstest {

using namespace kettrin::io::mbs;
using Bytes = std::vector<std::uint8_t>;

#define TEST_POINT_FIELDS(F) \
  F(Float, x, X)             \
  F(Float, y, Y)
class TestPoint : public MbsObject {
  KMBS_RECORD(TestPoint, MBS_POINT, TEST_POINT_FIELDS)
};

// No fields, so its size is 0: a child of it starts at offset 0, and a list of it has no element
// bytes.
#define TEST_SHAPE_FIELDS(F)
class TestShape : public MbsObject {
  KMBS_RECORD(TestShape, MBS_SHAPE, TEST_SHAPE_FIELDS)
};

#define TEST_CIRCLE_FIELDS(F)             \
  F(Embed, position, Position, TestPoint) \
  F(Float, radius, Radius)
class TestCircle : public TestShape {
  KMBS_CHILD_RECORD(TestCircle, MBS_CIRCLE, TestShape, TEST_CIRCLE_FIELDS)
};

#define TEST_RING_FIELDS(F) F(Int, holes, Holes)
class TestRing : public TestCircle {
  KMBS_CHILD_RECORD(TestRing, MBS_RING, TestCircle, TEST_RING_FIELDS)
};

// Every field kind, in an order that puts integers at odd offsets.
#define TEST_SAMPLE_FIELDS(F)         \
  F(Bool, flag, Flag)                 \
  F(Int, count, Count)                \
  F(Float, ratio, Ratio)              \
  F(String, label, Label)             \
  F(Dynamic, extra, Extra)            \
  F(List, points, Points, TestPoint)  \
  F(IntList, numbers, Numbers)        \
  F(DynamicList, values, Values)      \
  F(Embed, origin, Origin, TestPoint) \
  F(String, note, Note)
class TestSample : public MbsObject {
  KMBS_RECORD(TestSample, MBS_SAMPLE, TEST_SAMPLE_FIELDS)
};

class TestSet : public MbsTypedefSet {
 public:
  static constexpr std::int32_t HASH = 0x576A7678;
  std::int32_t getHash() const override { return HASH; }

 protected:
  // Order is part of the format: the nine basic types hold typecodes 0 to 8, so the first add gets
  // 9, and reordering or inserting a line changes codes that tests write by hand.
  void addTypes() override {
    add(TestPoint::descriptor());   // 9
    add(TestShape::descriptor());   // 10
    add(TestCircle::descriptor());  // 11
    add(TestRing::descriptor());    // 12
    add(TestSample::descriptor());  // 13
  }
};

inline std::shared_ptr<TestSet> testSet() {
  static auto set = std::make_shared<TestSet>();
  return set;
}

inline std::shared_ptr<MbsWriter> newWriter() { return MbsWriter::create(testSet()); }

inline std::shared_ptr<MbsReader> open(const Bytes& bytes, bool eager = true, bool stored = false,
                                       const std::string& name = "test.mbs") {
  // create takes stored before eager, the reverse of this function's own parameters.
  auto r = MbsReader::create(testSet(), stored, eager);
  r->readData(bytes, name);
  return r;
}

// Overwrites the big-endian integer at an address.
inline Bytes patched(Bytes b, std::int32_t address, std::int32_t value) {
  // Unsigned, so the shifts take plain bits from negative values too: 0x01020304 is stored as 01
  // 02 03 04.
  const auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i)
    b.at(static_cast<std::size_t>(address + i)) = static_cast<std::uint8_t>(v >> (24 - 8 * i));
  return b;
}

inline std::int32_t intAt(const Bytes& b, std::int32_t address) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = v << 8 | b.at(static_cast<std::size_t>(address + i));
  return static_cast<std::int32_t>(v);
}

// The text of a thrown error; fails the test when nothing is thrown.
template <class F>
std::string errorOf(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  // Tests may compare with this text to require that something was thrown, whatever its message.
  return "<nothing thrown>";
}

}  // namespace mbstest
