#pragma once
// Attaches one shape to a body, with its material, sensor flag, collision group and the
// broad-phase proxy that stands for it while its body is active.
#include <cstdint>
#include <memory>

#include "physics/collision/KpAABB.h"
#include "physics/collision/KpPlacedBox.h"
#include "physics/collision/KpRayCastInput.h"
#include "physics/collision/KpRayCastOutput.h"
#include "physics/collision/shapes/KpMassData.h"
#include "physics/collision/shapes/KpShape.h"
#include "physics/common/math/KpTransform.h"
#include "physics/dynamics/KpFilterData.h"
#include "platform/runtime/Object.h"


namespace physics {

class IBroadPhase;
class KpActor;
class KpBody;
struct KpDynamicTreeNode;
class KpFixtureDef;

// An engine object: script values refer to a fixture by handle and read as gone once it is destroyed.
class KpFixture : public platform::Object {
 public:
  KpFixture() = default;
  KpFixture(const KpFixture&) = delete;
  KpFixture& operator=(const KpFixture&) = delete;
  std::string toText() const override { return "[object KpFixture]"; }

  void create(KpBody* body, const KpTransform& xf, const KpFixtureDef& def);
  void destroy();
  void createProxy(IBroadPhase* broadPhase, const KpTransform& xf);
  void destroyProxy(IBroadPhase* broadPhase);
  void synchronize(IBroadPhase* broadPhase, const KpTransform& transform1, const KpTransform& transform2);

  void setSensor(bool sensor);
  void setFilterData(const KpFilterData& filter);
  KpFilterData getFilterData() const { return m_filter.copy(); }
  bool testPoint(const KpVec2& p) const;
  bool rayCast(KpRayCastOutput& output, const KpRayCastInput& input) const;
  // Fills `massData` from the shape at this density and returns it.
  KpMassData& getMassData(KpMassData& massData) const;
  // A new record each call.
  KpMassData getMassData() const;
  int32_t getType() const { return m_shape->getType(); }

  KpShape* getShape() const { return m_shape.get(); }
  bool isSensor() const { return m_isSensor; }
  KpBody* getBody() const { return m_body; }
  KpFixture* getNext() const { return m_next; }
  KpActor* getUserData() const { return m_userData; }
  void SetUserData(KpActor* actor) { m_userData = actor; }
  double getDensity() const { return m_density; }
  void setDensity(double d) { m_density = d; }
  double getFriction() const { return m_friction; }
  void setFriction(double f) { m_friction = f; }
  double getRestitution() const { return m_restitution; }
  void setRestitution(double r) { m_restitution = r; }
  KpAABB& getAABB() { return m_aabb; }

  KpAABB m_aabb;
  double m_density = 0;
  KpFixture* m_next = nullptr;
  KpBody* m_body = nullptr;
  std::unique_ptr<KpShape> m_shape;
  double m_friction = 0;
  double m_restitution = 0;
  KpDynamicTreeNode* m_proxy = nullptr;
  KpFilterData m_filter;
  bool m_isSensor = false;
  KpActor* m_userData = nullptr;
  int32_t groupID = 3;
  // The fixture's box placed at its body's transform, shared by the box's pairs in one pass of
  // the contact manager (see KpPlacedBox); only four-vertex polygons use it.
  KpPlacedBox m_placedBox;

  // Scratch boxes of synchronize.
  static KpAABB tempAABB1;
  static KpAABB tempAABB2;
};

}  // namespace physics
