// Tweens of position, angle, alpha and scale, and the scaling of the body's shapes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <span>

#include "engine/Engine.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/ActorTweenProperties.h"
#include "engine/utils/Utils.h"
#include "physics/collision/shapes/KpCircleShape.h"
#include "physics/collision/shapes/KpPolygonShape.h"
#include "physics/common/KpSettings.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpFixture.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::models {

namespace {

// Starts tweens from the actor's current values and applies their progress to the actor or its
// body. The starting methods take seconds, converted here to milliseconds, and hand start and end
// values to tweenProps; the update methods then read the current values from there. Scale also
// reaches the body's shapes, through scaleBody, which works relative to the scale applied last.
int32_t toMillis(double seconds) { return platform::toInt(seconds * 1000); }

}  // namespace

// Always in degrees: the body keeps radians, which are converted here and converted back in
// updateTweenAngle.
double Actor::angleNow() const {
  return usesBody() ? body->getAngle() * utils::Utils::DEG : realAngle;
}

void Actor::fadeTo(double value, double duration, const utils::motion::EasingFunction* easing) {
  tweenProps->alpha.tween(alpha(), value, easing, toMillis(duration));
}

void Actor::growTo(double scaleX, double scaleY, double duration, const utils::motion::EasingFunction* easing) {
  tweenProps->realScaleXY.tween(realScaleX, scaleX, realScaleY, scaleY, easing, toMillis(duration));
}

void Actor::spinTo(double angle, double duration, const utils::motion::EasingFunction* easing) {
  tweenProps->angle.tween(angleNow(), angle, easing, toMillis(duration));
}

// The target is not wrapped: 20 more from 350 asks the tween for 370.
void Actor::spinBy(double angle, double duration, const utils::motion::EasingFunction* easing) {
  const double now = angleNow();
  tweenProps->angle.tween(now, now + angle, easing, toMillis(duration));
}

void Actor::moveTo(double x, double y, double duration, const utils::motion::EasingFunction* easing) {
  tweenProps->xy.tween(getX(false), x, getY(false), y, easing, toMillis(duration));
}

// The position is read once, so start and target are based on the same point.
void Actor::moveBy(double x, double y, double duration, const utils::motion::EasingFunction* easing) {
  const double x0 = getX(false), y0 = getY(false);
  tweenProps->xy.tween(x0, x0 + x, y0, y0 + y, easing, toMillis(duration));
}

void Actor::cancelTweens() {
  if (tweenProps) tweenProps->cancel();
}

// Without normal physics the tween moves by the offset from the actual position, with collisions
// on. An obstacle can hold the actor back, and the next update measures again from where it
// stopped.
void Actor::updateTweenXY() {
  auto& xy = tweenProps->xy;
  if (physicsMode != PhysicsMode::NORMAL_PHYSICS) {
    moveActorBy(xy.value1 - getX(false), xy.value2 - getY(false), false);
    updateMatrix = true;
  } else {
    setXY(xy.value1, xy.value2);
  }
  if (xy.finished) recomputeCorner();
}

void Actor::updateTweenAngle() {
  if (usesBody()) {
    body->setAngle(tweenProps->angle.value * utils::Utils::RAD);
  } else if (physicsMode != PhysicsMode::NORMAL_PHYSICS) {
    realAngle = tweenProps->angle.value;
  }
  updateMatrix = true;
}

void Actor::updateTweenAlpha() { setAlpha(tweenProps->alpha.value); }

// A scale of zero is kept away from the body because scaleBody divides by the scale it applied
// last.
bool Actor::mayScaleBody() const {
  return autoScale && usesBody() && body->getType() != physics::KpBody::kp_staticBody && realScaleX != 0 &&
         realScaleY != 0;
}

// The new scale is stored even if the body may not take it; updateBodyScale can apply it later.
void Actor::updateTweenScaleXY() {
  realScaleX = tweenProps->realScaleXY.value1;
  realScaleY = tweenProps->realScaleXY.value2;
  if (mayScaleBody()) scaleBody(realScaleX, realScaleY);
}

void Actor::updateBodyScale() {
  if (mayScaleBody()) scaleBody(realScaleX, realScaleY);
}

void Actor::scaleBody(double scaleX, double scaleY) {
  if (body == nullptr) return;
  if (!bodyScale) bodyScale = std::make_unique<platform::Point>(1, 1);
  const double bx = bodyScale->x, by = bodyScale->y;
  // Shapes are changed in place by the ratio of new to old scale: going from 2 to 3 multiplies by
  // 1.5, and repeating the same scale changes nothing.
  for (physics::KpFixture* f = body->getFixtureList(); f != nullptr; f = f->getNext()) {
    physics::KpShape* shape = f->getShape();
    if (shape == nullptr) continue;
    const physics::KpVec2 c = body->getLocalCenter();
    if (shape->getType() == physics::KpShape::e_circleShape) {
      auto* circle = static_cast<physics::KpCircleShape*>(shape);
      // The signed ratios move the centre, and mirror it when the sign changes. A circle cannot
      // become an ellipse, so its radius follows the x ratio alone.
      const double fx = scaleX / bx, fy = scaleY / by;
      circle->m_p.x = c.x + (circle->m_p.x - c.x) * fx;
      circle->m_p.y = c.y + (circle->m_p.y - c.y) * fy;
      circle->setRadius(circle->getRadius() * std::fabs(fx));
    } else if (shape->getType() == physics::KpShape::e_polygonShape) {
      auto* poly = static_cast<physics::KpPolygonShape*>(shape);
      const double gx = std::fabs(scaleX) / std::fabs(bx), gy = std::fabs(scaleY) / std::fabs(by);
      // A flip is due only when the sign differs from the applied scale; going from -1 to -2 does
      // not mirror again.
      const bool flipX = (scaleX < 0 && bx > 0) || (scaleX > 0 && bx < 0);
      const bool flipY = (scaleY < 0 && by > 0) || (scaleY > 0 && by < 0);
      // On the stack: a polygon has at most kp_maxPolygonVertices vertices.
      std::array<physics::KpVec2, physics::KpSettings::kp_maxPolygonVertices> verts;
      const std::size_t n = std::min(static_cast<std::size_t>(poly->getVertexCount()), verts.size());
      for (std::size_t i = 0; i < n; ++i) {
        const physics::KpVec2& v = poly->getVertices()[i];
        double dx = (v.x - c.x) * gx, dy = (v.y - c.y) * gy;
        if (flipX) dx = -dx;
        if (flipY) dy = -dy;
        verts[i] = physics::KpVec2(c.x + dx, c.y + dy);
      }
      // Mirroring on one axis reverses the winding of the vertices, so their order is turned back.
      // Two flips amount to a half turn and keep it.
      if (flipX != flipY) std::reverse(verts.begin(), verts.begin() + static_cast<std::ptrdiff_t>(n));
      poly->setAsVector(std::span<const physics::KpVec2>(verts.data(), n), static_cast<int32_t>(n));
    }
  }
  // Stored after the loop, since every fixture needs the ratio to the old scale.
  bodyScale->x = scaleX;
  bodyScale->y = scaleY;
}

}  // namespace kettrin::models
