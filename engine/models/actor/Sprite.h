#pragma once
// The sprite resource of actor types: its animations by ID. Not a display object.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/models/Resource.h"
#include "engine/models/actor/Animation.h"

namespace kettrin::models::actor {

class Sprite : public Resource {
  KETTRIN_REFLECTED(Sprite)
 public:
  int32_t defaultAnimation = 0;
  std::map<int32_t, std::shared_ptr<Animation>> animations;
  // Frames keep their pixels even when the configuration drops uploaded images.
  bool readableImages = false;

  Sprite(int32_t ID, int32_t atlasID, std::string name, int32_t defaultAnimation, bool readableImages);

  // Frame size of the default animation; 0 when the sprite has no such animation.
  int32_t width() const;
  int32_t height() const;

  void loadGraphics() override;
  void unloadGraphics() override;
  // Reloads one animation (-1: all) and refreshes the live actors showing this sprite.
  void reloadGraphics(int32_t subID) override;
};

}  // namespace kettrin::models::actor
