/*
 * Returns the engine's static state to its starting point by calling the resetStatics of one class
 * after another, with Engine first and Data and Input last. The code keeps no state of its own and
 * destroys no engine. Scenario's destructor calls it right after it has destroyed its engine, so
 * that the next scenario in the process does not begin with what this one left.
 */
#include "RunStatics.h"

#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/behavior/Script.h"
#include "engine/graphics/G.h"
#include "engine/models/Actor.h"
#include "engine/models/Font.h"
#include "engine/models/GameModel.h"
#include "engine/models/Joystick.h"
#include "engine/models/SoundChannel.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/actor/Collision.h"
#include "engine/models/actor/CollisionPoint.h"
#include "engine/models/collision/CollisionInfo.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/utils/Utils.h"
#include "engine/utils/motion/Easing.h"
#include "engine/utils/motion/TweenManager.h"

namespace kettrin::testing {

// The calls stand in the order of the game's own reload, so a change of order there belongs here
// too.
void resetRunStatics() {
  Engine::resetStatics();
  behavior::Script::resetStatics();
  graphics::G::resetStatics();
  models::Actor::resetStatics();
  models::Font::resetStatics();
  models::GameModel::resetStatics();
  models::Joystick::resetStatics();
  models::SoundChannel::resetStatics();
  models::actor::Animation::resetStatics();
  models::actor::Collision::resetStatics();
  models::actor::CollisionPoint::resetStatics();
  models::collision::CollisionInfo::resetStatics();
  models::scene::TileLayer::resetStatics();
  utils::motion::TweenManager::resetStatics();
  utils::motion::Easing::resetStatics();
  utils::Utils::resetStatics();
  Data::resetStatics();
  Input::resetStatics();
}

}  // namespace kettrin::testing
