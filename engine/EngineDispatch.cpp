// Event entry points the engine handles itself: collision dispatch to type and group lists,
// the end of a sound, focus changes and timed tasks; and the engine side of the physics
// contact listener.
#include "engine/Engine.h"
#include "engine/EngineInternal.h"
#include "engine/behavior/TimedTask.h"
#include "engine/models/Actor.h"
#include "engine/models/GameModel.h"
#include "engine/models/SoundChannel.h"
#include "engine/models/actor/Collision.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpContactListener.h"
#include "physics/dynamics/KpFixture.h"

namespace kettrin {

using models::actor::Collision;

namespace {

// The collision group of one side: the fixture's group, where -1000 stands for the group of
// the actor owning the fixture's body; without a fixture, the actor's group.
int32_t sideGroup(physics::KpFixture* shape, models::Actor* actor) {
  if (shape == nullptr) return actor ? actor->groupID : 0;
  int32_t group = shape->groupID;
  if (group == models::GameModel::INHERIT_ID) {
    physics::KpBody* body = shape->getBody();
    auto* owner = body ? dynamic_cast<models::Actor*>(body->getUserData()) : nullptr;
    if (owner != nullptr) group = owner->groupID;
  }
  return group;
}

// Walks [first][second] with the record; a list left empty is taken out of its map.
void dispatch(CollisionListenerMap& map, int32_t first, int32_t second, const std::shared_ptr<Collision>& record) {
  auto outer = map.find(first);
  if (outer == map.end()) return;
  auto inner = outer->second.find(second);
  if (inner == outer->second.end()) return;
  std::shared_ptr<CollisionListeners> list = inner->second;
  Engine::invokeListeners2(list, record);
  // The walk may have changed the maps; look the entry up again.
  outer = map.find(first);
  if (outer == map.end()) return;
  inner = outer->second.find(second);
  if (inner != outer->second.end() && inner->second == list && list->empty()) outer->second.erase(inner);
}

bool hasList(const CollisionListenerMap& map, int32_t first, int32_t second) {
  auto outer = map.find(first);
  return outer != map.end() && outer->second.count(second) != 0;
}

}  // namespace

std::shared_ptr<Collision> Engine::mirroredRecord(const std::shared_ptr<Collision>& event) {
  std::shared_ptr<Collision> record = Collision::get();
  event->switchData(record.get());
  // Kept until the next step (or cleanup), which gives it back to the pool.
  mirrored_.push_back(record);
  return record;
}

void Engine::releaseMirroredCollisions() {
  // A record that a listener kept stays as the listener saw it: only the others are cleared
  // and pooled.
  for (auto& record : mirrored_) {
    if (record.use_count() == 1) Collision::recycle(record);
  }
  mirrored_.clear();
}

void Engine::handleCollision(Actor* actor, const std::shared_ptr<Collision>& event) {
  if (actor == nullptr || event == nullptr || event->otherActor == nullptr) return;
  Actor* other = event->otherActor;
  // 1, 2.
  const int32_t typeA = actor->typeID;
  const int32_t typeB = other->typeID;
  int32_t groupA, groupB;
  if (!NO_PHYSICS) {
    groupA = event->thisShape ? sideGroup(event->thisShape, event->thisActor) : event->thisActor->groupID;
    groupB = event->otherShape ? sideGroup(event->otherShape, other) : other->groupID;
  } else {
    groupA = event->thisActor ? event->thisActor->groupID : actor->groupID;
    groupB = other->groupID;
  }
  const int32_t groupKeyA = Actor::groupKey(groupA);
  // 3. Once per pair and step.
  if (collisionPairs) {
    if (collisionPairs->contains(actor->ID, other->ID) || collisionPairs->contains(other->ID, actor->ID)) return;
  }
  if (collisionListeners) {
    // Held: a listener may drop the engine's maps (a scene switch does so only at the next frame).
    std::shared_ptr<CollisionListenerMap> map = collisionListeners;
    // 4. Types.
    if (!(typeA < 0 && typeB < 0)) {
      if (!event->otherCollidedWithTerrain) dispatch(*map, typeA, typeB, event);
      if (typeA != typeB && hasList(*map, typeB, typeA)) dispatch(*map, typeB, typeA, mirroredRecord(event));
    }
    // 5. Groups.
    if (groupB > -Actor::GROUP_OFFSET && groupKeyA > 0) {
      const int32_t groupKeyB = Actor::groupKey(groupB);
      dispatch(*map, groupKeyA, groupKeyB, event);
      if (groupKeyA != groupKeyB && hasList(*map, groupKeyB, groupKeyA)) {
        dispatch(*map, groupKeyB, groupKeyA, mirroredRecord(event));
      }
    }
  }
  // 6.
  if (collisionPairs) {
    collisionPairs->add(actor->ID, other->ID);
    collisionPairs->add(other->ID, actor->ID);
  }
}

void Engine::soundFinished(int32_t channelNum) {
  if (channelNum < 0 || static_cast<std::size_t>(channelNum) >= channels.size()) return;
  models::SoundChannel* channel = channels[static_cast<std::size_t>(channelNum)].get();
  if (channel == nullptr) return;
  std::shared_ptr<PlainListeners> clipList;
  if (soundListeners) {
    auto it = soundListeners->find(channel->currentClip);
    if (it != soundListeners->end()) clipList = it->second;
  }
  channel->currentSound = nullptr;
  invokeListeners(clipList);
  if (channelListeners) {
    auto it = channelListeners->find(channelNum);
    if (it != channelListeners->end()) invokeListeners(std::shared_ptr<PlainListeners>(it->second));
  }
}

void Engine::onFocus(platform::Event&) {
  if (!inFocus) {
    inFocus = true;
    focusChanged(false);
  }
}

void Engine::onFocusLost(platform::Event&) {
  if (inFocus) {
    inFocus = false;
    focusChanged(true);
  }
}

void Engine::focusChanged(bool lost) { invokeListeners2(whenFocusChangedListeners, lost); }

void Engine::addTask(std::shared_ptr<TimedTask> task) {
  if (tasks && task) tasks->push_back(std::move(task));
}

void Engine::installContactResponses() {
  // A pair of body groups whose stored response is "sensor" passes through each other.
  physics::KpContactListener::setSensorResponseTest([](int32_t groupA, int32_t groupB) {
    auto outer = Collision::collisionResponses.find(groupA);
    if (outer == Collision::collisionResponses.end()) return false;
    auto inner = outer->second.find(groupB);
    return inner != outer->second.end() && inner->second == "sensor";
  });
}

}  // namespace kettrin
