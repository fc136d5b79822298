// What a scene change prepares ahead of its load, while its leave transition runs, and what a
// load leaves prepared for the frames after it: the pictures and sounds they would otherwise
// read from files on the main thread.
#include <algorithm>
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Config.h"
#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/models/Actor.h"
#include "engine/models/Atlas.h"
#include "engine/models/GameModel.h"
#include "engine/models/Scene.h"
#include "engine/models/Sound.h"
#include "engine/models/background/ImageBackground.h"
#include "engine/models/scene/DeferredActor.h"
#include "engine/models/scene/layers/BackgroundLayer.h"
#include "engine/models/actor/ActorType.h"
#include "platform/assets/Assets.h"
#include "platform/bitmap/BitmapData.h"

namespace kettrin {

Engine::IntSet Engine::atlasesToHold(bool retainsAtlases, const std::vector<int32_t>& sceneAtlases) const {
  models::GameModel* model = models::GameModel::get();
  IntSet hold;
  if (retainsAtlases) {
    hold = *loadedAtlases;
  } else {
    for (const auto& [id, same] : *loadedAtlases) {
      auto it = model->atlases.find(id);
      if (it != model->atlases.end() && it->second && it->second->allScenes) hold[id] = id;
    }
    for (int32_t id : sceneAtlases) hold[id] = id;
  }
  for (const auto& [id, same] : *atlasesToLoad) hold[id] = id;
  for (const auto& [id, same] : *atlasesToUnload) hold.erase(id);
  return hold;
}

// The preparation of a change in progress.
struct Engine::AheadWork {
  explicit AheadWork(int32_t scene) : scene(scene) {}
  int32_t scene;
  enum class Stage { Read, Find, Ask } stage = Stage::Read;
  std::optional<models::Scene::Preview> preview;
  std::set<int32_t> held, loading;  // the resources of the atlases the load will hold, will load
  std::size_t pictures = 0, sounds = 0, streams = 0;  // asked for so far
};

void Engine::beginAhead(int32_t sceneID) { ahead_ = std::make_shared<AheadWork>(sceneID); }

void Engine::prepareAhead() {
  AheadWork& work = *ahead_;
  // The frames of the leave transition are those of the scene going on: each gives this a
  // little of its time, the last before the load all that is left.
  const bool all = leave != nullptr && leave->isComplete();
  models::GameModel* model = models::GameModel::get();
  Data* data = Data::get();
  if (work.stage == AheadWork::Stage::Read) {
    picturesAhead_.clear();
    soundsAhead_.clear();
    streamsAhead_.clear();
    if (!model->scenes || !loadedAtlases || !atlasesToLoad || !atlasesToUnload) {
      ahead_ = nullptr;
      return;
    }
    // The scene the load will find.
    auto find = [&](int32_t id) -> models::Scene* {
      auto it = model->scenes->find(id);
      return it == model->scenes->end() ? nullptr : it->second.get();
    };
    models::Scene* next = work.scene != -1 ? find(work.scene) : nullptr;
    if (next == nullptr) next = find(Config::initSceneID);
    if (next != nullptr) work.preview = next->readPreview();
    if (!work.preview) {
      ahead_ = nullptr;
      return;
    }
    // The atlases the load will hold, those it will load, and the pictures of those.
    for (const auto& [id, same] : atlasesToHold(work.preview->retainsAtlases, work.preview->atlases)) {
      auto atlas = model->atlases.find(id);
      if (atlas == model->atlases.end() || !atlas->second) continue;
      work.held.insert(atlas->second->members.begin(), atlas->second->members.end());
      // An atlas active already loads nothing.
      if (loadedAtlases->count(id) != 0 || atlas->second->active) continue;
      for (int32_t member : atlas->second->members) {
        work.loading.insert(member);
        data->appendPictureNames(member, picturesAhead_);
      }
    }
    work.stage = AheadWork::Stage::Find;
    if (!all) return;
  }
  if (work.stage == AheadWork::Stage::Find) {
    // The actor types the scene can make as far as they are read already (the load reads the
    // rest), and the sounds they can play.
    std::set<int32_t> types;
    const std::set<int32_t> playable =
        creatableFrom(work.preview->behaviorValues, work.preview->placements, types, false);
    for (const auto& deferred : actorsToCreateInNextScene) {
      if (deferred && deferred->type != nullptr) types.insert(deferred->type->ID);
    }
    // Of the atlases active now: the sprites the load will build, and the pictures the scene can
    // show whose copies were let go before they were first drawn.
    for (int32_t id : types) data->appendPicturesToShow(id, picturesAhead_);
    for (int32_t id : work.preview->backgrounds) data->appendPicturesToShow(id, picturesAhead_);
    // The sounds of the atlases it loads, and those it can play and that are still to be built;
    // the music of the atlases it loads opened.
    for (const auto& [id, streamed] : data->soundRecords()) {
      if (work.held.count(id) == 0) continue;
      const bool loads = work.loading.count(id) != 0;
      if (streamed) {
        if (loads) streamsAhead_.push_back(models::Sound::streamingFileName(id, models::Sound::EXTENSION));
      } else if (loads || (playable.count(id) != 0 && !data->built(id))) {
        soundsAhead_.push_back(models::Sound::loadedFileName(id, models::Sound::EXTENSION));
      }
    }
    // What was prepared for the scene being left and not used goes.
    platform::Assets::keepPreparedPictures(picturesAhead_);
    work.stage = AheadWork::Stage::Ask;
    if (!all) return;
  }
  // Asked for a few at a time.
  constexpr std::chrono::microseconds budget{300};
  const auto start = std::chrono::steady_clock::now();
  auto more = [&] { return all || std::chrono::steady_clock::now() - start < budget; };
  // Opening a stream is the main thread's own work: with the load in the next frame it is left
  // to the load.
  if (all) streamsAhead_.resize(work.streams);
  for (; work.streams < streamsAhead_.size() && more(); ++work.streams)
    platform::Assets::prepareStream(streamsAhead_[work.streams]);
  for (; work.sounds < soundsAhead_.size() && more(); ++work.sounds)
    platform::Assets::prepareSoundAhead(soundsAhead_[work.sounds]);
  for (; work.pictures < picturesAhead_.size() && more(); ++work.pictures)
    platform::Assets::preparePicture(picturesAhead_[work.pictures]);
  if (work.streams == streamsAhead_.size() && work.sounds == soundsAhead_.size() &&
      work.pictures == picturesAhead_.size())
    ahead_ = nullptr;
}

void Engine::prepareShownPictures(const std::set<int32_t>& types) {
  Data* data = Data::get();
  std::set<int32_t> shown = types;
  // The actors made by the load, those queued for the scene among them.
  for (const auto& [id, actor] : *allActors) {
    if (actor != nullptr) shown.insert(actor->typeID);
  }
  std::vector<std::string> files;
  const Data::PictureHandler upload = [](const std::shared_ptr<platform::BitmapData>& picture) {
    platform::BitmapData::uploadAhead(picture);
  };
  for (int32_t id : shown) data->appendPicturesToShow(id, files, upload);
  if (backgroundLayers) {
    for (const auto* layer : *backgroundLayers) {
      if (layer != nullptr && layer->model != nullptr) data->appendPicturesToShow(layer->model->ID, files, upload);
    }
  }
  for (std::string& name : files) {
    if (std::find(picturesAhead_.begin(), picturesAhead_.end(), name) != picturesAhead_.end()) continue;
    platform::Assets::preparePicture(name);
    picturesAhead_.push_back(std::move(name));
  }
}

}  // namespace kettrin
