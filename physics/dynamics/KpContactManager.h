#pragma once
// Owns the world's broad phase and the life of its contacts: makes contacts from new pairs,
// links them into the world's and the bodies' lists, updates them every step and destroys
// those whose fixtures may or can no longer touch.
#include <memory>

#include "physics/collision/IBroadPhase.h"
#include "physics/collision/KpContactPoint.h"
#include "physics/collision/KpPairCallback.h"
#include "physics/dynamics/contacts/KpContactFactory.h"

namespace physics {

class KpContact;
class KpContactFilter;
class KpContactListener;
class KpFixture;
class KpWorld;

class KpContactManager : public KpPairCallback {
 public:
  KpContactManager();
  ~KpContactManager() override;

  void addPair(KpFixture* fixtureA, KpFixture* fixtureB) override;
  void findNewContacts();
  void destroy(KpContact* contact);
  void collide();

  KpWorld* m_world = nullptr;
  std::unique_ptr<IBroadPhase> m_broadPhase;
  KpContactFilter* m_contactFilter;
  KpContactListener* m_contactListener;
  KpContactFactory m_contactFactory;

  // A contact point record kept for the engine; nothing fills or reads it.
  static KpContactPoint s_evalCP;
};

}  // namespace physics
