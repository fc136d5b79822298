/*
 * Holds the actors of a group as plain pointers in entry order, without owning them.
 */
#include "engine/models/actor/Group.h"

#include <algorithm>

namespace kettrin::models::actor {

// this->name is read because the parameter has been moved from; name is declared before sID, so it
// is already set.
Group::Group(int32_t ID, std::string name)
    : name(std::move(name)), ID(ID), sID("[Group " + std::to_string(ID) + "," + this->name + "]") {}

void Group::addChild(Actor* actor) { list.push_back(actor); }

void Group::removeChild(Actor* actor) {
  auto it = std::find(list.begin(), list.end(), actor);
  if (it != list.end()) list.erase(it);
}

}  // namespace kettrin::models::actor
