// Animations of an actor: registration, switching (with the shape swap or fixture rebuild),
// frames, the origin point and the children that follow the animation's anchor.
#include <array>
#include <cmath>
#include <span>
#include <typeinfo>

#include "engine/Engine.h"
#include "engine/graphics/BitmapAnimation.h"
#include "engine/graphics/BitmapWrapper.h"
#include "engine/graphics/fonts/Label.h"
#include "engine/models/Actor.h"
#include "engine/models/Region.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/actor/FixtureDef.h"
#include "engine/models/actor/Sprite.h"
#include "engine/models/collision/Hitbox.h"
#include "engine/models/collision/Masklist.h"
#include "engine/utils/Utils.h"
#include "physics/collision/KpAABB.h"
#include "physics/collision/shapes/KpCircleShape.h"
#include "physics/collision/shapes/KpPolygonShape.h"
#include "physics/common/KpSettings.h"
#include "physics/common/math/KpTransform.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpContactListener.h"
#include "physics/dynamics/KpFixture.h"
#include "physics/dynamics/KpFixtureDef.h"
#include "physics/dynamics/KpWorld.h"
#include "physics/dynamics/contacts/KpContact.h"
#include "physics/dynamics/contacts/KpContactEdge.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::models {

namespace {

// Exact geometric equality of two shapes of the same class; shapes of other classes count
// as equal.
bool sameGeometry(const physics::KpShape* a, const physics::KpShape* b) {
  // Called on raw definitions by switchAnimation and on a live fixture by defaultShapeChanged. A
  // false result costs no more than a fixture rebuild, so the comparison can afford to be strict.
  if (a->getType() != b->getType()) return false;
  if (a->getType() == physics::KpShape::e_polygonShape) {
    const auto* pa = static_cast<const physics::KpPolygonShape*>(a);
    const auto* pb = static_cast<const physics::KpPolygonShape*>(b);
    if (pa->getVertexCount() != pb->getVertexCount()) return false;
    // Vertices are compared index by index, so the same polygon listed from another starting
    // vertex counts as different.
    for (int32_t i = 0; i < pa->getVertexCount(); ++i) {
      const auto& va = pa->getVertices()[static_cast<std::size_t>(i)];
      const auto& vb = pb->getVertices()[static_cast<std::size_t>(i)];
      if (va.x != vb.x || va.y != vb.y) return false;
    }
    return true;
  }
  if (a->getType() == physics::KpShape::e_circleShape) {
    const auto* ca = static_cast<const physics::KpCircleShape*>(a);
    const auto* cb = static_cast<const physics::KpCircleShape*>(b);
    return ca->getRadius() == cb->getRadius() && ca->m_p.x == cb->m_p.x && ca->m_p.y == cb->m_p.y;
  }
  return true;
}

}  // namespace

// Registers everything switchAnimation later looks up under animName: the shape entry, the player
// and the origin. Does nothing until the animation table exists.
void Actor::addAnim(actor::Animation* anim) {
  if (anim == nullptr || !animationMap) return;
  const bool normal = physicsMode == PhysicsMode::NORMAL_PHYSICS;
  if (normal) {
    if (anim->physicsShapes) {
      AnimationShape entry;
      for (const auto& [shapeID, def] : *anim->physicsShapes) {
        // The entry borrows raw pointers from the animation's definitions, so the animation must
        // outlive its entry in shapeMap.
        if (def) entry.fixtures.push_back(def.get());
      }
      shapeMap->set(anim->animName, std::move(entry));
    }
  } else if (anim->simpleShapes) {
    std::vector<std::shared_ptr<collision::Mask>> list;
    // In minimal physics the list stays empty, yet an entry with an empty mask list is still
    // registered.
    if (physicsMode != PhysicsMode::MINIMAL_PHYSICS) {
      for (const auto& [shapeID, hitbox] : *anim->simpleShapes) {
        if (!hitbox) continue;
        // Each actor gets its own copy because assignTo ties the hitbox to one actor, while the
        // original belongs to the animation.
        auto copy = hitbox->clone();
        copy->assignTo(this);
        list.push_back(copy);
      }
    }
    AnimationShape entry;
    entry.masks = std::make_shared<collision::Masklist>(list, this);
    shapeMap->set(anim->animName, std::move(entry));
  }
  animationMap->set(anim->animName, std::make_shared<graphics::BitmapAnimation>(anim));
  originMap->set(anim->animName, physics::KpVec2(anim->originX, anim->originY));
}

// Registers a player only, with no shape or origin. Unless these were stored under the same name
// elsewhere, switching to it keeps the current origin point and, under normal physics with a body,
// leaves that body without fixtures.
void Actor::addAnimation(const std::string& name, std::shared_ptr<graphics::BitmapAnimation> anim) {
  if (animationMap) animationMap->set(name, std::move(anim));
}

void Actor::setAnimation(const std::string& name) { switchAnimation(name); }

// Order matters here: the old shape is looked up before currAnimationName changes, fixtures are
// rebuilt before the size is cached, and the size is cached before setOriginPoint, which halves
// it. An unknown name returns before anything has been touched.
void Actor::switchAnimation(const std::string& name, bool shapeChanged) {
  if (!animationMap) return;
  const bool forced = shapeChanged;
  // shapeChanged lets a switch to the animation already playing go through, which rebuilds its
  // fixtures.
  if (name == currAnimationName && !forced) return;
  auto* found = animationMap->find(name);
  if (found == nullptr || !*found) return;
  graphics::BitmapAnimation* next = found->get();

  // The animation may already sit under another parent, so it is detached only if this actor still
  // holds it.
  if (currAnimation != nullptr && currAnimation->parent() == this) removeChild(currAnimation);

  const bool normal = physicsMode == PhysicsMode::NORMAL_PHYSICS;
  bool rebuild = forced;
  if (body != nullptr && normal && !forced) {
    // Rebuilding is the default; it is skipped only when both animations are proven to give the
    // same single fixture, which keeps the body's contacts and collision records alive.
    rebuild = true;
    const AnimationShape* oldShape = shapeMap->find(currAnimationName);
    const AnimationShape* newShape = shapeMap->find(name);
    // Together these tests mean exactly one fixture on each side. Counts of 1 and 1 go on to the
    // comparison, while 2 and 2 or 0 and 0 rebuild.
    if (oldShape != nullptr && newShape != nullptr && oldShape->fixtures.size() == newShape->fixtures.size() &&
        newShape->fixtures.size() <= 1 && !oldShape->fixtures.empty()) {
      const physics::KpFixtureDef* a = oldShape->fixtures[0];
      const physics::KpFixtureDef* b = newShape->fixtures[0];
      if (a != nullptr && b != nullptr && a->isSensor == b->isSensor && a->groupID == b->groupID &&
          a->shape != nullptr && b->shape != nullptr && sameGeometry(a->shape, b->shape)) {
        rebuild = false;
      }
    }
  }

  currAnimationName = name;
  currAnimation = next;
  next->set_filter(bitmapFilters);
  next->setVisible(drawActor);
  addChild(next);

  const physics::KpVec2* originPtr = originMap->find(name);
  // Copied out of the table, and left empty if no origin was registered; in that case the fixtures
  // are not shifted and the origin point stays as it was.
  std::optional<physics::KpVec2> origin;
  if (originPtr != nullptr) origin = *originPtr;
  // Dividing by the engine scale gives the unscaled size, the units in which origins are stored.
  const double w = next->width() / Engine::SCALE;
  const double h = next->height() / Engine::SCALE;

  if (rebuild && body != nullptr && normal) {
    rebuildFixtures(name, origin ? &*origin : nullptr, w, h);
  } else if (physicsMode == PhysicsMode::SIMPLE_PHYSICS) {
    if (const AnimationShape* entry = shapeMap->find(name); entry != nullptr && entry->masks) {
      set_shape(entry->masks);
      HITBOX = _mask;
    }
  }

  // setOriginPoint measures the origin from the centre of this size, so the new size has to be in
  // place before that call.
  cacheWidth = w;
  cacheHeight = h;
  if (body != nullptr) body->size = physics::KpVec2(Engine::toPhysicalUnits(w), Engine::toPhysicalUnits(h));
  if (normal) {
    realX = getX(false);
    realY = getY(false);
    updateBodyScale();
  }
  if (origin) setOriginPoint(platform::toInt(origin->x), platform::toInt(origin->y));
  // Runs after the origin is set and the new animation is current, since the anchor is read from
  // currAnimation.
  updateChildrenPositions();
  updateMatrix = true;
  next->reset();
}

namespace {

// A new empty table in place of the current one: the spare one if there is one; the current
// one, emptied, becomes the spare.
template <class V>
void renewTable(std::unique_ptr<actor::IntHashTable<V>>& table, std::unique_ptr<actor::IntHashTable<V>>& spare) {
  // The two tables trade places on each call, so a new one is allocated only while no spare
  // exists. If the current table was null, no spare is left behind.
  std::unique_ptr<actor::IntHashTable<V>> old = std::move(table);
  table = spare ? std::move(spare) : std::make_unique<actor::IntHashTable<V>>(16);
  if (old) {
    old->clear();
    spare = std::move(old);
  }
}

}  // namespace

// Replaces all fixtures of the body with those registered under the name. Contacts are ended and
// their records emptied first, since they refer to the old fixtures; regions that were being
// touched are noted beforehand and joined again at the end. Needs a non-null body.
void Actor::rebuildFixtures(const std::string& name, const physics::KpVec2* origin, double w, double h) {
  double offsetX = 0, offsetY = 0;
  if (origin != nullptr) {
    // Distance from the origin to the image centre, by which each shape is shifted. For a 100 by
    // 60 image with origin (20, 30) it is (30, 0); with a centred origin it is (0, 0).
    offsetX = w / 2 - origin->x;
    offsetY = h / 2 - origin->y;
  }

  // Gathered before endAllContacts, because the contact list is the only source here for which
  // regions the actor is in.
  std::vector<Region*> regions;
  physics::KpWorld* world = Engine::engine != nullptr ? Engine::engine->world.get() : nullptr;
  for (physics::KpContactEdge* edge = body->getContactList(); edge != nullptr; edge = edge->next) {
    auto* other = edge->other != nullptr ? dynamic_cast<Actor*>(edge->other->getUserData()) : nullptr;
    // An edge in the list does not yet mean touching, so isTouching is checked as well.
    if (other != nullptr && other->kind() == ActorKind::Region && edge->contact->isTouching()) {
      regions.push_back(static_cast<Region*>(other));
    }
  }
  endAllContacts();
  (void)world;

  if (collisions) {
    for (const auto& [key, record] : collisions->entries()) {
      // A record a listener kept keeps its points; the pool never hands them out under it.
      if (!record || record.use_count() > 1 || record->points.use_count() > 1) continue;
      auto& pts = *record->points;
      // Points go back to their pool one by one before the table is cleared, otherwise they would
      // be dropped instead of reused.
      while (!pts.empty()) {
        actor::CollisionPoint::free(pts.back());
        pts.pop_back();
      }
    }
  }
  renewTable(collisions, spareTables.collisions);
  renewTable(simpleCollisions, spareTables.simpleCollisions);
  renewTable(contacts, spareTables.contacts);
  renewTable(regionContacts, spareTables.regionContacts);
  // The counters describe the tables just emptied, so they are reset together with them.
  contactCount = 0;
  collisionsCount = 0;

  while (body->getFixtureList() != nullptr) body->DestroyFixture(body->getFixtureList());

  if (const AnimationShape* entry = shapeMap->find(name)) {
    for (const physics::KpFixtureDef* d : entry->fixtures) {
      if (d == nullptr) continue;
      physics::KpFixtureDef fd;
      // The largest double marks friction as not set; then both friction and restitution keep the
      // defaults of the fixture definition.
      if (bodyDef && bodyDef->friction < std::numeric_limits<double>::max()) {
        fd.friction = bodyDef->friction;
        fd.restitution = bodyDef->bounciness;
      }
      fd.density = d->density;
      fd.isSensor = d->isSensor;
      fd.groupID = d->groupID;
      fd.shape = d->shape;
      // Owns the shifted copy. fd.shape is just a raw pointer to it, so it has to live until
      // createFixture has run.
      std::unique_ptr<physics::KpShape> moved;
      if (origin != nullptr) {
        body->origin = physics::KpVec2(Engine::toPhysicalUnits(-origin->x), Engine::toPhysicalUnits(-origin->y));
        const double ox = Engine::toPhysicalUnits(offsetX), oy = Engine::toPhysicalUnits(offsetY);
        if (d->shape != nullptr && d->shape->getType() == physics::KpShape::e_polygonShape) {
          const auto* src = static_cast<const physics::KpPolygonShape*>(d->shape);
          auto poly = std::make_unique<physics::KpPolygonShape>();
          // On the stack: a polygon has at most kp_maxPolygonVertices vertices.
          std::array<physics::KpVec2, physics::KpSettings::kp_maxPolygonVertices> verts;
          const std::size_t n = std::min(static_cast<std::size_t>(src->getVertexCount()), verts.size());
          for (std::size_t i = 0; i < n; ++i) {
            // The vertices are copied because the definition is shared with the animation;
            // shifting it in place would add the offset again on every rebuild.
            verts[i] = src->getVertices()[i];
            verts[i].x += ox;
            verts[i].y += oy;
          }
          poly->setAsVector(std::span<const physics::KpVec2>(verts.data(), n), static_cast<int32_t>(n));
          moved = std::move(poly);
        } else if (d->shape != nullptr && d->shape->getType() == physics::KpShape::e_circleShape) {
          const auto* src = static_cast<const physics::KpCircleShape*>(d->shape);
          auto circle = std::make_unique<physics::KpCircleShape>(src->getRadius());
          circle->m_p = physics::KpVec2(src->m_p.x + ox, src->m_p.y + oy);
          moved = std::move(circle);
        }
        // Shapes that are neither polygons nor circles have no shifted copy and are used where the
        // definition puts them.
        if (moved) fd.shape = moved.get();
      }
      if (fd.shape == nullptr) continue;
      if (physics::KpFixture* f = body->createFixture(fd)) f->SetUserData(this);
    }
  }

  // With no fixtures there is no box to test, so the scale is left alone and no region is joined
  // again.
  if (body->getFixtureList() != nullptr) {
    // The new fixtures are built at their defined size, so the recorded scale returns to 1;
    // switchAnimation calls updateBodyScale afterwards.
    bodyScale = std::make_unique<platform::Point>(1, 1);
    for (Region* region : regions) {
      if (region->destroyed || region->body == nullptr || region->body->getFixtureList() == nullptr) continue;
      // The new shape may no longer reach a region the old one touched. The test uses the bounding
      // box of the first fixture on each side, so it is approximate.
      if (body->getFixtureList()->m_aabb.testOverlap(region->body->getFixtureList()->m_aabb)) {
        region->addActor(this);
      }
    }
  }
  // Comes after the fixtures are replaced, so that the actor's own mass data, if present, is what
  // the body ends up with.
  if (md) body->setMassData(*md);
}

// Compares the live fixture, rather than the current animation's definition, with the default
// animation. The result is passed as shapeChanged, so true forces a full switch. Outside normal
// physics the answer is true without any comparison.
bool Actor::defaultShapeChanged() {
  if (physicsMode != PhysicsMode::NORMAL_PHYSICS) return true;
  const AnimationShape* defs = defaultAnim && shapeMap ? shapeMap->find(*defaultAnim) : nullptr;
  physics::KpFixture* fixture = body != nullptr ? body->getFixtureList() : nullptr;
  // A body without a fixture differs from the default only if the default would give it one.
  if (fixture == nullptr || fixture->getShape() == nullptr) return defs != nullptr && !defs->fixtures.empty();
  if (defs == nullptr || defs->fixtures.size() != 1 || defs->fixtures[0] == nullptr) return true;
  const physics::KpFixtureDef* d = defs->fixtures[0];
  if (fixture->groupID != d->groupID || fixture->isSensor() != d->isSensor) return true;
  if (d->shape == nullptr || fixture->getShape()->getType() != d->shape->getType()) return true;
  // The definition is unshifted, so a live shape that was moved by a non-zero origin offset counts
  // as changed.
  return !sameGeometry(fixture->getShape(), d->shape);
}

void Actor::switchToDefaultAnimation() {
  if (!defaultAnim) return;
  // If the default is already current and its shape unchanged, switchAnimation returns early; the
  // setFrame call below still rewinds it.
  switchAnimation(*defaultAnim, defaultShapeChanged());
  if (currAnimation != nullptr) currAnimation->setFrame(0);
}

// With no current animation these queries report not playing, frame 0 and 0 frames.
bool Actor::isAnimationPlaying() { return currAnimation != nullptr && !currAnimation->isFinished(); }
int32_t Actor::getCurrentFrame() { return currAnimation != nullptr ? currAnimation->getCurrentFrame() : 0; }
void Actor::setCurrentFrame(int32_t frame) {
  if (currAnimation != nullptr) currAnimation->setFrame(frame);
}
int32_t Actor::getNumFrames() { return currAnimation != nullptr ? currAnimation->getNumFrames() : 0; }

// Moves the origin to (x, y), in pixels from the image's top left corner, and corrects the
// position so that the picture stays where it is on screen. The position is worked out in physical
// units in both modes, then written to the body or, in pixels, to realX and realY.
void Actor::setOriginPoint(int32_t x, int32_t y) {
  const bool normal = physicsMode == PhysicsMode::NORMAL_PHYSICS && body != nullptr;
  physics::KpVec2 pos = normal ? body->getPosition()
                               : physics::KpVec2(Engine::toPhysicalUnits(realX), Engine::toPhysicalUnits(realY));
  const platform::Point old = currOffset;
  const double angle = normal ? body->getAngle() : realAngle * (M_PI / 180);
  const int32_t degrees = platform::toInt(angle * (180 / M_PI));
  // The offset is the origin measured from the image centre: for a width of 100 and x of 20 it is
  // -30.
  const int32_t newX = platform::toInt(x - cacheWidth / 2);
  const int32_t newY = platform::toInt(y - cacheHeight / 2);

  // Any non-zero angle: keep the turned image in place.
  if ((platform::toInt(currOffset.x) != newX || platform::toInt(currOffset.y) != newY) && degrees != 0) {
    // Each pair of angle and length turns the vector from origin to image centre by the actor's
    // angle. A and B are where the centre lands with the old origin, E and F with the new one, and
    // the difference corrects the position. Example: 100 by 100, turned 90 degrees, origin from
    // (50, 50) to (20, 50) gives A, B = 50, 50 and E, F = 20, 80, so the shift is (30, -30)
    // pixels.
    const double a1 = std::atan2(-currOffset.y, -currOffset.x) + angle;
    const double d1 = std::sqrt(currOffset.x * currOffset.x + currOffset.y * currOffset.y);
    const double a2 = std::atan2(-static_cast<double>(newY), -static_cast<double>(newX)) + angle;
    const double d2 = std::sqrt(static_cast<double>(newX) * newX + static_cast<double>(newY) * newY);
    const double A = std::floor(std::cos(a1) * d1 + currOrigin.x + 0.5);
    const double B = std::floor(std::sin(a1) * d1 + currOrigin.y + 0.5);
    const double E = std::floor(std::cos(a2) * d2 + x + 0.5);
    const double F = std::floor(std::sin(a2) * d2 + y + 0.5);
    pos.x += Engine::toPhysicalUnits(A - E);
    pos.y += Engine::toPhysicalUnits(B - F);
  }
  // Stored only after the rotation step, which still needs the previous origin and offset.
  currOrigin = platform::Point(x, y);
  currOffset = platform::Point(newX, newY);
  // The position follows the origin, so it moves by the change in offset. In the example above
  // this adds -30 to x, for a total of (0, -30): the new origin point, turned by 90 degrees about
  // the centre.
  pos.x += Engine::toPhysicalUnits(newX - old.x);
  pos.y += Engine::toPhysicalUnits(newY - old.y);
  if (normal) {
    body->setPosition(pos);
  } else {
    realX = Engine::toPixelUnits(pos.x);
    realY = Engine::toPixelUnits(pos.y);
  }
  resetOrigin = true;
}

void Actor::updateChildrenPositions() {
  if (currAnimation == nullptr) return;
  const platform::Point anchor(-currAnimation->x(), -currAnimation->y());
  // Attached images and the label depend on the anchor, so an unchanged anchor needs no work and
  // frequent calls stay cheap.
  if (anchor == cacheAnchor) return;
  // Updated before the loop, so the children are repositioned with the new anchor already stored.
  cacheAnchor.x = anchor.x;
  cacheAnchor.y = anchor.y;
  for (const auto& ref : attachedImages) {
    // A reference can yield null, in which case the entry is skipped but stays in the list.
    if (graphics::BitmapWrapper* image = ref.get()) image->updatePosition();
  }
  if (label != nullptr) label->updatePosition();
}

void Actor::removeAttachedImages() {
  for (const auto& ref : attachedImages) {
    graphics::BitmapWrapper* image = ref.get();
    if (image == nullptr) continue;
    // The image keeps a pointer to its parent's anchor, so it is pointed at the shared zero point
    // before it leaves this actor.
    image->cacheParentAnchor = &utils::Utils::zero;
    // An image that has since moved to another parent is left there.
    if (image->parent() == this) removeChild(image);
  }
  attachedImages.clear();
}

// Tells the players that their frames changed; -1 stands for every animation of the sprite.
// Players are found by animation name, so one that was not registered on this actor is skipped.
void Actor::reloadAnimationGraphics(int32_t animID) {
  if (sprite == nullptr || !animationMap) return;
  if (animID == -1) {
    for (const auto& [id, anim] : sprite->animations) {
      if (!anim) continue;
      if (auto* player = animationMap->find(anim->animName); player != nullptr && *player) (*player)->framesUpdated();
    }
    updateChildrenPositions();
    return;
  }
  auto it = sprite->animations.find(animID);
  if (it == sprite->animations.end() || !it->second) return;
  auto* player = animationMap->find(it->second->animName);
  if (player == nullptr || !*player) return;
  (*player)->framesUpdated();
  // The anchor comes from the current animation, so reloading another one cannot move the
  // children.
  if (player->get() == currAnimation) updateChildrenPositions();
}

}  // namespace kettrin::models
