/*
 * Packs the tile cells of a scene's layers into runs and joins the layers into one big-endian byte
 * stream. Each added layer becomes a finished block at once, and toBytes puts the block sizes in
 * front, in the order the layers were added.
 */
#include "tools/scnwriter/ScnWriter.h"

namespace kettrin::tools {

void ScnWriter::putInt(std::vector<std::uint8_t>& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  out.push_back(static_cast<std::uint8_t>(u >> 24));
  out.push_back(static_cast<std::uint8_t>(u >> 16));
  out.push_back(static_cast<std::uint8_t>(u >> 8));
  out.push_back(static_cast<std::uint8_t>(u));
}

void ScnWriter::putShort(std::vector<std::uint8_t>& out, std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  out.push_back(static_cast<std::uint8_t>(u >> 8));
  out.push_back(static_cast<std::uint8_t>(u));
}

// Equal neighbours share a run of at most 32767 cells, the largest length a signed 16-bit field
// holds: 40000 equal cells give runs of 32767 and 7233. No cells give no runs.
std::vector<ScnWriter::Run> ScnWriter::encode(const std::vector<Cell>& cells) {
  std::vector<Run> runs;
  for (std::size_t i = 0; i < cells.size();) {
    const Cell& c = cells[i];
    std::size_t j = i + 1;
    while (j < cells.size() && cells[j] == c && j - i < 32767) ++j;
    runs.push_back(Run{c.autotile, c.tileset, c.tile, static_cast<std::int16_t>(j - i)});
    i = j;
  }
  return runs;
}

void ScnWriter::addLayer(std::int32_t layerID, const std::vector<Cell>& cells) { addRuns(layerID, encode(cells)); }

void ScnWriter::addRuns(std::int32_t layerID, const std::vector<Run>& runs) {
  std::vector<std::uint8_t> block;
  // Two 4-byte integers in front, then four 2-byte values per run.
  block.reserve(8 + 8 * runs.size());
  putInt(block, layerID);
  putInt(block, 0);
  for (const Run& r : runs) {
    putShort(block, r.autotile);
    putShort(block, r.tileset);
    putShort(block, r.tile);
    putShort(block, r.length);
  }
  blocks_.push_back(std::move(block));
}

// Stored without any check or added layer ID.
void ScnWriter::addRawBlock(const std::vector<std::uint8_t>& block) { blocks_.push_back(block); }

std::vector<std::uint8_t> ScnWriter::toBytes() const {
  std::vector<std::uint8_t> out;
  // All sizes come before the first block; the number of blocks is not written.
  for (const auto& b : blocks_) putInt(out, static_cast<std::int32_t>(b.size()));
  for (const auto& b : blocks_) out.insert(out.end(), b.begin(), b.end());
  return out;
}

}  // namespace kettrin::tools
