// A platform that moves back and forth along an axis or a diagonal by its velocity alone:
// legs of a set period, each reversing the last, optionally ramped up at the start and down
// at the end, and optionally waiting for a touch on its top before it starts. Two class
// names carry the same behaviour so that one actor may hold two copies.
#include <cmath>
#include <memory>
#include <span>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/ScriptFamily.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/Collision.h"

namespace scripts::platforms {

namespace platform_motion {

struct Row {
  const char* className;
};

constexpr Row kRows[] = {
    {"scripts.Design_248_248_PlatformMotionkorvath3"},
    {"scripts.Design_298_298_PlatformMotionkorvath32"},
};

// Steps over which the speed ramps at each end of a leg.
constexpr double kRampSteps = 100;

}  // namespace platform_motion

class PlatformMotion final : public kettrin::behavior::ActorScript {
 public:
  double _Direction = 0;
  bool _ReverseStartingDirection = false;
  double _Period = 0;
  double _Speed = 0;
  bool _ApplySmoothing = false;
  double _ElapsedTime = 0;
  double _CurrentDirection = 0;
  double _SlowdownSpeed = 0;
  double _ReverseDirection = 0;
  double _CurrentSpeed = 0;
  bool _StartMovingWhenOnTop = false;
  bool _HoldMovement = false;

  PlatformMotion(const platform::ClassInfo& cls, const platform_motion::Row&, std::span<const platform::Value> args)
      : ActorScript(kettrin::behavior::ScriptArgs{args}), cls_(cls) {
    nameMap["Actor"] = "actor";
    nameMap["Direction"] = "_Direction";
    nameMap["Reverse Starting Direction?"] = "_ReverseStartingDirection";
    nameMap["Period"] = "_Period";
    nameMap["Speed"] = "_Speed";
    nameMap["Apply Smoothing?"] = "_ApplySmoothing";
    nameMap["Elapsed Time"] = "_ElapsedTime";
    nameMap["Current Direction"] = "_CurrentDirection";
    nameMap["Slowdown Speed"] = "_SlowdownSpeed";
    nameMap["Reverse Direction"] = "_ReverseDirection";
    nameMap["Current Speed"] = "_CurrentSpeed";
    nameMap["Start Moving When On Top?"] = "_StartMovingWhenOnTop";
    nameMap["Hold_Movement"] = "_HoldMovement";
  }
  const platform::ClassInfo& classInfo() const override { return cls_; }
  void forwardMessage(const std::string&) override {}

  void init() override {
    actor->makeAlwaysSimulate();
    _Period *= 1000;
    if (!_StartMovingWhenOnTop) start();
    addWhenUpdatedListener(nullptr, [this](double, kettrin::behavior::UpdateList&) {
      if ((wrapper != nullptr && wrapper->enabled) && !_StartMovingWhenOnTop) step();
    });
    addCollisionListener(actor, [this](std::shared_ptr<kettrin::models::actor::Collision> c,
                                       kettrin::behavior::CollisionList&) {
      if ((wrapper != nullptr && wrapper->enabled) && _StartMovingWhenOnTop && c->thisFromTop) {
        start();
        _StartMovingWhenOnTop = false;
      }
    });
  }

 private:
  // 0 vertical, 1 horizontal, 2 the diagonal with both signs alike, else the other one.
  void apply(double v) {
    if (_Direction == 0) {
      actor->setYVelocity(v);
    } else if (_Direction == 1) {
      actor->setXVelocity(v);
    } else if (_Direction == 2) {
      actor->setXVelocity(v);
      actor->setYVelocity(v);
    } else {
      actor->setXVelocity(-v);
      actor->setYVelocity(v);
    }
  }

  // Without the reverse flag the first leg runs against the sign of the speed.
  void start() {
    if (!_ReverseStartingDirection) _Speed = -_Speed;
    _CurrentSpeed = _Speed;
    apply(_Speed);
  }

  void step() {
    using platform_motion::kRampSteps;
    const double legSteps = _Period / getStepSize();
    _ElapsedTime += 1;
    const double e = _ElapsedTime;
    if (e >= legSteps) {
      _ElapsedTime = 0;
      _Speed = -_Speed;
      _CurrentSpeed = _Speed;
      apply(_Speed);
      return;
    }
    if (!_ApplySmoothing) return;
    if (e >= legSteps - kRampSteps) {
      _SlowdownSpeed = std::fabs(e - legSteps) / kRampSteps;
      _CurrentSpeed = _SlowdownSpeed * _Speed;
    } else if (e < kRampSteps) {
      _SlowdownSpeed = e / kRampSteps;
      _CurrentSpeed = _Speed * _SlowdownSpeed;
    }
    apply(_CurrentSpeed);
  }

  const platform::ClassInfo& cls_;
};

namespace platform_motion {
void describeRow(platform::ClassBuilder<PlatformMotion>& c, const Row&) {
  c.field("actor", &PlatformMotion::actor);
  c.field("_Direction", &PlatformMotion::_Direction);
  c.field("_ReverseStartingDirection", &PlatformMotion::_ReverseStartingDirection);
  c.field("_Period", &PlatformMotion::_Period);
  c.field("_Speed", &PlatformMotion::_Speed);
  c.field("_ApplySmoothing", &PlatformMotion::_ApplySmoothing);
  c.field("_ElapsedTime", &PlatformMotion::_ElapsedTime);
  c.field("_CurrentDirection", &PlatformMotion::_CurrentDirection);
  c.field("_SlowdownSpeed", &PlatformMotion::_SlowdownSpeed);
  c.field("_ReverseDirection", &PlatformMotion::_ReverseDirection);
  c.field("_CurrentSpeed", &PlatformMotion::_CurrentSpeed);
  c.field("_StartMovingWhenOnTop", &PlatformMotion::_StartMovingWhenOnTop);
  c.field("_HoldMovement", &PlatformMotion::_HoldMovement);
  c.method("init", &PlatformMotion::init);
  c.method("forwardMessage", &PlatformMotion::forwardMessage);
}
}  // namespace platform_motion

KETTRIN_FAMILY(PlatformMotion, kettrin::behavior::ActorScript, platform_motion::kRows, &platform_motion::describeRow);

}  // namespace scripts::platforms
