#pragma once
// What the physics world needs of the engine's actors: the contact listener records the
// contacts that begin and end on the actor (and on regions) through this interface, and
// every body and fixture carries its actor as user data. The engine's Actor implements it.
#include <cstdint>
#include <functional>

namespace physics {

class KpContact;

class KpActor {
 public:
  // How the contact listener classifies the actor of a fixture.
  enum class Kind { Ordinary, Region, Terrain };

  virtual ~KpActor() = default;

  virtual Kind physicsKind() const = 0;
  // The actor is parked for reuse.
  virtual bool isRecycled() const = 0;

  // The contact, region-contact and collision tables exist from the actor's construction
  // until its destruction; without them every operation below is skipped.
  virtual bool hasContactTables() const = 0;

  // `contacts` (key -> contact) and `contactCount`.
  virtual void setContact(int32_t key, KpContact* contact) = 0;
  virtual bool removeContact(int32_t key) = 0;  // true when the key was present
  virtual void addContactCount(int32_t delta) = 0;

  // `regionContacts` (key -> contact).
  virtual void setRegionContact(int32_t key, KpContact* contact) = 0;
  virtual void removeRegionContact(int32_t key) = 0;
  // Calls `visit` for each region contact until it returns true; true when one did.
  virtual bool anyRegionContact(const std::function<bool(KpContact*)>& visit) const = 0;

  // Removes the collision record under `key` (lowering `collisionsCount` and giving its
  // points back to their pool); false when there was none.
  virtual bool removeCollision(int32_t key) = 0;

  // Region side (called on actors whose kind is Region): an actor enters or leaves.
  virtual void regionAddActor(KpActor* actor) = 0;
  virtual void regionRemoveActor(KpActor* actor) = 0;
};

}  // namespace physics
