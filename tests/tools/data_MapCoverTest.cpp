// The pause overlay's map cover, as the builder draws it: while the player has no map it hides
// the map, so no room of the map may show through it or be drawn on it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data_GameSource.h"
#include "tools/art/Art.h"
#include "tools/builder/Source.h"

namespace map_cover_test {

using tools::Image;
using datatest::gameSource;

struct Room {
  const char* code;
  int x, y, w, h;  // on the screen
};

// The map pieces of the pause overlay, as the world places them (one per room code; "L" and
// "W" share a piece).
const Room kRooms[] = {
    {"A", 128, 168, 64, 16}, {"B", 112, 184, 16, 16}, {"C", 192, 168, 16, 16},  {"D", 192, 200, 16, 16},
    {"E", 192, 216, 48, 16}, {"F", 80, 200, 16, 16},  {"G", 144, 232, 16, 16},  {"H", 176, 248, 16, 16},
    {"I", 224, 248, 16, 16}, {"J", 240, 216, 16, 16}, {"K", 176, 264, 16, 16},  {"L", 208, 280, 16, 16},
    {"W", 128, 264, 16, 16}, {"M", 48, 216, 16, 16},  {"N", 32, 200, 16, 16},   {"O", 32, 184, 16, 16},
    {"P", 48, 248, 16, 16},  {"Q", 80, 232, 48, 16},  {"R", 48, 232, 32, 16},   {"S", 176, 296, 16, 16},
    {"T", 256, 264, 16, 16}, {"C2", 256, 168, 56, 48}, {"U", 272, 280, 16, 16}, {"V", 64, 280, 16, 16},
    {"X", 80, 296, 96, 16},  {"Y", 80, 264, 16, 16},
};

constexpr int kCoverType = 845, kCoverTop = 159;  // the cover stands at (0, 159), 320 x 161

bool inText(const Image& im, int x, int y) {
  for (const tools::TextMark& m : im.marks())
    if (x >= m.x - 1 && x <= m.x + m.w && y >= m.y - 1 && y <= m.y + m.h) return true;
  return false;
}

// The first pixel of a room's box and its one-pixel ring that differs from the cover's own
// colour, or an empty text when the room does not show.
std::string roomShows(const Image& cover, int frameWidth, const Room& r, std::uint32_t plain) {
  for (int y = r.y - 1; y <= r.y + r.h; ++y)
    for (int x = r.x - 1; x <= r.x + r.w; ++x) {
      const int cx = x, cy = y - kCoverTop;
      if (cx < 0 || cx >= frameWidth || cy < 0 || cy >= cover.height() || inText(cover, cx, cy)) continue;
      const std::uint32_t p = cover.pixel(cx, cy);
      if ((p >> 24) != 0xFF) return "a see-through pixel at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
      if (p != plain) return "a drawn pixel at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  return "";
}

TEST(MapCover, HidesEveryRoomOfTheMap) {
  const tools::ActorTypeDef* type = gameSource().actorType(kCoverType);
  ASSERT_NE(type, nullptr);
  ASSERT_EQ(type->frameWidth, 320);
  ASSERT_EQ(type->frameHeight, 161);
  ASSERT_FALSE(type->animations.empty());
  const Image cover = tools::drawAnimation(*type, type->animations.front());
  // A spot of the map area away from every room and from the cover's text.
  const std::uint32_t plain = cover.pixel(314, 312 - kCoverTop);
  EXPECT_EQ(plain >> 24, 0xFFu) << "the cover lets the map show through";
  for (const Room& r : kRooms) {
    SCOPED_TRACE(r.code);
    EXPECT_EQ(roomShows(cover, type->frameWidth, r, plain), "") << "room " << r.code << " shows on the map cover";
  }
}

}  // namespace map_cover_test
