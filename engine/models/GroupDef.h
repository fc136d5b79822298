#pragma once
// An actor group of the game: the engine makes one runtime group per definition.
#include <cstdint>
#include <string>

#include "platform/runtime/Reflected.h"

namespace kettrin::models {

class GroupDef : public platform::Reflected {
  KETTRIN_REFLECTED(GroupDef)
 public:
  int32_t ID = 0;
  std::string name;

  GroupDef(int32_t ID, std::string name) : ID(ID), name(std::move(name)) {}
};

}  // namespace kettrin::models
