#pragma once
// The runtime object of one actor group of the running scene: ID, name and its actors.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/Object.h"

namespace kettrin::models {
class Actor;
}

namespace kettrin::models::actor {

class Group : public platform::Object {
 public:
  std::vector<Actor*> list;
  std::string name;
  int32_t ID = 0;
  // Made once by the constructor.
  std::string sID;

  Group(int32_t ID, std::string name);

  // An actor entered twice is listed twice.
  void addChild(Actor* actor);
  // Removes the first entry of actor; nothing when absent.
  void removeChild(Actor* actor);
  std::string toString() const { return sID; }
  std::string toText() const override { return sID; }
};

}  // namespace kettrin::models::actor
