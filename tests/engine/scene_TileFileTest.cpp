// The tile-file reader and writer: the worked example byte for byte, round trips, and damaged
// files refused with an error naming the file.
#include <gtest/gtest.h>

#include "engine/models/scene/SceneTileFile.h"
#include "platform/runtime/Errors.h"
#include "tools/scnwriter/ScnWriter.h"

using kettrin::models::scene::SceneTileFile;
using kettrin::tools::ScnWriter;

namespace {

// The reader puts this name into its error text, and the damage cases look for it there.
std::vector<SceneTileFile::Block> readAll(const std::vector<std::uint8_t>& b, std::int32_t count) {
  return SceneTileFile::read(b.data(), b.size(), count, "assets/data/scene-9.scn");
}

}  // namespace

TEST(SceneTileFile, WorkedExampleIsWrittenAndReadByteForByte) {
  // Numbers are big-endian. The leading 0x18 is 24, the count of bytes after it: 8 ahead of the
  // runs, beginning with the layer ID, plus 8 for each of two runs. A run is four 16-bit values,
  // autotile, tileset, tile and length, so 0, 5, 2, 4 covers four cells and 0, -1, -1, 2 covers
  // two empty ones.
  const std::vector<std::uint8_t> expected = {0, 0, 0, 0x18, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 5,
                                              0, 2, 0, 4,    0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 2};
  ScnWriter w;
  w.addLayer(2, {{5, 2}, {5, 2}, {5, 2}, {5, 2}, {}, {}});
  EXPECT_EQ(w.toBytes(), expected);
  EXPECT_EQ(w.depth(), 1);

  auto blocks = readAll(expected, 1);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].layerID, 2);
  ASSERT_EQ(blocks[0].runs.size(), 2u);
  EXPECT_EQ(blocks[0].runs[0].tileset, 5);
  EXPECT_EQ(blocks[0].runs[0].tile, 2);
  EXPECT_EQ(blocks[0].runs[0].length, 4);
  EXPECT_EQ(blocks[0].runs[1].tileset, -1);
  EXPECT_EQ(blocks[0].runs[1].tile, -1);
  EXPECT_EQ(blocks[0].runs[1].length, 2);
}

TEST(SceneTileFile, EncodingMergesEqualCellsAcrossRowsAndSplitsLongRuns) {
  // A run length is a signed 16-bit number, so a run ends at 32767 cells: 70000 becomes 32767 +
  // 32767 + 4466, and the differing last cell opens a fourth run.
  std::vector<ScnWriter::Cell> cells(70000, ScnWriter::Cell{1, 3, -2});
  cells.push_back({1, 4, 0});
  auto runs = ScnWriter::encode(cells);
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].length, 32767);
  EXPECT_EQ(runs[1].length, 32767);
  EXPECT_EQ(runs[2].length, 70000 - 2 * 32767);
  EXPECT_EQ(runs[2].autotile, -2);
  EXPECT_EQ(runs[3].tile, 4);
}

TEST(SceneTileFile, NothingIsReadForNoBlocks) {
  ScnWriter w;
  w.addRuns(1, {{0, 1, 1, 1}});
  auto bytes = w.toBytes();
  EXPECT_TRUE(readAll(bytes, 0).empty());
  EXPECT_TRUE(readAll(bytes, -4).empty());
  // With a count of zero no data is needed, so a null pointer is accepted.
  EXPECT_TRUE(SceneTileFile::read(nullptr, 0, 0, "x.scn").empty());
}

TEST(SceneTileFile, EmptyBlockAndSeveralBlocksInOrder) {
  ScnWriter w;
  // A block without runs has length 8, the smallest the reader takes.
  w.addRuns(7, {});
  w.addRuns(3, {{0, 1, 2, 3}, {4, 5, 6, 7}});
  auto blocks = readAll(w.toBytes(), 2);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].layerID, 7);
  EXPECT_TRUE(blocks[0].runs.empty());
  EXPECT_EQ(blocks[1].layerID, 3);
  EXPECT_EQ(blocks[1].runs[1].autotile, 4);
  EXPECT_EQ(blocks[1].runs[1].length, 7);
}

TEST(SceneTileFile, DamagedFilesAreRefusedNamingTheFile) {
  ScnWriter good;
  good.addRuns(2, {{0, 5, 2, 4}, {0, -1, -1, 2}});
  const auto ok = good.toBytes();

  // Changes a copy, so each case starts from the same 28 good bytes.
  auto withLength = [&](std::int32_t length) {
    auto b = ok;
    b[0] = static_cast<std::uint8_t>(length >> 24);
    b[1] = static_cast<std::uint8_t>(length >> 16);
    b[2] = static_cast<std::uint8_t>(length >> 8);
    b[3] = static_cast<std::uint8_t>(length);
    return b;
  };
  auto cut = ok;
  cut.resize(ok.size() - 1);

  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::int32_t count;
    const char* message;
  };
  // -8 and 0x7FFFFFF8 are multiples of 8, so divisibility alone would let them through. Length 32
  // is well formed too, but needs 36 bytes. The counts 8 and 2 depend on the block lengths
  // standing together ahead of the blocks: eight take 32 bytes, more than the file's 28, while two
  // take 8, so block 0 would end at 8 + 24 = 32.
  const std::vector<Case> cases = {
      {"length not 8 + 8n", withLength(13), 1, "bad block length 13"},
      {"length below a header", withLength(4), 1, "bad block length 4"},
      {"negative length", withLength(-8), 1, "bad block length -8"},
      {"block past the end", withLength(32), 1, "runs past the end"},
      {"huge length", withLength(0x7FFFFFF8), 1, "runs past the end"},
      {"file cut inside a block", cut, 1, "runs past the end"},
      {"more blocks than the header holds", ok, 8, "header"},
      {"a second block the file lacks", ok, 2, "block 0"},
      // An empty file holds no bytes at all (its data pointer may be null), one byte too few.
      {"empty file", {}, 1, "header"},
      {"one byte", {0}, 1, "header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      readAll(c.bytes, c.count);
      ADD_FAILURE() << "accepted";
    } catch (const platform::Error& e) {
      std::string m = e.what();
      EXPECT_NE(m.find("assets/data/scene-9.scn"), std::string::npos) << m;
      EXPECT_NE(m.find(c.message), std::string::npos) << m;
    }
  }
}
