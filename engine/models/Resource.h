#pragma once
// The base of every asset the game data names by ID (actor types, sprites, sounds, fonts,
// tilesets, backgrounds): its identity, and the operations through which the engine loads,
// releases and reloads its images or sound data with its atlas.
#include <cstdint>
#include <string>

#include "platform/runtime/Reflected.h"

namespace kettrin::models {

class Resource : public platform::Reflected {
  KETTRIN_REFLECTED(Resource)
 public:
  int32_t ID = 0;
  int32_t atlasID = 0;
  std::string name;
  // "<ID>,<name>", fixed at construction.
  std::string sID;

  Resource(int32_t ID, std::string name, int32_t atlasID);
  ~Resource() override = default;

  virtual void loadGraphics() {}
  virtual void unloadGraphics() {}
  // subID names the part to reload (-1: all); the base reloads everything.
  virtual void reloadGraphics(int32_t subID);

  // Whether the game model holds the resource's atlas and it is active.
  bool isAtlasActive() const;

  virtual std::string toString() const { return sID; }
  std::string toText() const override { return toString(); }
};

}  // namespace kettrin::models
