/*
 * Collides two polygons through KpCollision, by a box routine when a placement pass is running and
 * both have the box vertex count, and by the general polygon routine otherwise.
 */
#include "physics/dynamics/contacts/KpPolygonContact.h"

#include "physics/collision/KpCollision.h"
#include "physics/collision/KpPlacedBox.h"
#include "physics/collision/shapes/KpPolygonShape.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpFixture.h"
#include "physics/dynamics/contacts/ShapeCast.h"

namespace physics {

std::unique_ptr<KpContact> KpPolygonContact::create(void* /*allocator*/) {
  return std::make_unique<KpPolygonContact>();
}
void KpPolygonContact::destroy(KpContact* /*contact*/, void* /*allocator*/) {}

// No types are asserted here; a wrong or missing shape shows up in evaluate, where shapeAs throws.
void KpPolygonContact::reset(KpFixture* fixtureA, KpFixture* fixtureB) { KpContact::reset(fixtureA, fixtureB); }

void KpPolygonContact::evaluate() {
  KpBody* bodyA = m_fixtureA->getBody();
  KpBody* bodyB = m_fixtureB->getBody();
  const auto& a = shapeAs<KpPolygonShape>(m_fixtureA->getShape(), KpShape::e_polygonShape);
  const auto& b = shapeAs<KpPolygonShape>(m_fixtureB->getShape(), KpShape::e_polygonShape);
  if (KpPlacedBox::s_pass != 0 && a.m_vertexCount == KpPlacedBox::kCount && b.m_vertexCount == KpPlacedBox::kCount) {
    // Both placements must come before collideBoxes, which takes them as input. They are stored on
    // the fixtures rather than in this contact.
    m_fixtureA->m_placedBox.placeForPass(a, bodyA->m_xf);
    m_fixtureB->m_placedBox.placeForPass(b, bodyB->m_xf);
    KpCollision::collideBoxes(*m_manifold, a, bodyA->m_xf, m_fixtureA->m_placedBox, b, bodyB->m_xf,
                              m_fixtureB->m_placedBox);
    return;
  }
  KpCollision::collidePolygons(*m_manifold, a, bodyA->m_xf, b, bodyB->m_xf);
}

}  // namespace physics
