#pragma once
// The scene model's way to the game's resources by ID: null, without a message, for an ID the
// data does not hold.
#include <cstdint>

#include "engine/Data.h"
#include "engine/models/Resource.h"

namespace kettrin::models::scene {

inline Resource* findResource(std::int32_t id) {
  Data* data = Data::get();
  if (!data->resources) return nullptr;
  if (!data->resources->exists(id) && data->resourceLookup.find(id) == data->resourceLookup.end()) return nullptr;
  return data->resources->get(id).get();
}

}  // namespace kettrin::models::scene
