/*
 * Runs the life of a fixture pair: reset binds it, then each update swaps the two manifolds, lets
 * the concrete class refill the current one and compares the new touching state with the flag left
 * by the previous update. Begin and end reports come from that difference, so the touching flag
 * has to survive between updates. Impulses pass from the old manifold to the new one by contact
 * id.
 */
#include "physics/dynamics/contacts/KpContact.h"

#include "physics/collision/KpDistanceProxy.h"
#include "physics/collision/KpTOIInput.h"
#include "physics/collision/KpTimeOfImpact.h"
#include "physics/collision/KpWorldManifold.h"
#include "physics/collision/shapes/KpShape.h"
#include "physics/common/KpSettings.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpContactListener.h"
#include "physics/dynamics/KpFixture.h"

namespace physics {

KpTOIInput KpContact::s_input;

KpContact::KpContact() : m_manifold(&m_manifolds[0]), m_oldManifold(&m_manifolds[1]) {}

namespace {
// False only when both bodies are dynamic and neither is a bullet; a dynamic body against a
// non-dynamic one gives true.
bool needsContinuous(const KpBody* a, const KpBody* b) {
  return a->getType() != KpBody::kp_dynamicBody || a->isBullet() || b->getType() != KpBody::kp_dynamicBody ||
         b->isBullet();
}
}  // namespace

void KpContact::reset(KpFixture* fixtureA, KpFixture* fixtureB) {
  m_flags = e_enabledFlag;
  // A reused object starts without a key, so ending it before it begins again removes nothing.
  key = KpContactListener::kNoKey;
  // An unbound contact keeps its list links, edges and manifolds as they were; only flags, key and
  // fixtures are cleared.
  if (fixtureA == nullptr || fixtureB == nullptr) {
    m_fixtureA = nullptr;
    m_fixtureB = nullptr;
    return;
  }
  if (fixtureA->isSensor() || fixtureB->isSensor()) m_flags |= e_sensorFlag;
  if (needsContinuous(fixtureA->getBody(), fixtureB->getBody())) m_flags |= e_continuousFlag;
  m_fixtureA = fixtureA;
  m_fixtureB = fixtureB;
  // The first update moves this manifold to the old slot, so its zero count stops impulses of an
  // earlier pair from being carried over.
  m_manifold->m_pointCount = 0;
  m_prev = nullptr;
  m_next = nullptr;
  m_nodeA = KpContactEdge();
  m_nodeB = KpContactEdge();
}

void KpContact::getWorldManifold(KpWorldManifold& worldManifold) const {
  const KpBody* bodyA = m_fixtureA->getBody();
  const KpBody* bodyB = m_fixtureB->getBody();
  worldManifold.initialize(*m_manifold, bodyA->m_xf, m_fixtureA->getShape()->m_radius, bodyB->m_xf,
                           m_fixtureB->getShape()->m_radius);
}

void KpContact::update(KpContactListener* listener) {
  KpManifold* swap = m_manifold;
  m_manifold = m_oldManifold;
  m_oldManifold = swap;

  // Enabling again here makes a setEnabled(false) last only until the next update.
  m_flags |= e_enabledFlag;
  const bool wasTouching = (m_flags & e_touchingFlag) == e_touchingFlag;
  KpBody* bodyA = m_fixtureA->getBody();
  KpBody* bodyB = m_fixtureB->getBody();
  const bool overlap = m_fixtureA->m_aabb.testOverlap(m_fixtureB->m_aabb);
  bool touching = false;

  if ((m_flags & e_sensorFlag) == e_sensorFlag) {
    if (overlap) {
      touching = KpShape::testOverlap(*m_fixtureA->getShape(), bodyA->getTransform(), *m_fixtureB->getShape(),
                                      bodyB->getTransform());
    }
    m_manifold->m_pointCount = 0;
  } else {
    // Recomputed because body type or bullet state may have changed since reset.
    if (needsContinuous(bodyA, bodyB)) m_flags |= e_continuousFlag; else m_flags &= ~e_continuousFlag;
    if (overlap) {
      evaluate();
      touching = m_manifold->m_pointCount > 0;
      for (int32_t i = 0; i < m_manifold->m_pointCount; ++i) {
        KpManifoldPoint& mp2 = m_manifold->m_points[static_cast<size_t>(i)];
        mp2.m_normalImpulse = 0.0;
        mp2.m_tangentImpulse = 0.0;
        // If the old points have ids 3 and 7, a new point with id 7 takes over that point's
        // impulses, while one with id 9 starts at zero.
        const int32_t id2 = mp2.m_id.get_key();
        for (int32_t j = 0; j < m_oldManifold->m_pointCount; ++j) {
          const KpManifoldPoint& mp1 = m_oldManifold->m_points[static_cast<size_t>(j)];
          if (mp1.m_id.get_key() == id2) {
            mp2.m_normalImpulse = mp1.m_normalImpulse;
            mp2.m_tangentImpulse = mp1.m_tangentImpulse;
            break;
          }
        }
      }
    } else {
      m_manifold->m_pointCount = 0;
    }
    // Sensor pairs skip this, so they wake no body when they start or stop overlapping.
    if (touching != wasTouching) {
      bodyA->setAwake(true);
      bodyB->setAwake(true);
    }
  }

  // Stored before the listener runs, so isTouching already gives the new state inside its
  // callbacks.
  if (touching) m_flags |= e_touchingFlag; else m_flags &= ~e_touchingFlag;
  if (touching && !wasTouching) {
    listener->beginContact(this);
  } else if (wasTouching && !touching) {
    listener->endContact(this);
  }
  // Also reached when the pair does not touch, so the listener can meet a manifold with no points.
  if ((m_flags & e_sensorFlag) == 0) listener->preSolve(this, m_oldManifold);
}

// The input is shared by all contacts and refilled on each call, so its contents belong to the
// latest call only.
double KpContact::computeTOI(const KpSweep& sweepA, const KpSweep& sweepB) {
  s_input.proxyA.set(*m_fixtureA->getShape());
  s_input.proxyB.set(*m_fixtureB->getShape());
  s_input.sweepA = sweepA;
  s_input.sweepB = sweepB;
  s_input.tolerance = KpSettings::kp_linearSlop;
  return KpTimeOfImpact::timeOfImpact(s_input);
}

}  // namespace physics
