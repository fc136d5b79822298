/*
 * Answers size questions from the default animation and passes graphics loading on to the
 * animations. A reload works in two stages: the animations first replace their own frames, then
 * the live actors whose type uses this sprite are told to refresh theirs. That order matters,
 * since the actors would otherwise refresh before the new frames exist.
 */
#include "engine/models/actor/Sprite.h"

#include "engine/Engine.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::models::actor {

Sprite::Sprite(int32_t ID, int32_t atlasID, std::string name, int32_t defaultAnimation, bool readableImages)
    : Resource(ID, std::move(name), atlasID), defaultAnimation(defaultAnimation), readableImages(readableImages) {}

int32_t Sprite::width() const {
  auto it = animations.find(defaultAnimation);
  if (it == animations.end() || !it->second) return 0;
  // The strip's width is divided by its columns, not by its frame count: 128 pixels with 4 frames
  // across give 32.
  return platform::toInt(static_cast<double>(it->second->imgWidth) / it->second->framesAcross);
}

int32_t Sprite::height() const {
  auto it = animations.find(defaultAnimation);
  if (it == animations.end() || !it->second) return 0;
  return platform::toInt(static_cast<double>(it->second->imgHeight) / it->second->framesDown);
}

void Sprite::loadGraphics() {
  // Entries must not be null here, unlike in width() and height(), which check.
  for (auto& [id, animation] : animations) animation->loadGraphics();
}

void Sprite::unloadGraphics() {
  for (auto& [id, animation] : animations) animation->unloadGraphics();
}

void Sprite::reloadGraphics(int32_t subID) {
  if (subID == -1) {
    unloadGraphics();
    loadGraphics();
  } else {
    auto it = animations.find(subID);
    if (it == animations.end()) {
      // An unknown ID ends the call before any actor is touched.
      KLOG_ERROR("Sprite " + name + " has no animation " + std::to_string(subID) + " to reload");
      return;
    }
    it->second->unloadGraphics();
    it->second->loadGraphics();
  }
  Engine* engine = Engine::engine;
  // Without an engine or its actor table, the reload ends with the animations.
  if (!engine || !engine->allActors) return;
  std::vector<Actor*> actors;
  for (const auto& [id, a] : *engine->allActors) actors.push_back(a);
  for (Actor* a : actors) {
    // Dead and recycled actors are skipped, and subID is passed on unchanged, so -1 reaches the
    // actors too.
    if (a && !a->dead && !a->recycled && a->type && a->type->spriteID == ID) a->reloadAnimationGraphics(subID);
  }
}

KETTRIN_REGISTER(Sprite, "com.kettrin.models.actor.Sprite", Resource) {
  c.field("defaultAnimation", &Sprite::defaultAnimation);
  c.field("readableImages", &Sprite::readableImages);
  // Computed from the default animation; read only.
  c.readOnly("width", [](const Sprite& s) { return platform::Value(s.width()); }, "int");
  c.readOnly("height", [](const Sprite& s) { return platform::Value(s.height()); }, "int");
}

}  // namespace kettrin::models::actor
