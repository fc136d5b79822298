/*
 * Decodes a tile file held in memory into layer blocks. read takes the block lengths from the
 * header, then hands them in order to readBlock, which checks a length against the bytes left,
 * decodes the runs and advances the shared position. A failed check throws, so the caller gets no
 * partial list.
 */
#include "engine/models/scene/SceneTileFile.h"

#include "platform/runtime/Errors.h"

namespace kettrin::models::scene {

namespace {

std::int32_t int32At(const std::uint8_t* p) {
  // Widening to unsigned first keeps a top byte of 128 or more from overflowing a signed shift.
  // Bytes 0, 0, 1, 2 give 258.
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
                                   (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]));
}

std::int16_t int16At(const std::uint8_t* p) {
  // The cast back to signed restores negative values: bytes 255, 255 give -1.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>((p[0] << 8) | p[1]));
}

}  // namespace

std::vector<SceneTileFile::Block> SceneTileFile::read(const std::uint8_t* bytes, std::size_t size,
                                                     std::int32_t blockCount, const std::string& fileName) {
  std::vector<Block> blocks;
  if (blockCount <= 0) return blocks;
  const std::size_t headerSize = static_cast<std::size_t>(blockCount) * 4;
  // Checked before the lengths are read or memory is reserved for them, so a count too large for
  // the file fails here.
  if (headerSize > size) {
    throw platform::Error("Tile file " + fileName + ": End of file was encountered in the header of " +
                          std::to_string(blockCount) + " block lengths (" + std::to_string(size) + " bytes)");
  }
  std::vector<std::int32_t> lengths;
  lengths.reserve(static_cast<std::size_t>(blockCount));
  for (std::int32_t i = 0; i < blockCount; ++i) lengths.push_back(int32At(bytes + 4 * static_cast<std::size_t>(i)));

  std::size_t pos = headerSize;
  blocks.reserve(lengths.size());
  for (std::size_t i = 0; i < lengths.size(); ++i) blocks.push_back(readBlock(bytes, size, pos, lengths[i], fileName, i));
  return blocks;
}

SceneTileFile::Block SceneTileFile::readBlock(const std::uint8_t* bytes, std::size_t size, std::size_t& pos,
                                              std::int32_t length, const std::string& fileName, std::size_t index) {
  const std::string where = "Tile file " + fileName + ", block " + std::to_string(index) + ": ";
  // A length of 24 is 8 + 2 x 8, two runs; 8 is a valid block without runs; 20 leaves a remainder
  // of 4 and is refused.
  if (length < 8 || (length - 8) % 8 != 0) {
    throw platform::Error(where + "bad block length " + std::to_string(length) + " (a block is 8 bytes plus 8 per run)");
  }
  // Comparing with size - pos, after pos > size is ruled out, avoids the wraparound that pos +
  // length could have.
  if (pos > size || static_cast<std::size_t>(length) > size - pos) {
    throw platform::Error(where + "End of file was encountered: the block of " + std::to_string(length) +
                          " bytes runs past the end of the file at byte " + std::to_string(size));
  }
  const std::uint8_t* p = bytes + pos;
  Block block;
  block.layerID = int32At(p);
  const std::size_t n = static_cast<std::size_t>(length - 8) / 8;
  block.runs.reserve(n);
  for (std::size_t r = 0; r < n; ++r) {
    const std::uint8_t* q = p + 8 + 8 * r;
    block.runs.push_back(Run{int16At(q), int16At(q + 2), int16At(q + 4), int16At(q + 6)});
  }
  pos += static_cast<std::size_t>(length);
  return block;
}

}  // namespace kettrin::models::scene
