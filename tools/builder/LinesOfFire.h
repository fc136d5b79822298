#pragma once
// The lines of fire of a play scene's shooters (checks.json "linesOfFire"): each shooter's shot
// flies level from where its type fires it, with no gravity, until a solid tile of the ground
// layer stops it; nothing else is counted on to stop it. A shot must never reach the player
// from beyond the screen, and no place where the game sets the player down may be under fire:
//   "line of fire" a shot flies farther than the screen's width before a wall stops it, or
//                  a statue's player place, a point of "standPoints" or a door's arrival lies
//                  in the shot's path, the player standing there.
// Each fault names the scene, the shooter and, for a place, the place.
#include <vector>

#include "tools/builder/Source.h"

namespace tools {

std::vector<SourceError> checkLinesOfFire(const Source& source);

}  // namespace tools
