#pragma once
// Writes scene tile files ("scene-<id>.scn") that the engine's scene loading reads: the block
// lengths, then one block per layer (layer ID, a reserved 0, runs of 8 bytes), big-endian.
// For tests and the data builder only; the game never links it.
//
//   ScnWriter w;
//   w.addLayer(2, 3, {{5, 2}, {5, 2}, {5, 2}, {5, 2}, {}, {}});  // 3 columns, 2 rows
//   std::vector<std::uint8_t> file = w.toBytes();               // w.depth() blocks
#include <cstdint>
#include <vector>

namespace kettrin::tools {

class ScnWriter {
 public:
  // One cell: which tile of which tileset (-1 for none) and its autotile value.
  struct Cell {
    std::int16_t tileset = -1;
    std::int16_t tile = -1;
    std::int16_t autotile = 0;
    bool operator==(const Cell&) const = default;
  };
  // One stored run, written as it stands (any values, for damaged files too).
  struct Run {
    std::int16_t autotile = 0;
    std::int16_t tileset = -1;
    std::int16_t tile = -1;
    std::int16_t length = 0;
  };

  // A layer given cell by cell, row after row; equal neighbouring cells become one run
  // (runs continue across rows). Trailing empty cells are still written.
  void addLayer(std::int32_t layerID, const std::vector<Cell>& cells);
  // A layer given as runs.
  void addRuns(std::int32_t layerID, const std::vector<Run>& runs);
  // A block given as its raw bytes after the length (layer ID, reserved, runs or anything).
  void addRawBlock(const std::vector<std::uint8_t>& block);

  // The number of blocks: the "depth" the scene record must state.
  std::int32_t depth() const { return static_cast<std::int32_t>(blocks_.size()); }
  std::vector<std::uint8_t> toBytes() const;

  static void putInt(std::vector<std::uint8_t>& out, std::int32_t v);
  static void putShort(std::vector<std::uint8_t>& out, std::int16_t v);
  // Run-length encoding of cells, row after row.
  static std::vector<Run> encode(const std::vector<Cell>& cells);

 private:
  std::vector<std::vector<std::uint8_t>> blocks_;
};

}  // namespace kettrin::tools
