#pragma once
// One rigid body of the world: transform, sweep, velocities, accumulated force, mass
// properties, its fixtures and the heads of its contact, joint and controller lists.
#include <bit>
#include <cstdint>
#include <limits>
#include <functional>
#include <memory>
#include <vector>

#include "physics/collision/shapes/KpMassData.h"
#include "physics/common/math/KpLanes.h"
#include "physics/common/math/KpSweep.h"
#include "physics/common/math/KpTransform.h"
#include "physics/common/math/KpVec2.h"
#include "physics/dynamics/KpBodyDef.h"

namespace physics {

class KpActor;
class KpContactEdge;
class KpControllerEdge;
class KpEdgeShape;
class KpFixture;
class KpFixtureDef;
class KpJointEdge;
class KpShape;
class KpWorld;

class KpBody {
 public:
  static constexpr int32_t e_islandFlag = 1;
  static constexpr int32_t e_awakeFlag = 2;
  static constexpr int32_t e_allowSleepFlag = 4;
  static constexpr int32_t e_bulletFlag = 8;
  static constexpr int32_t e_fixedRotationFlag = 16;
  static constexpr int32_t e_activeFlag = 32;
  static constexpr int32_t e_ignoreGravityFlag = 128;
  static constexpr int32_t e_alwaysActiveFlag = 256;
  static constexpr int32_t e_pausedFlag = 512;

  static constexpr int32_t kp_staticBody = 0;
  static constexpr int32_t kp_kinematicBody = 1;
  static constexpr int32_t kp_dynamicBody = 2;

  // Made by KpWorld::createBody.
  KpBody(const KpBodyDef& bd, KpWorld* world);
  ~KpBody();
  KpBody(const KpBody&) = delete;
  KpBody& operator=(const KpBody&) = delete;

  // Fixtures. Null (and no change) while the world is locked.
  KpFixture* createFixture(const KpFixtureDef& def);
  KpFixture* createFixture2(const KpShape& shape, double density = 0);
  // Removes and frees one of this body's fixtures; nothing while the world is locked.
  void DestroyFixture(KpFixture* fixture);

  void resetMassData();
  // Throws "Assertion Failed" while the world is locked.
  void setMassData(const KpMassData& massData);
  void getMassData(KpMassData& massData) const;

  // Moving the body; each does nothing while the world is locked.
  void setPositionAndAngle(const KpVec2& position, double angle);
  void setPosition(const KpVec2& position);
  void setAngle(double angle);
  void setTransform(const KpTransform& xf);
  // Moves the origin only: proxies and contacts follow at the next synchronisation.
  void setPositionFast(const KpVec2& position);
  void synchronizeFixtures();
  // Inline (below): the position solver calls it thousands of times a step.
  inline void synchronizeTransform();
  void advance(double t);

  void setLinearVelocity(const KpVec2& v);
  void setAngularVelocity(double w);
  void applyForce(const KpVec2& force, const KpVec2& point);
  void applyTorque(double torque);
  void applyImpulse(const KpVec2& impulse, const KpVec2& point);

  KpVec2 getWorldPoint(const KpVec2& localPoint) const;
  KpVec2 getWorldVector(const KpVec2& localVector) const;
  // Lent from the vector pool.
  KpVec2& getLocalPoint(const KpVec2& worldPoint) const;
  KpVec2 getLocalVector(const KpVec2& worldVector) const;
  KpVec2 getLinearVelocityFromWorldPoint(const KpVec2& worldPoint) const;
  KpVec2 getLinearVelocityFromLocalPoint(const KpVec2& localPoint) const;

  void setType(int32_t type);
  void setAwake(bool flag);
  void setSleepingAllowed(bool flag);
  void setActive(bool flag);
  void setFixedRotation(bool flag);
  void setFriction(double friction);
  void setBounciness(double bounciness);
  bool shouldCollide(const KpBody* other) const;

  KpBodyDef getDefinition() const;
  // Moves the fixtures the callback accepts to a new body; null while the world is locked.
  KpBody* split(const std::function<bool(KpFixture*)>& callback);
  void merge(KpBody* other);
  double connectEdges(KpEdgeShape* s1, KpEdgeShape* s2, double angle1);

  KpTransform& getTransform() { return m_xf; }
  KpVec2& getPosition() { return m_xf.position; }
  double getAngle() const { return m_sweep.a; }
  KpVec2& getWorldCenter() { return m_sweep.c; }
  KpVec2& getLocalCenter() { return m_sweep.localCenter; }
  KpVec2& getLinearVelocity() { return m_linearVelocity; }
  double getAngularVelocity() const { return m_angularVelocity; }
  int32_t getType() const { return m_type; }
  double getMass() const { return m_mass; }
  double getInertia() const { return m_I; }
  double getLinearDamping() const { return m_linearDamping; }
  void setLinearDamping(double v) { m_linearDamping = v; }
  double getAngularDamping() const { return m_angularDamping; }
  void setAngularDamping(double v) { m_angularDamping = v; }
  KpActor* getUserData() const { return m_userData; }
  void setUserData(KpActor* actor) { m_userData = actor; }

  bool isAwake() const { return (m_flags & e_awakeFlag) != 0; }
  bool isBullet() const { return (m_flags & e_bulletFlag) != 0; }
  bool isFixedRotation() const { return (m_flags & e_fixedRotationFlag) != 0; }
  bool isActive() const { return (m_flags & e_activeFlag) != 0; }
  bool isSleepingAllowed() const { return (m_flags & e_allowSleepFlag) != 0; }
  bool isPaused() const { return (m_flags & e_pausedFlag) != 0; }
  bool isIgnoringGravity() const { return (m_flags & e_ignoreGravityFlag) != 0; }
  bool isAlwaysActive() const { return (m_flags & e_alwaysActiveFlag) != 0; }
  void setBullet(bool flag) { setFlag(e_bulletFlag, flag); }
  void setPaused(bool flag) { setFlag(e_pausedFlag, flag); }
  void setIgnoreGravity(bool flag) { setFlag(e_ignoreGravityFlag, flag); }
  void setAlwaysActive(bool flag) { setFlag(e_alwaysActiveFlag, flag); }

  KpFixture* getFixtureList() const { return m_fixtureList; }
  KpJointEdge* getJointList() const { return m_jointList; }
  KpControllerEdge* getControllerList() const { return m_controllerList; }
  KpContactEdge* getContactList() const { return m_contactList; }
  KpBody* getNext() const { return m_next; }
  bool isDestroyed() const { return m_destroyed; }
  bool isParked() const { return m_parked; }
  KpWorld* getWorld() const { return m_world; }

  int32_t m_flags = 0;
  int32_t m_type = 0;
  int32_t m_islandIndex = 0;
  KpTransform m_xf;
  // Set by the contact position solver when it moved the sweep without working out the
  // transform; synchronizeTransformIfStale brings m_xf up to date.
  bool m_transformStale = false;
  void synchronizeTransformIfStale() {
    if (m_transformStale) {
      m_transformStale = false;
      synchronizeTransform();
    }
  }
  // The angle (by its bits) that m_xf.R was last worked out from, and the cosine and sine it
  // gave; synchronizeTransform skips the trigonometry while both still hold.
  std::uint64_t m_rotationAngleBits = kNoAngleBits;
  double m_rotationCos = std::numeric_limits<double>::quiet_NaN();
  double m_rotationSin = std::numeric_limits<double>::quiet_NaN();
  // The same for the angle the step started from (kept by keepStartRotation as the step moves
  // the sweep on), so that synchronizeFixtures finds the start rotation without trigonometry.
  std::uint64_t m_startAngleBits = kNoAngleBits;
  double m_startCos = std::numeric_limits<double>::quiet_NaN();
  double m_startSin = std::numeric_limits<double>::quiet_NaN();
  void keepStartRotation() {
    m_startAngleBits = m_rotationAngleBits;
    m_startCos = m_rotationCos;
    m_startSin = m_rotationSin;
  }
  // No angle has these bits (a NaN no arithmetic makes), so an empty cache never matches.
  static constexpr std::uint64_t kNoAngleBits = 0x7ff8dead0000beefull;
  KpSweep m_sweep;
  KpVec2 m_linearVelocity;
  double m_angularVelocity = 0;
  KpVec2 m_force;
  double m_torque = 0;
  KpWorld* m_world = nullptr;
  KpBody* m_prev = nullptr;
  KpBody* m_next = nullptr;
  KpFixture* m_fixtureList = nullptr;
  int32_t m_fixtureCount = 0;
  KpControllerEdge* m_controllerList = nullptr;
  int32_t m_controllerCount = 0;
  KpJointEdge* m_jointList = nullptr;
  KpContactEdge* m_contactList = nullptr;
  double m_mass = 0;
  double m_invMass = 0;
  double m_I = 0;
  double m_invI = 0;
  double m_inertiaScale = 1;
  double m_linearDamping = 0;
  double m_angularDamping = 0;
  double m_sleepTime = 0;
  KpActor* m_userData = nullptr;
  int32_t groupID = 3;
  KpVec2 origin;
  KpVec2 size;

  // Scratch start-of-step transform of synchronizeFixtures.
  static KpTransform s_xf1;

 private:
  friend class KpWorld;
  void setFlag(int32_t flag, bool on) {
    if (on) m_flags |= flag; else m_flags &= ~flag;
  }
  // Unlinks one fixture from the list (without freeing it).
  void unlinkFixture(KpFixture* fixture);
  // The body owns its fixtures; the list above links them.
  std::vector<std::unique_ptr<KpFixture>> m_ownedFixtures;
  std::unique_ptr<KpFixture> releaseFixture(KpFixture* fixture);
  void adoptFixture(std::unique_ptr<KpFixture> fixture);
  // Destroyed by the world (unlinked, fixtures gone); the object stays until the world goes.
  bool m_destroyed = false;
  // Taken out of the world's body list by parkBody, without being destroyed.
  bool m_parked = false;
};

inline void KpBody::synchronizeTransform() {
  // The rotation is worked out again only for a new angle (by its bits), or when the matrix no
  // longer holds what was worked out last.
  const std::uint64_t angleBits = std::bit_cast<std::uint64_t>(m_sweep.a);
  const KpMat22& R = m_xf.R;
  if (angleBits != m_rotationAngleBits || R.col1.x != m_rotationCos || R.col1.y != m_rotationSin ||
      R.col2.x != -m_rotationSin || R.col2.y != m_rotationCos) {
    m_xf.R.set(m_sweep.a);
    m_rotationAngleBits = angleBits;
    m_rotationCos = R.col1.x;
    m_rotationSin = R.col1.y;
  }
  // c - R * localCenter, both coordinates at once.
  const lanes::D2 turned = lanes::load(m_xf.R.col1) * lanes::splat(m_sweep.localCenter.x) +
                           lanes::load(m_xf.R.col2) * lanes::splat(m_sweep.localCenter.y);
  lanes::store(m_xf.position, lanes::load(m_sweep.c) - turned);
}

}  // namespace physics
