/*
 * Fills a fixture from its definition, keeps its broad-phase proxy in step with the body, and
 * passes sensor and filter changes on to the body's contacts. create has to run first, because the
 * proxy, the mass and the point and ray tests all read the shape it copies. While m_proxy is null,
 * synchronize and destroyProxy do nothing. destroy releases the shape, so the proxy is taken down
 * before it.
 */
#include "physics/dynamics/KpFixture.h"

#include "physics/collision/IBroadPhase.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpFixtureDef.h"
#include "physics/dynamics/contacts/KpContact.h"

namespace physics {

KpAABB KpFixture::tempAABB1;
KpAABB KpFixture::tempAABB2;

void KpFixture::create(KpBody* body, const KpTransform& /*xf*/, const KpFixtureDef& def) {
  m_userData = def.userData;
  m_friction = def.friction;
  m_restitution = def.restitution;
  m_body = body;
  m_next = nullptr;
  m_filter = def.filter.copy();
  m_isSensor = def.isSensor;
  m_shape = def.shape->copy();
  m_density = def.density;
  groupID = def.groupID;
}

void KpFixture::destroy() { m_shape.reset(); }

void KpFixture::createProxy(IBroadPhase* broadPhase, const KpTransform& xf) {
  m_shape->computeAABB(m_aabb, xf);
  m_proxy = broadPhase->createProxy(m_aabb, this);
}

void KpFixture::destroyProxy(IBroadPhase* broadPhase) {
  if (m_proxy == nullptr) return;
  broadPhase->destroyProxy(m_proxy);
  m_proxy = nullptr;
}

// The proxy gets the union of the boxes at both transforms, so pairs along the way are found too.
// A box spanning x 0 to 1 that moves by 3 is reported as 0 to 4 with displacement 3.
void KpFixture::synchronize(IBroadPhase* broadPhase, const KpTransform& transform1, const KpTransform& transform2) {
  if (m_proxy == nullptr) return;
  m_shape->computeAABB(tempAABB1, transform1);
  m_shape->computeAABB(tempAABB2, transform2);
  m_aabb.combine(tempAABB1, tempAABB2);
  KpVec2& displacement = KpVec2::getFromPool();
  displacement.set(transform2.position.x - transform1.position.x, transform2.position.y - transform1.position.y);
  broadPhase->moveProxy(m_proxy, m_aabb, displacement);
}

void KpFixture::setSensor(bool sensor) {
  if (m_isSensor == sensor) return;
  m_isSensor = sensor;
  if (m_body == nullptr) return;
  for (KpContactEdge* edge = m_body->getContactList(); edge != nullptr; edge = edge->next) {
    KpContact* c = edge->contact;
    KpFixture* a = c->getFixtureA();
    KpFixture* b = c->getFixtureB();
    // A contact counts as a sensor if either fixture is one, so clearing this fixture's flag
    // leaves the contact a sensor while the other fixture still is.
    if (a == this || b == this) c->setSensor(a->isSensor() || b->isSensor());
  }
}

void KpFixture::setFilterData(const KpFilterData& filter) {
  m_filter = filter.copy();
  if (m_body == nullptr) return;
  for (KpContactEdge* edge = m_body->getContactList(); edge != nullptr; edge = edge->next) {
    KpContact* c = edge->contact;
    // The contact was accepted under the old filter; the flag asks for it to be checked again.
    if (c->getFixtureA() == this || c->getFixtureB() == this) c->flagForFiltering();
  }
}

bool KpFixture::testPoint(const KpVec2& p) const { return m_shape->testPoint(m_body->getTransform(), p); }

bool KpFixture::rayCast(KpRayCastOutput& output, const KpRayCastInput& input) const {
  return m_shape->rayCast(output, input, m_body->getTransform());
}

KpMassData& KpFixture::getMassData(KpMassData& massData) const {
  m_shape->computeMass(massData, m_density);
  return massData;
}

KpMassData KpFixture::getMassData() const {
  KpMassData massData;
  m_shape->computeMass(massData, m_density);
  return massData;
}

}  // namespace physics
