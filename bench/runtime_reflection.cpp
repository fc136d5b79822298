// Access by name: 100,000 field writes through the class tables, and creation by class name.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/runtime/Reflected.h"

namespace bench {

// Two small classes register their fields under string names, and two benchmarks reach them
// through those strings: one creates a single Walking and writes fields in rotation, the other
// creates a Walking on each pass. The strings given to create and setField have to match the
// registered ones.
class Base : public platform::Reflected {
  KETTRIN_REFLECTED(Base)
  Base() = default;
  bool scriptInit = false;
  platform::MapPtr nameMap;
};
KETTRIN_REGISTER(Base, "bench.Base", ::platform::NoBase) {
  c.field("scriptInit", &Base::scriptInit);
  c.field("nameMap", &Base::nameMap);
}

class Walking : public Base {
  KETTRIN_REFLECTED(Walking)
  Walking() = default;
  double _MaxWalkingSpeed = 0;
  double _Acceleration = 0;
  bool _CanMove = false;
  int32_t _Colour = 0;
  std::optional<std::string> _AnimationName;
};
KETTRIN_REGISTER(Walking, "scripts.Design_178_178_Walking", Base) {
  c.field("_MaxWalkingSpeed", &Walking::_MaxWalkingSpeed);
  c.field("_Acceleration", &Walking::_Acceleration);
  c.field("_CanMove", &Walking::_CanMove);
  c.field("_Colour", &Walking::_Colour);
  c.field("_AnimationName", &Walking::_AnimationName);
}

}  // namespace bench

namespace {

void BM_100000FieldWritesByName(benchmark::State& state) {
  auto obj = platform::ClassRegistry::create("scripts.Design_178_178_Walking", {});
  // Four names belong to Walking and scriptInit to its parent Base, so one write in five is to an
  // inherited field. The strings are built before the timed loop.
  const std::string names[] = {"_MaxWalkingSpeed", "_Acceleration", "_CanMove", "_Colour", "scriptInit"};
  // Paired with names by index: i = 6 writes the integer 2 to the double _Acceleration.
  const platform::Value values[] = {4.5, 2, true, 0xFF00FF, false};
  for (auto _ : state) {
    for (int i = 0; i < 100000; ++i) obj->setField(names[i % 5], values[i % 5]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_100000FieldWritesByName)->Unit(benchmark::kMillisecond);

void BM_CreateByClassName(benchmark::State& state) {
  const platform::Value args[] = {0, platform::Value(), platform::Value()};
  for (auto _ : state) {
    // obj leaves scope on each pass, so its release is timed too.
    auto obj = platform::ClassRegistry::create("scripts.Design_178_178_Walking", args);
    benchmark::DoNotOptimize(obj.get());
  }
}
BENCHMARK(BM_CreateByClassName);

}  // namespace
