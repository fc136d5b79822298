#pragma once
// The physics world of one scene: owns its bodies, joints and controllers, the contact
// manager, one island and one contact solver; creates and destroys bodies and joints, steps
// the simulation (with the screen-bounds activation of bodies), answers queries and ray
// casts, and draws itself through a debug renderer.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "physics/collision/KpAABB.h"
#include "physics/common/KpColor.h"
#include "physics/common/math/KpSweep.h"
#include "physics/common/math/KpTransform.h"
#include "physics/common/math/KpVec2.h"
#include "physics/dynamics/AABBQueryCallback.h"
#include "physics/dynamics/KpContactManager.h"
#include "physics/dynamics/KpIsland.h"
#include "physics/dynamics/KpTimeStep.h"
#include "physics/dynamics/PointQueryCallback.h"
#include "physics/dynamics/ShapeQueryCallback.h"
#include "physics/dynamics/contacts/KpContactSolver.h"

namespace physics {

class IBroadPhase;
class KpBody;
class KpBodyDef;
class KpContact;
class KpContactFilter;
class KpContactListener;
class KpController;
class KpDebugDraw;
class KpDestructionListener;
class KpFixture;
class KpJoint;
class KpJointDef;
class KpShape;

class KpWorld {
 public:
  static constexpr int32_t e_newFixture = 1;
  static constexpr int32_t e_locked = 2;

  using QueryCallbackFn = std::function<bool(KpFixture*)>;
  using RayCastCallbackFn = std::function<double(KpFixture*, const KpVec2& point, const KpVec2& normal, double fraction)>;

  // Keeps the caller's gravity vector (not a copy): the caller keeps it alive.
  KpWorld(KpVec2& gravity, bool doSleep);
  ~KpWorld();
  KpWorld(const KpWorld&) = delete;
  KpWorld& operator=(const KpWorld&) = delete;

  // Null while the world is locked.
  KpBody* createBody(const KpBodyDef& def);
  // While the world is locked the destruction waits until the step ends. A destroyed body
  // is unlinked and keeps its fields; the object lives until the world is dropped.
  void destroyBody(KpBody* b);
  // Takes a body out of the body list (and the count) without destroying it, for reuse; the
  // world still owns it, and destroyBody of a parked body destroys it once. unparkBody links
  // it back at the head of the list. Both do nothing for a body in the other state.
  void parkBody(KpBody* b);
  void unparkBody(KpBody* b);
  // Null for a definition that names no joint kind.
  KpJoint* createJoint(const KpJointDef& def);
  // While locked, waits until the step ends; a joint destroyed already is left alone.
  void destroyJoint(KpJoint* j);
  KpController* addController(KpController* c);
  // Throws "Controller can only be a member of one world" for a controller of another world.
  KpController* createController(KpController* c);
  void removeController(KpController* c);
  void destroyController(KpController* c);

  void setGravity(KpVec2& gravity) { m_gravity = &gravity; }
  KpVec2& getGravity() const { return *m_gravity; }
  // Keeps the caller's box: moving its corners moves the bounds.
  void setScreenBounds(KpAABB* aabb) { m_aabb = aabb; }
  KpAABB* getScreenBounds() const { return m_aabb; }
  void setDestructionListener(KpDestructionListener* listener) { m_destructionListener = listener; }
  void setContactFilter(KpContactFilter* filter);
  void setContactListener(KpContactListener* listener);
  void setDebugDraw(KpDebugDraw* debugDraw) { m_debugDraw = debugDraw; }
  static void setWarmStarting(bool flag) { m_warmStarting = flag; }
  static void setContinuousPhysics(bool flag) { m_continuousPhysics = flag; }
  int32_t getBodyCount() const { return m_bodyCount; }
  int32_t getJointCount() const { return m_jointCount; }
  int32_t getContactCount() const { return m_contactCount; }
  KpBody* getBodyList() const { return m_bodyList; }
  KpJoint* getJointList() const { return m_jointList; }
  KpContact* getContactList() const { return m_contactList; }
  KpBody* getGroundBody() const { return m_groundBody; }
  bool isLocked() const { return (m_flags & e_locked) != 0; }

  void validate();
  int32_t getProxyCount() const;
  void setBroadPhase(std::unique_ptr<IBroadPhase> broadPhase);

  void step(double dt, int32_t velocityIterations, int32_t positionIterations);
  void solve(const KpTimeStep& step);
  void solveTOI(const KpTimeStep& step);
  void clearForces();

  void queryAABB(const QueryCallbackFn& callback, const KpAABB& aabb);
  void queryShape(const QueryCallbackFn& callback, const KpShape& shape, const KpTransform* transform = nullptr);
  void queryPoint(const QueryCallbackFn& callback, const KpVec2& p);
  void rayCast(const RayCastCallbackFn& callback, const KpVec2& point1, const KpVec2& point2);
  // The fixture of the nearest hit, or null.
  KpFixture* rayCastOne(const KpVec2& point1, const KpVec2& point2);
  std::vector<KpFixture*> rayCastAll(const KpVec2& point1, const KpVec2& point2);

  void drawDebugData();
  void drawShape(const KpShape& shape, const KpTransform& xf, const KpColor& color);
  void drawJoint(KpJoint* joint);

  std::vector<KpBody*> s_stack;
  KpAABB* m_aabb = nullptr;
  int32_t m_flags = 0;
  KpContactManager m_contactManager;
  KpContactSolver m_contactSolver;
  KpIsland m_island;
  KpBody* m_bodyList = nullptr;
  KpJoint* m_jointList = nullptr;
  KpContact* m_contactList = nullptr;
  int32_t m_bodyCount = 0;
  int32_t m_contactCount = 0;
  int32_t m_jointCount = 0;
  KpController* m_controllerList = nullptr;
  int32_t m_controllerCount = 0;
  KpVec2* m_gravity;
  bool m_allowSleep;
  KpBody* m_groundBody = nullptr;
  KpDestructionListener* m_destructionListener = nullptr;
  KpDebugDraw* m_debugDraw = nullptr;
  double m_inv_dt0 = 0;
  AABBQueryCallback aabbQueryCallback;
  ShapeQueryCallback shapeQueryCallback;
  PointQueryCallback pointQueryCallback;

  static KpTimeStep s_timestep2;
  static KpTransform s_xf;
  static KpSweep s_backupA;
  static KpSweep s_backupB;
  static KpTimeStep s_timestep;
  static std::vector<KpBody*> s_queue;
  static KpColor s_jointColor;
  static bool m_warmStarting;
  static bool m_continuousPhysics;

 private:
  void destroyBodyNow(KpBody* b);
  void destroyJointNow(KpJoint* j);
  void finishPendingDestructions();
  bool ownsLiveJoint(const KpJoint* j) const;

  // Every body and joint made by this world, live or destroyed; freed with the world.
  std::vector<std::unique_ptr<KpBody>> m_ownedBodies;
  std::vector<std::unique_ptr<KpJoint>> m_ownedJoints;
  std::vector<KpBody*> m_pendingBodies;
  std::vector<KpJoint*> m_pendingJoints;
};

}  // namespace physics
