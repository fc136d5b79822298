// Opening a 20 MB data file of 100,000 records and walking every record and string, beside a plain
// read of the same file, and beside the same walk written without the reader and its checks (the
// most any reader could reach). Opening is what the engine does with a data file: the file is
// mapped (FileBytes), not read. The same walks over a copy read into memory first are shown too.
// Bytes per second are the file's size over the time of one pass; at the end each open-and-walk
// and read-and-walk is printed as a fraction of the speed of the plain read (least processor times
// of five runs, the runs of all benchmarks interleaved).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "mbs/core/MbsRecord.h"
#include "mbs/io/MbsReader.h"
#include "platform/runtime/FileBytes.h"
#include "tools/mbswriter/MbsWriter.h"

namespace {

using namespace kettrin::io::mbs;

#define BENCH_RECORD_FIELDS(F)        \
  F(Int, id, Id)                      \
  F(String, name, Name)               \
  F(Float, x, X)                      \
  F(Float, y, Y)                      \
  F(Bool, visible, Visible)           \
  F(Int, flags, Flags)                \
  F(String, description, Description) \
  F(IntList, values, Values)          \
  F(Dynamic, extra, Extra)
class BenchRecord : public MbsObject {
  KMBS_RECORD(BenchRecord, MBS_BENCH_RECORD, BENCH_RECORD_FIELDS)
};

class BenchSet : public MbsTypedefSet {
 public:
  std::int32_t getHash() const override { return 0x576A7678; }

 protected:
  void addTypes() override { add(BenchRecord::descriptor()); }
};

constexpr int kRecords = 100000;

std::shared_ptr<BenchSet> benchSet() {
  static auto set = std::make_shared<BenchSet>();
  return set;
}

const std::string& benchFile() {
  static const std::string path = [] {
    auto w = MbsWriter::create(benchSet());
    auto list = BenchRecord::new_BenchRecord_list(w);
    list->allocateNew(kRecords);
    const std::string filler(80, 'x');
    for (int i = 0; i < kRecords; ++i) {
      BenchRecord& r = list->getNextObject();
      r.setId(i);
      r.setName("record-" + std::to_string(i % 1000));
      r.setX(i * 0.5);
      r.setY(-i * 0.25);
      r.setVisible(i % 3 == 0);
      r.setFlags(i * 7);
      r.setDescription(filler + std::to_string(i));
      auto& values = r.createValues(16);
      for (int k = 0; k < 16; ++k) values.writeInt(i + k);
      r.setExtra(MbsDynamic(std::int32_t{i}));
    }
    w->setRootList(list.get());
    const auto bytes = w->toBytes();
    const std::string file = (std::filesystem::temp_directory_path() / "kettrin_bench_mbs_read.mbs").string();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Written out before any timing, so that the system's write-back does not run during it.
    if (const int fd = ::open(file.c_str(), O_RDONLY); fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }
    return file;
  }();
  return path;
}

std::shared_ptr<const MbsReader::Bytes> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  auto bytes = std::make_shared<MbsReader::Bytes>(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  return bytes;
}

std::int64_t walk(const std::shared_ptr<MbsReader>& reader) {
  std::int64_t sum = 0;
  std::vector<std::int32_t> scratch(16);
  auto list = std::static_pointer_cast<MbsList>(reader->getRoot().asList());
  const std::int32_t n = list->length();
  for (std::int32_t i = 0; i < n; ++i) {
    auto& r = static_cast<BenchRecord&>(list->getNextObject());
    sum += r.getId() + r.getFlags() + r.getVisible();
    sum += static_cast<std::int64_t>(r.getX() + r.getY());
    sum += static_cast<std::int64_t>(r.getName().size() + r.getDescription().size());
    auto& values = r.getValues();
    const std::int32_t m = values.length();
    if (static_cast<std::size_t>(m) > scratch.size()) scratch.resize(static_cast<std::size_t>(m));
    values.readInts(scratch.data(), m);
    for (std::int32_t k = 0; k < m; ++k) sum += scratch[static_cast<std::size_t>(k)];
    sum += r.getExtra().asInt();
  }
  return sum;
}

// The same walk written straight against the file's layout, with none of the reader's views or
// checks: strings are decoded into slots as the reader does, eagerly or on first use. It trusts
// the file completely (only this benchmark's own file is given to it) and shows the most that
// any reader over the same bytes could reach.
std::int64_t walkUnchecked(const std::uint8_t* d, bool eager) {
  const std::int32_t table = loadBigEndian(d + 12);
  std::vector<std::string_view> slots(static_cast<std::size_t>(loadBigEndian(d + table)));
  auto decode = [&](std::size_t i) {
    const std::int32_t s = loadBigEndian(d + table + 4 + 4 * i);
    return std::string_view(reinterpret_cast<const char*>(d) + s + 4, static_cast<std::size_t>(loadBigEndian(d + s)));
  };
  if (eager)
    for (std::size_t i = 0; i < slots.size(); ++i) slots[i] = decode(i);
  auto text = [&](const std::uint8_t* at) {
    const auto i = static_cast<std::size_t>(loadBigEndian(at));
    if (!slots[i].data()) slots[i] = decode(i);
    return slots[i];
  };
  const std::uint8_t* list = d + loadBigEndian(d + 20);
  const std::int32_t n = loadBigEndian(list);
  const std::int32_t size = BenchRecord::descriptor()->getSize();
  std::int64_t sum = 0;
  std::vector<std::int32_t> scratch(16);
  const std::uint8_t* r = list + 8;
  for (std::int32_t i = 0; i < n; ++i, r += size) {
    auto at = [&](const MbsField* f) { return r + f->getAddress(); };
    sum +=
        loadBigEndian(at(BenchRecord::id)) + loadBigEndian(at(BenchRecord::flags)) + (*at(BenchRecord::visible) != 0);
    sum += static_cast<std::int64_t>(floatFromBits(loadBigEndian(at(BenchRecord::x))) +
                                     floatFromBits(loadBigEndian(at(BenchRecord::y))));
    sum += static_cast<std::int64_t>(text(at(BenchRecord::name)).size() + text(at(BenchRecord::description)).size());
    const std::uint8_t* values = d + loadBigEndian(at(BenchRecord::values));
    const std::int32_t m = loadBigEndian(values);
    if (static_cast<std::size_t>(m) > scratch.size()) scratch.resize(static_cast<std::size_t>(m));
    for (std::int32_t k = 0; k < m; ++k) scratch[static_cast<std::size_t>(k)] = loadBigEndian(values + 8 + 4 * k);
    for (std::int32_t k = 0; k < m; ++k) sum += scratch[static_cast<std::size_t>(k)];
    sum += loadBigEndian(at(BenchRecord::extra) + 4);
  }
  return sum;
}

void BM_PlainRead(benchmark::State& state) {
  const std::string& path = benchFile();
  std::size_t size = 0;
  for (auto _ : state) {
    auto bytes = readFile(path);
    size = bytes->size();
    benchmark::DoNotOptimize(bytes->data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
  state.counters["file_MB"] = static_cast<double>(size) / 1e6;
}

// Opens the file with open(path) and walks it with walk(bytes, eager) at every iteration.
template <class Open, class Walk>
void openedAndWalked(benchmark::State& state, Open open, Walk walkBytes) {
  const std::string& path = benchFile();
  const bool eager = state.range(0) != 0;
  std::size_t size = 0;
  for (auto _ : state) {
    auto bytes = open(path);
    size = bytes->size();
    benchmark::DoNotOptimize(walkBytes(bytes, eager));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// As the engine opens a data file (mapped), and with a plain read into memory in its place.
template <class Walk>
void openAndWalk(benchmark::State& state, Walk walkBytes) {
  openedAndWalked(state, [](const std::string& path) { return platform::FileBytes::open(path); }, walkBytes);
}
template <class Walk>
void readAndWalk(benchmark::State& state, Walk walkBytes) {
  openedAndWalked(state, readFile, walkBytes);
}

// The reader over the bytes, walked.
const auto readerWalk = [](const auto& bytes, bool eager) {
  auto reader = MbsReader::create(benchSet(), false, eager);
  reader->readData(bytes, benchFile());
  return walk(reader);
};
const auto uncheckedWalk = [](const auto& bytes, bool eager) { return walkUnchecked(bytes->data(), eager); };

void BM_OpenAndWalk(benchmark::State& state) {
  openAndWalk(state, readerWalk);
  state.counters["records"] = kRecords;
}
void BM_OpenAndWalkUnchecked(benchmark::State& state) { openAndWalk(state, uncheckedWalk); }
void BM_ReadAndWalk(benchmark::State& state) { readAndWalk(state, readerWalk); }
void BM_ReadAndWalkUnchecked(benchmark::State& state) { readAndWalk(state, uncheckedWalk); }

void BM_WalkInMemory(benchmark::State& state) {
  const auto bytes = readFile(benchFile());
  const bool eager = state.range(0) != 0;
  for (auto _ : state) {
    auto reader = MbsReader::create(benchSet(), false, eager);
    reader->readData(bytes, "bench.mbs");
    benchmark::DoNotOptimize(walk(reader));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes->size()));
}

// The console report, keeping each benchmark's least processor time per pass for the summary:
// processor time, and the least of it, are what other work on a shared machine disturbs least.
class FractionReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min")
        least_[run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)] =
            run.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }

  // Speed of each open-and-walk and read-and-walk beside the plain read: plain read time over its time.
  void printFractions() const {
    const auto plain = least_.find("BM_PlainRead");
    if (plain == least_.end()) return;
    for (const auto& [name, time] : least_) {
      if ((name.rfind("BM_OpenAndWalk", 0) != 0 && name.rfind("BM_ReadAndWalk", 0) != 0) || time <= 0) continue;
      std::printf("%s: %.2f of the speed of a plain read\n", name.c_str(), plain->second / time);
    }
  }

 private:
  std::map<std::string, double> least_;
};

double least(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

// Both string modes, five runs each, reported by their least time.
void fiveRunsEachMode(benchmark::internal::Benchmark* b) {
  b->Arg(1)
      ->Arg(0)
      ->ArgName("eager_strings")
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(5)
      ->DisplayAggregatesOnly(true)
      ->ComputeStatistics("min", least);
}

}  // namespace

BENCHMARK(BM_PlainRead)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true)
    ->ComputeStatistics("min", least);
BENCHMARK(BM_OpenAndWalk)->Apply(fiveRunsEachMode);
BENCHMARK(BM_OpenAndWalkUnchecked)->Apply(fiveRunsEachMode);
BENCHMARK(BM_ReadAndWalk)->Apply(fiveRunsEachMode);
BENCHMARK(BM_ReadAndWalkUnchecked)->Apply(fiveRunsEachMode);
BENCHMARK(BM_WalkInMemory)->Arg(1)->Arg(0)->ArgName("eager_strings")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // The repetitions of all benchmarks run interleaved in random order (unless the command line
  // says otherwise), so that a machine whose speed drifts during the run slows them alike and
  // the fractions compare times taken under the same conditions.
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  if (std::none_of(args.begin(), args.end(), [](const char* a) {
        return std::string_view(a).rfind("--benchmark_enable_random_interleaving", 0) == 0;
      }))
    args.insert(args.begin() + 1, interleave.data());
  argc = static_cast<int>(args.size());
  args.push_back(nullptr);
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  FractionReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printFractions();
  benchmark::Shutdown();
  return 0;
}
