// Whole-number fields written by name with the numbers no Int holds: NaN, the infinities and
// values past the Int range. Every registered class is made by name on a running scene and
// each of its writable "int" fields written: the field reads the runtime's conversion
// (truncation toward zero; NaN and the infinities 0; outside the range the low 32 bits of the
// whole number).
#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/bitmap/BitmapData.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Errors.h"
#include "platform/runtime/Reflected.h"
#include "support/scenario/Scenario.h"

namespace {

using platform::Value;

struct Edge {
  const char* name;
  Value written;
  int32_t read;
};

const double kInf = std::numeric_limits<double>::infinity();

const Edge kEdges[] = {
    {"NaN", Value(std::numeric_limits<double>::quiet_NaN()), 0},
    {"+infinity", Value(kInf), 0},
    {"-infinity", Value(-kInf), 0},
    {"2^31", Value(2147483648.0), -2147483647 - 1},
    {"-2^31", Value(-2147483648.0), -2147483647 - 1},
    {"-2^31 - 1", Value(-2147483649.0), 2147483647},
    {"2^32 + 5.75", Value(4294967301.75), 5},
};

// The arguments a class is made with by name: those of a script (number, actor, engine), or
// what a class of its own needs (a grid's sizes, a mask's picture).
std::vector<Value> makingArgs(const std::string& className) {
  if (className == "com.kettrin.models.collision.Grid") return {Value(64), Value(48), Value(16), Value(16)};
  if (className == "com.kettrin.models.collision.Pixelmask") {
    return {Value(std::make_shared<platform::BitmapData>(4, 4, true, 0xFF000000u))};
  }
  return {Value(0), Value(), Value()};
}

// The writable "int" fields of the class, inherited ones included, each under the name that
// finds it.
std::vector<const platform::ClassInfo::Field*> intFields(const platform::ClassInfo& info) {
  std::vector<const platform::ClassInfo::Field*> out;
  for (const platform::ClassInfo* c = &info; c; c = c->base()) {
    for (const auto& f : c->ownFields()) {
      if (f.set && std::string(f.kind) == "int" && info.findField(f.name) == &f) out.push_back(&f);
    }
  }
  return out;
}

}  // namespace

TEST(IntFieldsByName, EveryWholeNumberFieldTakesTheNumbersNoIntHoldsByTheRuntimesRule) {
  kettrin::testing::Scenario s({.scene = 4});
  std::vector<std::string> faults;
  std::set<std::string> checked;
  for (const std::string& name : platform::ClassRegistry::names()) {
    const platform::ClassInfo* info = platform::ClassRegistry::find(name);
    if (!info || !info->creatable()) continue;
    for (const platform::ClassInfo::Field* f : intFields(*info)) {
      for (const Edge& e : kEdges) {
        const std::string what = name + "." + f->name + " <- " + e.name;
        std::unique_ptr<platform::Reflected> o;
        try {
          o = info->create(makingArgs(name));
        } catch (const std::exception& err) {
          faults.push_back(name + " is not made: " + err.what());
        }
        if (!o) break;
        try {
          o->setField(f->name, e.written);
        } catch (const platform::ScriptError& err) {
          // A size past what one write by name may make the engine hold is refused, naming the
          // number it was converted to.
          const std::string text = err.what();
          if (text.find(" too large: " + std::to_string(e.read) + " ") == std::string::npos) {
            faults.push_back(what + " is refused: " + text);
          }
          checked.insert(name + "." + f->name);
          continue;
        }
        const Value read = o->getField(f->name);
        if (!read.isInt() || read.intValue() != e.read) faults.push_back(what + " reads " + read.toString());
        checked.insert(name + "." + f->name);
      }
    }
  }
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
  // Among them the Int fields of tweens, labels and grids.
  for (const char* field : {"com.kettrin.utils.motion.TweenFloat.time", "com.kettrin.utils.motion.TweenFloat.duration",
                            "com.kettrin.graphics.fonts.Label._lineSpacing", "com.kettrin.models.collision.Grid.columns",
                            "com.kettrin.models.collision.Grid.rows"}) {
    EXPECT_EQ(checked.count(field), 1u) << field;
  }
}
