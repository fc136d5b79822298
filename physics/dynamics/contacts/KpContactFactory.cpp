/*
 * Hands out contact objects and takes them back without freeing them between uses. A symmetric
 * table maps two fixtures' shape types to a register, which holds the class's functions, the
 * expected fixture order and the lists of idle contacts. The constructor fills the table; create
 * takes from the pool, then from the spares, then makes a batch; destroy pushes onto the pool.
 * Idle contacts are linked through m_next while the register's made list keeps ownership, so the
 * pool and spares are plain pointers.
 */
#include "physics/dynamics/contacts/KpContactFactory.h"

#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpFixture.h"
#include "physics/dynamics/contacts/KpCircleContact.h"
#include "physics/dynamics/contacts/KpContact.h"
#include "physics/dynamics/contacts/KpEdgeAndCircleContact.h"
#include "physics/dynamics/contacts/KpPolyAndCircleContact.h"
#include "physics/dynamics/contacts/KpPolyAndEdgeContact.h"
#include "physics/dynamics/contacts/KpPolygonContact.h"

namespace physics {

KpContactFactory::KpContactFactory(void* allocator) : m_allocator(allocator) { initializeRegisters(); }

KpContactFactory::~KpContactFactory() = default;

void KpContactFactory::initializeRegisters() {
  size_t next = 0;
  for (auto& row : m_registers) row.fill(nullptr);
  for (size_t i = 0; i < 3; ++i) {
    for (size_t j = 0; j < 3; ++j) {
      // A cell already filled is the mirror of an earlier one, so nine cells share six registers:
      // [0][1] also sets [1][0], which is then skipped when i reaches 1.
      if (m_registers[i][j] != nullptr) continue;
      m_ownedRegisters[next] = std::make_unique<KpContactRegister>();
      m_registers[i][j] = m_ownedRegisters[next].get();
      if (i != j) m_registers[j][i] = m_registers[i][j];
      ++next;
    }
  }
  addType(KpCircleContact::create, KpCircleContact::destroy, 0, 0);
  addType(KpPolyAndCircleContact::create, KpPolyAndCircleContact::destroy, 1, 0);
  addType(KpPolygonContact::create, KpPolygonContact::destroy, 1, 1);
  addType(KpEdgeAndCircleContact::create, KpEdgeAndCircleContact::destroy, 2, 0);
  addType(KpPolyAndEdgeContact::create, KpPolyAndEdgeContact::destroy, 1, 2);
}

void KpContactFactory::addType(KpContactRegister::CreateFcn createFcn, KpContactRegister::DestroyFcn destroyFcn,
                               int32_t type1, int32_t type2) {
  KpContactRegister* r = m_registers[static_cast<size_t>(type1)][static_cast<size_t>(type2)];
  r->createFcn = createFcn;
  r->destroyFcn = destroyFcn;
  // The type given first becomes side A: the pair (1, 2) is stored with primary 1, so create swaps
  // a (2, 1) pair before reset.
  r->primary = type1;
}

KpContact* KpContactFactory::create(KpFixture* fixtureA, KpFixture* fixtureB) {
  const int32_t type1 = fixtureA->getType();
  const int32_t type2 = fixtureB->getType();
  KpContactRegister* r = m_registers[static_cast<size_t>(type1)][static_cast<size_t>(type2)];
  KpContact* c = nullptr;
  if (r->pool != nullptr) {
    c = r->pool;
    r->pool = c->m_next;
    --r->poolCount;
  } else if (r->spares != nullptr) {
    c = r->spares;
    r->spares = c->m_next;
    c->m_next = nullptr;
  } else {
    if (r->createFcn == nullptr) return nullptr;
    // Contacts are made in batches as large as all made so far (at least 8): a world whose
    // contact count creeps up to new highs stops allocating soon instead of at every new high.
    const size_t extra = r->made.size() < 8 ? 8 : r->made.size();
    r->made.reserve(r->made.size() + extra);
    // Starting at 1 leaves one object of the batch for the caller: an empty register makes 7
    // spares and 1 contact to return.
    for (size_t k = 1; k < extra; ++k) {
      std::unique_ptr<KpContact> spare = r->createFcn(m_allocator);
      spare->m_next = r->spares;
      r->spares = spare.get();
      r->made.push_back(std::move(spare));
    }
    std::unique_ptr<KpContact> made = r->createFcn(m_allocator);
    c = made.get();
    r->made.push_back(std::move(made));
  }
  if (r->primary == type1) c->reset(fixtureA, fixtureB); else c->reset(fixtureB, fixtureA);
  return c;
}

void KpContactFactory::destroy(KpContact* contact) {
  if (contact->m_manifold->m_pointCount > 0) {
    contact->getFixtureA()->getBody()->setAwake(true);
    contact->getFixtureB()->getBody()->setAwake(true);
  }
  const int32_t type1 = contact->getFixtureA()->getType();
  const int32_t type2 = contact->getFixtureB()->getType();
  // The contact's fixtures may stand in the other order than create was given, but both orders
  // lead to the same register.
  KpContactRegister* r = m_registers[static_cast<size_t>(type1)][static_cast<size_t>(type2)];
  ++r->poolCount;
  contact->m_next = r->pool;
  r->pool = contact;
  r->destroyFcn(contact, m_allocator);
}

}  // namespace physics
