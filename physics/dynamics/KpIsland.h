#pragma once
// Solver of one island (bodies joined by touching contacts and joints): integrates velocities,
// runs the contact and joint solvers, integrates positions with clamps, reports impulses and
// puts a resting island to sleep when sleeping is allowed. The world reuses one island.
#include <cstdint>
#include <vector>

#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpContactImpulse.h"
#include "physics/dynamics/contacts/KpContactConstraint.h"

namespace physics {

class KpBody;
class KpContact;
class KpContactConstraint;
class KpContactListener;
class KpContactSolver;
class KpJoint;
class KpTimeStep;
struct KpVec2;

class KpIsland {
 public:
  void initialize(int32_t bodyCapacity, int32_t contactCapacity, int32_t jointCapacity, void* allocator,
                  KpContactListener* listener, KpContactSolver* contactSolver);
  void clear() {
    m_bodyCount = 0;
    m_contactCount = 0;
    m_jointCount = 0;
  }
  // Inline: the world adds every body and touching contact of every step.
  void addBody(KpBody* body) {
    body->m_islandIndex = m_bodyCount;
    storeAt(m_bodies, m_bodyCount, body);
    ++m_bodyCount;
  }
  void addContact(KpContact* contact) {
    storeAt(m_contacts, m_contactCount, contact);
    ++m_contactCount;
  }
  void addJoint(KpJoint* joint) {
    storeAt(m_joints, m_jointCount, joint);
    ++m_jointCount;
  }
  void solve(const KpTimeStep& step, const KpVec2& gravity, bool allowSleep);
  void solveTOI(const KpTimeStep& step);
  void report(const std::vector<KpContactConstraint>& constraints);

  void* m_allocator = nullptr;
  KpContactListener* m_listener = nullptr;
  KpContactSolver* m_contactSolver = nullptr;
  std::vector<KpBody*> m_bodies;
  std::vector<KpContact*> m_contacts;
  std::vector<KpJoint*> m_joints;
  int32_t m_bodyCount = 0;
  int32_t m_jointCount = 0;
  int32_t m_contactCount = 0;
  int32_t m_bodyCapacity = 0;
  int32_t m_contactCapacity = 0;
  int32_t m_jointCapacity = 0;

  static KpContactImpulse s_impulse;

 private:
  void integratePositions(const KpTimeStep& step);
  // Writes item at index i, growing the array when it is too short.
  template <typename T>
  static void storeAt(std::vector<T*>& v, int32_t i, T* item) {
    if (static_cast<size_t>(i) >= v.size()) v.resize(static_cast<size_t>(i) + 1, nullptr);
    v[static_cast<size_t>(i)] = item;
  }
};

}  // namespace physics
