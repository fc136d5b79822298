/*
 * Adds just a local centre to the base shape, which supplies the type and radius; queries receive
 * the transform as an argument, so one circle can be tested at different placements.
 */
#pragma once
// Solid circle: a local centre m_p and the radius m_radius.
#include "physics/collision/shapes/KpShape.h"

namespace physics {

class KpCircleShape : public KpShape {
 public:
  explicit KpCircleShape(double radius = 0.0);

  // Writing through this reference moves the circle directly.
  KpVec2& getLocalPosition() { return m_p; }
  const KpVec2& getLocalPosition() const { return m_p; }
  void setLocalPosition(const KpVec2& p) { m_p.setV(p); }
  double getRadius() const { return m_radius; }
  // Mass data computed earlier keeps the old radius until computeMass is called again.
  void setRadius(double r) { m_radius = r; }

  std::unique_ptr<KpShape> copy() const override;
  void set(const KpShape& other) override;
  bool testPoint(const KpTransform& xf, const KpVec2& p) const override;
  bool rayCast(KpRayCastOutput& output, const KpRayCastInput& input, const KpTransform& xf) const override;
  void computeAABB(KpAABB& aabb, const KpTransform& xf) const override;
  void computeMass(KpMassData& massData, double density) const override;
  double computeSubmergedArea(const KpVec2& normal, double offset, const KpTransform& xf, KpVec2& c) const override;

  KpVec2 m_p;
};

}  // namespace physics
