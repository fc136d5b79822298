// Writes the seed corpus of the tile-file fuzz target into the folder it is given: files
// made by the tile-file writer (each prefixed by its block count), and a few damaged ones.
#include <fstream>
#include <string>
#include <vector>

#include "tools/scnwriter/ScnWriter.h"

namespace seedwriters::scenetiles {

using kettrin::tools::ScnWriter;

int writeCorpus(const std::string& folder) {
  std::vector<std::vector<std::uint8_t>> seeds;
  auto add = [&](const ScnWriter& w, std::int8_t count) {
    std::vector<std::uint8_t> s{static_cast<std::uint8_t>(count)};
    std::vector<std::uint8_t> bytes = w.toBytes();
    s.insert(s.end(), bytes.begin(), bytes.end());
    seeds.push_back(std::move(s));
  };
  // The worked example: 3 x 2 cells, tile 2 of tileset 5 in four cells, two empty ones.
  ScnWriter example;
  example.addRuns(2, {{0, 5, 2, 4}, {0, -1, -1, 2}});
  add(example, 1);
  // Two layers of a 10 x 4 scene with an autotile column and empty rows.
  ScnWriter two;
  std::vector<ScnWriter::Cell> cells(40);
  for (int i = 0; i < 10; ++i) cells[30 + i] = {1, 0, 0};
  for (int r = 0; r < 4; ++r) cells[r * 10 + 3] = {1, 4, static_cast<std::int16_t>(-r - 1)};
  two.addLayer(0, cells);
  two.addLayer(7, std::vector<ScnWriter::Cell>(40, ScnWriter::Cell{2, 1, 0}));
  add(two, 2);
  // An empty block, a zero and a negative run length.
  ScnWriter odd;
  odd.addRuns(3, {});
  odd.addRuns(4, {{0, 1, 1, 0}, {0, 1, 1, -3}, {-32768, 32767, 32767, 32767}});
  add(odd, 2);
  // Damaged: a block length of 13, a count larger than the file holds, a truncated block.
  ScnWriter bad;
  bad.addRawBlock({0, 0, 0, 1, 0, 0, 0, 0, 1, 2, 3, 4, 5});
  add(bad, 1);
  add(example, 3);
  std::vector<std::uint8_t> cut = seeds[0];
  cut.resize(cut.size() - 5);
  seeds.push_back(cut);
  int i = 0;
  for (const auto& s : seeds) {
    std::ofstream out(folder + "/seed" + std::to_string(i++) + ".scn", std::ios::binary);
    out.write(reinterpret_cast<const char*>(s.data()), static_cast<std::streamsize>(s.size()));
  }
  return 0;
}

}  // namespace seedwriters::scenetiles
