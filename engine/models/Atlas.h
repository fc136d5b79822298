#pragma once
// The unit in which resources are loaded: while active, its members have their graphics.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/Reflected.h"

namespace kettrin::models {

class Atlas : public platform::Reflected {
  KETTRIN_REFLECTED(Atlas)
 public:
  int32_t ID = 0;
  std::string name;
  // Held in every scene.
  bool allScenes = false;
  // Starts as allScenes; switched by Data::loadAtlas and Data::unloadAtlas.
  bool active = false;
  // Resource IDs, in data order.
  std::vector<int32_t> members;

  Atlas(int32_t ID, std::string name, bool allScenes, std::vector<int32_t> members);
};

}  // namespace kettrin::models
