// The scene tile-file reader on any bytes: the first byte gives the number of layer blocks the
// scene record would state, the rest is the file. The reader either gives the blocks or refuses
// the file; what it gives, written again, reads back to the same blocks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/models/scene/SceneTileFile.h"
#include "platform/runtime/Errors.h"
#include "tools/scnwriter/ScnWriter.h"

using kettrin::models::scene::SceneTileFile;
using kettrin::tools::ScnWriter;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::int32_t count = static_cast<std::int8_t>(data[0]);
  std::vector<SceneTileFile::Block> blocks;
  try {
    blocks = SceneTileFile::read(data + 1, size - 1, count, "fuzz.scn");
  } catch (const platform::Error&) {
    return 0;
  }
  if (count <= 0 ? !blocks.empty() : blocks.size() != static_cast<std::size_t>(count)) std::abort();
  ScnWriter w;
  for (const auto& b : blocks) {
    std::vector<ScnWriter::Run> runs;
    for (const auto& r : b.runs) runs.push_back(ScnWriter::Run{r.autotile, r.tileset, r.tile, r.length});
    w.addRuns(b.layerID, runs);
  }
  std::vector<std::uint8_t> again = w.toBytes();
  std::vector<SceneTileFile::Block> reread = SceneTileFile::read(again.data(), again.size(), w.depth(), "again.scn");
  if (reread.size() != blocks.size()) std::abort();
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (reread[i].layerID != blocks[i].layerID || reread[i].runs.size() != blocks[i].runs.size()) std::abort();
    for (std::size_t j = 0; j < blocks[i].runs.size(); ++j) {
      const auto &a = blocks[i].runs[j], &b = reread[i].runs[j];
      if (a.autotile != b.autotile || a.tileset != b.tileset || a.tile != b.tile || a.length != b.length) std::abort();
    }
  }
  return 0;
}
