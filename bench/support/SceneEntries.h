#pragma once
// Where the game brings the player into each play scene of the stand-in world: a new game falls
// into 8 from above, the boss arena gets its cutscene player, most rooms are entered by a door
// at their left end. Scenes without an entry are menus and screens.
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace bench {

struct Entry {
  int32_t type;
  double x, y;
};

inline std::optional<Entry> playerEntry(int32_t scene) {
  static const std::vector<int32_t> play = {0,  2,  7,  8,  9,  10, 11, 14, 15, 16, 17, 18, 19, 20, 21,
                                            22, 23, 24, 25, 26, 27, 29, 30, 32, 33, 34, 35, 36, 37, 38};
  if (std::find(play.begin(), play.end(), scene) == play.end()) return std::nullopt;
  static const std::map<int32_t, Entry> special = {
      {8, {480, 192, -96}}, {2, {480, 64, 160}}, {27, {737, 320, 224}}, {35, {480, 224, 192}}, {38, {480, 96, 160}},
  };
  if (auto it = special.find(scene); it != special.end()) return it->second;
  return Entry{480, 64, 224};
}

}  // namespace bench
