/*
 * Hands a polygon and a circle to KpCollision::collidePolygonAndCircle, which gets the contact's
 * manifold and both body transforms. reset must come first, because evaluate reads the fixtures
 * that it stores.
 */
#include "physics/dynamics/contacts/KpPolyAndCircleContact.h"

#include "physics/collision/KpCollision.h"
#include "physics/collision/shapes/KpCircleShape.h"
#include "physics/collision/shapes/KpPolygonShape.h"
#include "physics/common/KpSettings.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpFixture.h"
#include "physics/dynamics/contacts/ShapeCast.h"

namespace physics {

// The caller owns the result through the unique_ptr, so destroy has nothing to free.
std::unique_ptr<KpContact> KpPolyAndCircleContact::create(void* /*allocator*/) {
  return std::make_unique<KpPolyAndCircleContact>();
}
void KpPolyAndCircleContact::destroy(KpContact* /*contact*/, void* /*allocator*/) {}

// The order is fixed here: polygon first, circle second, with no swap.
void KpPolyAndCircleContact::reset(KpFixture* fixtureA, KpFixture* fixtureB) {
  KpContact::reset(fixtureA, fixtureB);
  KpSettings::kpAssert(fixtureA->getType() == KpShape::e_polygonShape);
  KpSettings::kpAssert(fixtureB->getType() == KpShape::e_circleShape);
}

// A missing shape or one of another type makes shapeAs throw before the manifold is touched.
void KpPolyAndCircleContact::evaluate() {
  KpBody* bodyA = m_fixtureA->getBody();
  KpBody* bodyB = m_fixtureB->getBody();
  const auto& a = shapeAs<KpPolygonShape>(m_fixtureA->getShape(), KpShape::e_polygonShape);
  const auto& b = shapeAs<KpCircleShape>(m_fixtureB->getShape(), KpShape::e_circleShape);
  KpCollision::collidePolygonAndCircle(*m_manifold, a, bodyA->m_xf, b, bodyB->m_xf);
}

}  // namespace physics
