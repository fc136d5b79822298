/*
 * Checks a running game's loaded atlases against what its scenes need and keeps the first mismatch
 * as a text. Each observed step either handles a scene entry, with the full set of checks, or at
 * intervals repeats the check of what is shown, and then records the music channel for comparison
 * at the next entry. Log lines feed the same fault text. Once a fault is set, later steps and
 * lines are ignored, so the message describes the earliest problem and the counters stop there.
 */
#include "tests/support/playthrough/AtlasWatch.h"

#include <vector>

#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/models/Actor.h"
#include "engine/models/Font.h"
#include "engine/models/GameModel.h"
#include "engine/models/Scene.h"
#include "engine/models/Sound.h"
#include "engine/models/SoundChannel.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/actor/Sprite.h"
#include "engine/models/background/ImageBackground.h"
#include "engine/models/scene/Tileset.h"
#include "engine/models/scene/layers/BackgroundLayer.h"
#include "engine/utils/LazyIntMap.h"

namespace kettrin::testing {
namespace {

// The music channel and the level music, which plays on from room to room; the boss arena
// plays its own.
constexpr int32_t kMusicChannel = 1;
constexpr int32_t kLevelMusic = 498;
constexpr int32_t kBossArena = 27;
// Searched for anywhere in a log line, so text in front of it does not matter; it must match the
// game's wording exactly.
const char* const kUninitializedSound = "Trying to play uninitialized sound: ";

// Gives "{3, 7}" for 3 and 7, and "{}" for an empty set; a size above 1 means an id already
// follows the brace.
std::string listed(const std::set<int32_t>& s) {
  std::string out = "{";
  for (int32_t id : s) out += (out.size() > 1 ? ", " : "") + std::to_string(id);
  return out + "}";
}

// An id with no atlas, or with a null one, counts as inactive.
bool atlasActive(int32_t id) {
  const auto& atlases = models::GameModel::get()->atlases;
  auto it = atlases.find(id);
  return it != atlases.end() && it->second && it->second->active;
}

bool spriteLoaded(const models::actor::Sprite& sprite) {
  for (const auto& [id, animation] : sprite.animations)
    if (animation && !animation->graphicsLoaded) return false;
  return true;
}

// Stricter than the opposite of spriteLoaded: every animation must be unloaded and every frame
// back at the UNLOADED marker. A half-loaded sprite fails both tests.
bool spriteReleased(const models::actor::Sprite& sprite) {
  for (const auto& [id, animation] : sprite.animations) {
    if (!animation) continue;
    if (animation->graphicsLoaded) return false;
    for (const auto& frame : animation->frames)
      if (frame != models::actor::Animation::UNLOADED) return false;
  }
  return true;
}

}  // namespace

std::string AtlasWatch::where(int64_t step) const {
  return "scene " + std::to_string(scene_) + ", step " + std::to_string(step) + ": ";
}

// No step is passed in, so the fault names only the scene last entered.
void AtlasWatch::logged(const std::string& line) {
  if (!fault_.empty()) return;
  const auto at = line.find(kUninitializedSound);
  if (at != std::string::npos)
    fault_ = "scene " + std::to_string(scene_) + ": a sound was played while not loaded: " + line.substr(at);
}

void AtlasWatch::observe(int64_t step) {
  if (!fault_.empty() || Engine::engine == nullptr) return;
  Engine& e = *Engine::engine;
  // A different actor map marks a scene entry, which also catches re-entering the same scene.
  // Sharing ownership in instance_ keeps the old map's address from being reused, so the
  // comparison cannot miss a new one.
  if (e.allActors != nullptr && e.allActors != instance_ && e.scene != nullptr) {
    instance_ = e.allActors;
    // Entered at step 250 with an interval of 100, the next checks fall on 350 and 450.
    entered(step);
  } else if (step - enteredAt_ > 0 && (step - enteredAt_) % every_ == 0) {
    checkShown(step);
  }
  // The music channel as this step left it, for the next entry.
  if (!fault_.empty()) return;
  const auto& channel = e.channels.size() > kMusicChannel ? e.channels[kMusicChannel] : nullptr;
  music_ = channel && channel->currentClip ? channel->currentClip->ID : -1;
  musicPlaying_ = channel && channel->currentSound && !channel->paused;
}

void AtlasWatch::entered(int64_t step) {
  Engine& e = *Engine::engine;
  // The old scene's values are saved before being overwritten. The music state comes from the end
  // of the previous observed step, because by now the channel may already have changed.
  const bool wasPlay = play_;
  const int32_t from = scene_;
  const bool musicBefore = musicPlaying_ && music_ == kLevelMusic;
  scene_ = e.scene->ID;
  play_ = e.behaviors != nullptr && e.behaviors->hasBehavior("Respawn Point");
  enteredAt_ = step;

  // The rule: the atlases for all scenes that were loaded, and those the scene lists.
  std::set<int32_t> expected;
  // All-scenes atlases are expected only if they were loaded at the last entry, so one the game
  // has dropped is not demanded back. With 1 and 4 loaded, 1 being for all scenes, and a scene
  // listing 6, the result is {1, 6}.
  for (int32_t id : loaded_) {
    auto it = models::GameModel::get()->atlases.find(id);
    if (it != models::GameModel::get()->atlases.end() && it->second && it->second->allScenes) expected.insert(id);
  }
  // With nothing recorded yet, as at the first entry, every all-scenes atlas is expected.
  if (loaded_.empty()) {
    for (const auto& [id, atlas] : models::GameModel::get()->atlases)
      if (atlas && atlas->allScenes) expected.insert(id);
  }
  expected.insert(e.scene->atlases.begin(), e.scene->atlases.end());
  std::set<int32_t> now;
  for (const auto& [id, same] : *e.loadedAtlases) now.insert(id);
  if (now != expected) {
    fault_ = where(step) + "the loaded atlases are " + listed(now) + ", not " + listed(expected) + " (from scene " +
             std::to_string(from) + ")";
    return;
  }
  for (const auto& [id, atlas] : models::GameModel::get()->atlases) {
    // Must agree in both directions: a loaded atlas that is inactive is as wrong as an active one
    // that is not loaded.
    if (atlas && atlas->active != (now.count(id) != 0)) {
      fault_ = where(step) + "atlas " + std::to_string(id) + " is " + (atlas->active ? "active" : "inactive") +
               " while loaded atlases are " + listed(now);
      return;
    }
  }
  // The first entry has no earlier set to differ from and is not counted.
  if (!loaded_.empty() && now != loaded_) ++crossings_;
  loaded_ = now;
  seen_.insert(now.begin(), now.end());

  // The level music plays on through a door between play rooms.
  if (wasPlay && play_ && from != kBossArena && scene_ != kBossArena && musicBefore) {
    const auto& channel = e.channels[kMusicChannel];
    if (!channel || !channel->currentSound || channel->paused || !channel->currentClip ||
        channel->currentClip->ID != kLevelMusic) {
      fault_ = where(step) + "the level music stopped on the way from scene " + std::to_string(from);
      return;
    }
    ++musicCrossings_;
  }
  checkShown(step);
  // Skipped after a fault, which checkReleased would otherwise overwrite.
  if (fault_.empty()) checkReleased(step);
}

void AtlasWatch::checkShown(int64_t step) {
  Engine& e = *Engine::engine;
  if (e.allActors) {
    for (const auto& [id, actor] : *e.allActors) {
      // Dead actors may still be in the map; they are not held to the rule.
      if (actor == nullptr || !actor->isAlive() || actor->type == nullptr) continue;
      models::actor::Sprite* sprite = actor->type->getSprite();
      if (sprite == nullptr) continue;
      if (!sprite->isAtlasActive() || !spriteLoaded(*sprite)) {
        fault_ = where(step) + "actor " + std::to_string(id) + " of type " + std::to_string(actor->type->ID) +
                 " shows sprite " + std::to_string(sprite->ID) + " of atlas " + std::to_string(sprite->atlasID) +
                 (sprite->isAtlasActive() ? ", whose pictures are not loaded" : ", which is not loaded");
        return;
      }
    }
  }
  if (e.backgroundLayers) {
    for (const auto* layer : *e.backgroundLayers) {
      if (layer == nullptr || layer->model == nullptr) continue;
      if (!layer->model->isAtlasActive() || !layer->model->graphicsLoaded) {
        fault_ = where(step) + "a background layer shows background " + std::to_string(layer->model->ID) +
                 ", which is not loaded";
        return;
      }
    }
  }
  for (const auto& channel : e.channels) {
    // Streaming clips are left out, so a missing src is a fault only for sounds that are not
    // streamed.
    if (!channel || !channel->currentSound || !channel->currentClip || channel->currentClip->streaming) continue;
    if (!channel->currentClip->src) {
      fault_ = where(step) + "channel " + std::to_string(channel->channelNum) + " plays sound " +
               std::to_string(channel->currentClip->ID) + ", which is not loaded";
      return;
    }
  }
}

void AtlasWatch::checkReleased(int64_t step) {
  Data* data = Data::get();
  if (data == nullptr || !data->resources) return;
  for (const auto& [id, resource] : data->resources->map) {
    // Only resources of inactive atlases are examined, including those whose atlas id is not in
    // the model at all.
    if (!resource || atlasActive(resource->atlasID)) continue;
    std::string held;
    // The concrete type decides which field shows that data is still held. A resource of another
    // type leaves held empty and passes.
    if (auto* sprite = dynamic_cast<models::actor::Sprite*>(resource.get())) {
      if (!spriteReleased(*sprite)) held = "its pictures";
    } else if (auto* sound = dynamic_cast<models::Sound*>(resource.get())) {
      if (!sound->streaming && sound->src) held = "its samples";
    } else if (auto* tileset = dynamic_cast<models::scene::Tileset*>(resource.get())) {
      if (tileset->graphicsLoaded || tileset->pixels) held = "its tiles";
    } else if (auto* font = dynamic_cast<models::Font*>(resource.get())) {
      if (font->graphicsLoaded) held = "its glyphs";
    } else if (auto* background = dynamic_cast<models::background::ImageBackground*>(resource.get())) {
      if (background->graphicsLoaded) held = "its picture";
    }
    if (!held.empty()) {
      fault_ = where(step) + "resource " + std::to_string(id) + " of the unloaded atlas " +
               std::to_string(resource->atlasID) + " still holds " + held;
      return;
    }
  }
}

}  // namespace kettrin::testing
