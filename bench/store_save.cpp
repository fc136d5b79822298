// Cost of opening the game's save at the start, by the size of its file: a normal save, the
// largest save the game writes, a file at the bound, and a 17 MB file (a keyboard
// configuration with a million extra entries) that the bound moves aside unread; the same
// 17 MB file in a store without a bound shows what reading it whole costs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/runtime/Log.h"
#include "platform/runtime/Value.h"
#include "platform/store/LocalStore.h"
#include "scripts/GameState.h"

namespace fs = std::filesystem;
using platform::LocalStore;
using platform::Value;

namespace {

// A save as the game writes it, with `extraKeys` entries past the seven controls' keys and
// `items` names in "Items List".
std::string saveText(int extraKeys, int items) {
  platform::ValueMap fields;
  for (const char* n : {"Player Health", "Life Fruits Collected", "Saving Statue Number", "Time Counter", "Death Counter",
                        "Player X", "Player Y", "Respawn X", "Respawn Y", "Knifes", "Best Time", "Least Deaths"})
    fields.set(n, Value(123.25));
  Value list = Value::newList();
  for (int i = 0; i < items; ++i) list.list()->push_back(Value(std::string(i % 2 ? "Fruit1" : "Bosskey")));
  fields.set("Items List", list);
  Value keys = Value::newList();
  for (int i = 0; i < 7 + extraKeys; ++i) keys.list()->push_back(Value::list({Value(88)}));
  fields.set("KeyboardConfig", keys);
  return LocalStore::encode(fields);
}

void openEach(benchmark::State& state, const std::string& prefix, const std::string& text) {
  const fs::path root = fs::path("/tmp") / ("bench-store-" + std::to_string(::getpid()));
  ::setenv("XDG_DATA_HOME", root.c_str(), 1);
  fs::create_directories(LocalStore::folder());
  platform::log::setSink([](const std::string&, bool) {});
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string name = prefix + std::to_string(n++);
    { std::ofstream(LocalStore::folder() / (name + ".json"), std::ios::binary) << text; }
    state.ResumeTiming();
    LocalStore& store = LocalStore::open(name);
    benchmark::DoNotOptimize(store.data().size());
    state.PauseTiming();
    store.data() = platform::ValueMap();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.counters["file_bytes"] = static_cast<double>(text.size());
  platform::log::setSink({});
  fs::remove_all(root);
}

const std::string kSave = scripts::game::SAVE_NAME;

}  // namespace

static void BM_OpenNormalSave(benchmark::State& state) { openEach(state, kSave + "-normal-", saveText(0, 14)); }
BENCHMARK(BM_OpenNormalSave)->Unit(benchmark::kMillisecond);

static void BM_OpenLargestRealSave(benchmark::State& state) { openEach(state, kSave + "-largest-", saveText(0, 3000)); }
BENCHMARK(BM_OpenLargestRealSave)->Unit(benchmark::kMillisecond);

static void BM_OpenSaveAtTheBound(benchmark::State& state) {
  // Items filling the file up to the bound (some 16 bytes a name).
  openEach(state, kSave + "-bound-", saveText(0, static_cast<int>(scripts::game::MAX_SAVE_BYTES / 16) - 100));
}
BENCHMARK(BM_OpenSaveAtTheBound)->Unit(benchmark::kMillisecond);

static void BM_OpenHugeSaveMovedAside(benchmark::State& state) {
  openEach(state, kSave + "-huge-", saveText(1000000, 14));
}
BENCHMARK(BM_OpenHugeSaveMovedAside)->Unit(benchmark::kMillisecond);

static void BM_ReadHugeSaveWithoutABound(benchmark::State& state) {
  openEach(state, "unbounded-huge-", saveText(1000000, 14));
}
BENCHMARK(BM_ReadHugeSaveWithoutABound)->Unit(benchmark::kMillisecond)->Iterations(2);
