#pragma once
// An autotile format: maps each of the 256 neighbour-flag values to an animation index, one
// per distinct corner set (numbered in order of first use), and each index to its corners.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/models/scene/Corners.h"

namespace kettrin::models::scene {

class AutotileFormat {
 public:
  // corners: entry i for flag value i (256 entries); one Corners object may serve many
  // values and then they share one animation index. Null entries get no index of their own.
  AutotileFormat(std::string name, std::int32_t id, std::int32_t tilesAcross, std::int32_t tilesDown,
                 const std::vector<std::shared_ptr<Corners>>& corners);

  std::int32_t autotileArrayLength = 0;
  std::int32_t defaultAnimationIndex = 0;
  std::string name;
  std::int32_t id;
  std::int32_t tilesAcross;
  std::int32_t tilesDown;
  std::vector<std::int32_t> animIndex;
  std::vector<std::shared_ptr<Corners>> animCorners;
};

}  // namespace kettrin::models::scene
