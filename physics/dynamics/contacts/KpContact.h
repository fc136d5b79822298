#pragma once
// One pair of fixtures whose broad-phase boxes overlap: keeps the pair's manifold, decides
// each step whether the pair touches, carries impulses over by contact id and reports begin,
// end and pre-solve to the world's contact listener. Concrete classes supply the collider.
#include <cstdint>

#include "physics/collision/KpManifold.h"
#include "physics/dynamics/contacts/KpContactEdge.h"

namespace physics {

class KpContactListener;
class KpFixture;
struct KpSweep;
struct KpTOIInput;
struct KpWorldManifold;

class KpContact {
 public:
  static constexpr int32_t e_sensorFlag = 1;
  static constexpr int32_t e_continuousFlag = 2;
  static constexpr int32_t e_islandFlag = 4;
  static constexpr int32_t e_toiFlag = 8;
  static constexpr int32_t e_touchingFlag = 16;
  static constexpr int32_t e_enabledFlag = 32;
  static constexpr int32_t e_filterFlag = 64;

  KpContact();
  virtual ~KpContact() = default;
  KpContact(const KpContact&) = delete;
  KpContact& operator=(const KpContact&) = delete;

  // Binds the object to a pair (a pooled object is bound anew).
  virtual void reset(KpFixture* fixtureA, KpFixture* fixtureB);
  // Fills the manifold from the bodies' current transforms.
  virtual void evaluate() {}

  KpManifold* getManifold() { return m_manifold; }
  void getWorldManifold(KpWorldManifold& worldManifold) const;
  bool isTouching() const { return (m_flags & e_touchingFlag) == e_touchingFlag; }
  bool isContinuous() const { return (m_flags & e_continuousFlag) == e_continuousFlag; }
  void setSensor(bool sensor) { setFlag(e_sensorFlag, sensor); }
  bool isSensor() const { return (m_flags & e_sensorFlag) == e_sensorFlag; }
  void setEnabled(bool flag) { setFlag(e_enabledFlag, flag); }
  bool isEnabled() const { return (m_flags & e_enabledFlag) == e_enabledFlag; }
  // Whether an island search takes this contact: touching and enabled, not a sensor and not yet
  // in an island, in one test of the flags (the world tests every contact edge of every step).
  bool joinsIsland() const {
    constexpr int32_t kTested = e_islandFlag | e_sensorFlag | e_enabledFlag | e_touchingFlag;
    return (m_flags & kTested) == (e_enabledFlag | e_touchingFlag);
  }
  KpContact* getNext() const { return m_next; }
  KpFixture* getFixtureA() const { return m_fixtureA; }
  KpFixture* getFixtureB() const { return m_fixtureB; }
  void flagForFiltering() { m_flags |= e_filterFlag; }

  void update(KpContactListener* listener);
  double computeTOI(const KpSweep& sweepA, const KpSweep& sweepB);

  int32_t m_flags = 0;
  KpContact* m_prev = nullptr;
  KpContact* m_next = nullptr;
  KpContactEdge m_nodeA;
  KpContactEdge m_nodeB;
  KpFixture* m_fixtureA = nullptr;
  KpFixture* m_fixtureB = nullptr;
  // The two manifolds change places at every update.
  KpManifold* m_manifold;
  KpManifold* m_oldManifold;
  double m_toi = 0;
  // The contact's number from the listener's beginContact; -1 while it has none (never
  // begun, ended, or reused from the pool).
  int32_t key = -1;

  static KpTOIInput s_input;

 private:
  void setFlag(int32_t flag, bool on) {
    if (on) m_flags |= flag; else m_flags &= ~flag;
  }
  KpManifold m_manifolds[2];
};

}  // namespace physics
