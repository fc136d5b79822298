#pragma once
// An actor the engine creates when the next scene loads.
#include <cstdint>

namespace kettrin::models::actor {
class ActorType;
}

namespace kettrin::models::scene {

class DeferredActor {
 public:
  DeferredActor(actor::ActorType* type, double x, double y, std::int32_t layer) : type(type), x(x), y(y), layer(layer) {}

  actor::ActorType* type;
  double x;
  double y;
  std::int32_t layer;
};

}  // namespace kettrin::models::scene
