#include "physics/dynamics/KpContactListener.h"

#include <limits>
#include <utility>

#include "physics/dynamics/KpActor.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpFixture.h"
#include "physics/dynamics/contacts/KpContact.h"

namespace physics {

int32_t KpContactListener::KEY_LOCK = 0;
KpContactListener KpContactListener::kp_defaultListener;

namespace {

KpContactListener::SensorResponseTest& sensorResponseTest() {
  static KpContactListener::SensorResponseTest test;
  return test;
}

// The two actors of a contact and, for a region contact, which is the region.
struct Classified {
  KpActor* a = nullptr;
  KpActor* b = nullptr;
  KpActor* region = nullptr;  // set only for a region contact
  KpActor* other = nullptr;
};

bool isKind(const KpActor* actor, KpActor::Kind kind) { return actor != nullptr && actor->physicsKind() == kind; }

Classified classify(KpContact* contact) {
  Classified c;
  c.a = contact->getFixtureA()->getUserData();
  c.b = contact->getFixtureB()->getUserData();
  auto plain = [](const KpActor* x) {
    return x != nullptr && !isKind(x, KpActor::Kind::Region) && !isKind(x, KpActor::Kind::Terrain);
  };
  if (isKind(c.a, KpActor::Kind::Region) && plain(c.b)) {
    c.region = c.a;
    c.other = c.b;
  } else if (isKind(c.b, KpActor::Kind::Region) && plain(c.a)) {
    c.region = c.b;
    c.other = c.a;
  }
  return c;
}

}  // namespace

bool KpContactListener::s_hasSensorResponseTest = false;

void KpContactListener::setSensorResponseTest(SensorResponseTest test) {
  sensorResponseTest() = std::move(test);
  s_hasSensorResponseTest = static_cast<bool>(sensorResponseTest());
}

void KpContactListener::beginContact(KpContact* contact) {
  const int32_t key = KEY_LOCK;
  // Keys stay non-negative: after the largest Int the count starts again at 0.
  KEY_LOCK = (KEY_LOCK == std::numeric_limits<int32_t>::max()) ? 0 : KEY_LOCK + 1;
  contact->key = key;

  const Classified c = classify(contact);
  if (c.region != nullptr) {
    c.region->regionAddActor(c.other);
    if (c.other->hasContactTables()) c.other->setRegionContact(key, contact);
    return;
  }
  for (KpActor* actor : {c.a, c.b}) {
    if (actor != nullptr && actor->hasContactTables()) {
      actor->setContact(key, contact);
      actor->addContactCount(1);
    }
  }
}

void KpContactListener::endContact(KpContact* contact) {
  // Only a contact that began has records; a pooled contact reused for another pair, or one
  // ended already, must not remove the records of whichever contact holds the same key.
  const int32_t key = contact->key;
  if (key == kNoKey) return;
  contact->key = kNoKey;

  const Classified c = classify(contact);
  if (c.region != nullptr) {
    KpActor* region = c.region;
    KpActor* x = c.other;
    bool stillInside = false;
    if (x->hasContactTables()) {
      x->removeRegionContact(key);
      stillInside = x->anyRegionContact([region](KpContact* other) {
        return other->getFixtureA()->getUserData() == region || other->getFixtureB()->getUserData() == region;
      });
    }
    if (stillInside && !x->isRecycled()) return;
    region->regionRemoveActor(x);
    return;
  }
  for (KpActor* actor : {c.a, c.b}) {
    if (actor == nullptr || !actor->hasContactTables()) continue;
    actor->removeCollision(key);
    if (actor->removeContact(key)) actor->addContactCount(-1);
  }
}

void KpContactListener::preSolveWithTest(KpContact* contact, const KpManifold* /*oldManifold*/) {
  const SensorResponseTest& test = sensorResponseTest();
  if (!test) return;
  const int32_t gA = contact->getFixtureA()->getBody()->groupID;
  const int32_t gB = contact->getFixtureB()->getBody()->groupID;
  if (test(gA, gB)) contact->setEnabled(false);
}


}  // namespace physics
