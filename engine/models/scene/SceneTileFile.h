#pragma once
// The scene tile file ("scene-<id>.scn"): big-endian, no magic and no count of its own. First
// the byte length of each of the scene's layer blocks (the count comes from the scene record),
// then the blocks: layer ID, a reserved int32, then runs of 8 bytes (autotile value, tileset
// ID, tile index, run length; int16 each).
//
// Every block is checked against its stated length before anything of it is used: a length
// that is not 8 + 8 x n, or a block running past the end of the file, is refused with an error
// naming the file, so nothing after a damaged block is misread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kettrin::models::scene {

class SceneTileFile {
 public:
  struct Run {
    std::int16_t autotile;
    std::int16_t tileset;
    std::int16_t tile;
    std::int16_t length;
  };
  struct Block {
    std::int32_t layerID;
    std::vector<Run> runs;
  };

  // Reads blockCount blocks (none when blockCount <= 0). Throws platform::Error naming
  // fileName when the file is short (an empty file included) or a block length is wrong.
  static std::vector<Block> read(const std::uint8_t* bytes, std::size_t size, std::int32_t blockCount,
                                 const std::string& fileName);
  // Reads one block of the stated length at pos and moves pos past it; index names the block
  // in errors.
  static Block readBlock(const std::uint8_t* bytes, std::size_t size, std::size_t& pos, std::int32_t length,
                         const std::string& fileName, std::size_t index);
};

}  // namespace kettrin::models::scene
