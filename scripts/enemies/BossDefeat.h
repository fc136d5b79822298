#pragma once
// The achievements a defeat of the final boss earns, by the game attributes as they stand.
#include <string>
#include <vector>

namespace scripts::enemies {

// The names of the earned achievements, in the order they are awarded.
std::vector<std::string> earnedAchievements();

}  // namespace scripts::enemies
