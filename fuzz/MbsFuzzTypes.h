/*
 * Defines four small records through field-list macros and gathers their descriptors in one
 * typedef set. FuzzSample reaches all the others: it embeds and lists points and lists circles,
 * which in turn embed a point and list shapes.
 */
#pragma once
// Record types for fuzzing the data reader: every field kind, a parent chain and an embedded
// record, in a typedef set with the engine's type-table hash. The seeds are written with them.
#include <cstdint>
#include <memory>

#include "mbs/core/MbsBoolList.h"
#include "mbs/core/MbsError.h"
#include "mbs/core/MbsFloatList.h"
#include "mbs/core/MbsRecord.h"
#include "mbs/core/MbsStringList.h"
#include "mbs/core/MbsTypedefSet.h"
#include "mbs/core/header/MbsFieldInfo.h"
#include "mbs/core/header/MbsHeader.h"
#include "mbs/core/header/MbsTypeInfo.h"
#include "mbs/io/MbsReader.h"

namespace mbsfuzz {

using namespace kettrin::io::mbs;

// Each entry gives F a field kind, the member name and its capitalised form; Embed and List
// entries add the record type they hold.
#define FUZZ_POINT_FIELDS(F) \
  F(Float, x, X)             \
  F(Float, y, Y)
class FuzzPoint : public MbsObject {
  KMBS_RECORD(FuzzPoint, MBS_POINT, FUZZ_POINT_FIELDS)
};

#define FUZZ_SHAPE_FIELDS(F) F(Int, kind, Kind)
class FuzzShape : public MbsObject {
  KMBS_RECORD(FuzzShape, MBS_SHAPE, FUZZ_SHAPE_FIELDS)
};

// Only the circle's own fields stand here; kind comes from the parent, FuzzShape, which is also
// the type of its children.
#define FUZZ_CIRCLE_FIELDS(F)             \
  F(Embed, position, Position, FuzzPoint) \
  F(Float, radius, Radius)                \
  F(List, children, Children, FuzzShape)
class FuzzCircle : public FuzzShape {
  KMBS_CHILD_RECORD(FuzzCircle, MBS_CIRCLE, FuzzShape, FUZZ_CIRCLE_FIELDS)
};

#define FUZZ_SAMPLE_FIELDS(F)           \
  F(Bool, flag, Flag)                   \
  F(Int, count, Count)                  \
  F(Float, ratio, Ratio)                \
  F(String, label, Label)               \
  F(Dynamic, extra, Extra)              \
  F(List, points, Points, FuzzPoint)    \
  F(List, circles, Circles, FuzzCircle) \
  F(IntList, numbers, Numbers)          \
  F(DynamicList, values, Values)        \
  F(Embed, origin, Origin, FuzzPoint)
class FuzzSample : public MbsObject {
  KMBS_RECORD(FuzzSample, MBS_SAMPLE, FUZZ_SAMPLE_FIELDS)
};

class FuzzSet : public MbsTypedefSet {
 public:
  std::int32_t getHash() const override { return 0x576A7678; }

 protected:
  void addTypes() override {
    // Records come before those that embed, list or extend them: point and shape, then circle,
    // then sample.
    add(FuzzPoint::descriptor());
    add(FuzzShape::descriptor());
    add(FuzzCircle::descriptor());
    add(FuzzSample::descriptor());
  }
};

inline std::shared_ptr<FuzzSet> fuzzSet() {
  // Built on the first call and shared by all later ones, so every caller works with the same set.
  static auto set = std::make_shared<FuzzSet>();
  return set;
}

}  // namespace mbsfuzz
