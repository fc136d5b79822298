/*
 * Numbers the distinct Corners objects by pointer identity in one pass, then uses those numbers to
 * fill the table from index back to corners.
 */
#include "engine/models/scene/AutotileFormat.h"

#include <map>

namespace kettrin::models::scene {

AutotileFormat::AutotileFormat(std::string name, std::int32_t id, std::int32_t tilesAcross, std::int32_t tilesDown,
                               const std::vector<std::shared_ptr<Corners>>& corners)
    : name(std::move(name)), id(id), tilesAcross(tilesAcross), tilesDown(tilesDown) {
  // Animation indexes in order of first use over the flag values; one per Corners object.
  std::map<const Corners*, std::int32_t> seen;
  std::int32_t next = 0;
  const std::size_t n = corners.size() < 256 ? corners.size() : 256;
  animIndex.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Corners* c = corners[i].get();
    // Identity counts, not equal coordinates: entries A, B, A, C give animIndex 0, 1, 0, 2 and a
    // length of 3.
    auto it = seen.find(c);
    if (it != seen.end()) {
      animIndex.push_back(it->second);
    } else {
      animIndex.push_back(next);
      seen.emplace(c, next);
      ++next;
    }
  }
  // With fewer than 256 entries there is no value 255 to take the default from, so index 0 stands
  // in.
  defaultAnimationIndex = animIndex.size() > 255 ? animIndex[255] : 0;
  autotileArrayLength = next;
  animCorners.assign(static_cast<std::size_t>(next), nullptr);
  for (std::size_t i = 0; i < n; ++i) animCorners[static_cast<std::size_t>(animIndex[i])] = corners[i];
}

}  // namespace kettrin::models::scene
