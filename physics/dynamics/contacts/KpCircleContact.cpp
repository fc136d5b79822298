/*
 * Supplies the circle-against-circle collider for the general contact, which calls evaluate during
 * its update when the fixtures' boxes overlap.
 */
#include "physics/dynamics/contacts/KpCircleContact.h"

#include "physics/collision/KpCollision.h"
#include "physics/collision/shapes/KpCircleShape.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpFixture.h"
#include "physics/dynamics/contacts/ShapeCast.h"

namespace physics {

std::unique_ptr<KpContact> KpCircleContact::create(void* /*allocator*/) { return std::make_unique<KpCircleContact>(); }
// Nothing to free here: create hands the contact out in a unique_ptr, whose holder deletes it.
void KpCircleContact::destroy(KpContact* /*contact*/, void* /*allocator*/) {}

void KpCircleContact::reset(KpFixture* fixtureA, KpFixture* fixtureB) { KpContact::reset(fixtureA, fixtureB); }

// Both fixtures must hold circles; the result overwrites m_manifold, which update has just swapped
// in.
void KpCircleContact::evaluate() {
  KpBody* bodyA = m_fixtureA->getBody();
  KpBody* bodyB = m_fixtureB->getBody();
  const auto& a = shapeAs<KpCircleShape>(m_fixtureA->getShape(), KpShape::e_circleShape);
  const auto& b = shapeAs<KpCircleShape>(m_fixtureB->getShape(), KpShape::e_circleShape);
  KpCollision::collideCircles(*m_manifold, a, bodyA->m_xf, b, bodyB->m_xf);
}

}  // namespace physics
