#pragma once
// The engine's data files made from checked sources: the four game-wide MBS files and the
// record file of each scene.
#include <cstdint>
#include <vector>

#include "tools/builder/Source.h"

namespace tools {

using Bytes = std::vector<std::uint8_t>;

Bytes writeGameFile(const Source& source);
Bytes writeResourcesFile(const Source& source);
Bytes writeBehaviorsFile(const Source& source);
Bytes writeScenesFile(const Source& source);
Bytes writeSceneFile(const Source& source, const SceneDef& scene);

// The IDs of every resource the data set holds, in the resource file's order.
std::vector<int> resourceIds(const Source& source);

// The tile layers of a scene as the tile file holds them: per layer, per cell, the tileset ID
// and tile index (-1 for none).
struct TileGrid {
  int layer = 0;
  std::vector<Cell> cells;
};
std::vector<TileGrid> sceneTileGrids(const SceneDef& scene);

}  // namespace tools
