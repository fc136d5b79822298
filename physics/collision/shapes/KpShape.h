#pragma once
// Base of the collision shapes: geometry in a local frame with a skin radius.
#include <cstdint>
#include <memory>

#include "physics/collision/KpAABB.h"
#include "physics/collision/KpRayCastInput.h"
#include "physics/collision/KpRayCastOutput.h"
#include "physics/collision/shapes/KpMassData.h"
#include "physics/common/math/KpTransform.h"
#include "physics/common/math/KpVec2.h"
#include "platform/runtime/Object.h"

namespace physics {

// An engine object: script values refer to a shape by handle (or keep a new one alive).
class KpShape : public platform::Object {
 public:
  static constexpr int32_t e_unknownShape = -1;
  static constexpr int32_t e_circleShape = 0;
  static constexpr int32_t e_polygonShape = 1;
  static constexpr int32_t e_edgeShape = 2;
  static constexpr int32_t e_shapeTypeCount = 3;
  static constexpr int32_t e_hitCollide = 1;
  static constexpr int32_t e_missCollide = 0;
  static constexpr int32_t e_startsInsideCollide = -1;

  KpShape();
  ~KpShape() override = default;
  KpShape(const KpShape&) = delete;
  KpShape& operator=(const KpShape&) = delete;
  std::string toText() const override { return "[object KpShape]"; }

  // A new shape of the same class with the same geometry; null for a bare shape.
  virtual std::unique_ptr<KpShape> copy() const;
  // Copies the radius; subclasses copy their geometry when other is of their class.
  virtual void set(const KpShape& other);
  // Whether the world point p lies in the shape placed by xf.
  virtual bool testPoint(const KpTransform& xf, const KpVec2& p) const;
  // On a hit writes fraction and world normal and returns true; a miss writes nothing.
  virtual bool rayCast(KpRayCastOutput& output, const KpRayCastInput& input, const KpTransform& xf) const;
  virtual void computeAABB(KpAABB& aabb, const KpTransform& xf) const;
  // Mass at the density, local centre of mass and inertia about the local origin.
  virtual void computeMass(KpMassData& massData, double density) const;
  // Area on the side normal.x < offset; its centroid goes into c (unchanged when 0).
  virtual double computeSubmergedArea(const KpVec2& normal, double offset, const KpTransform& xf, KpVec2& c) const;

  int32_t getType() const { return m_type; }

  // Whether the two placed shapes, grown by their radii, touch or overlap. Not re-entrant.
  static bool testOverlap(const KpShape& shape1, const KpTransform& transform1, const KpShape& shape2,
                          const KpTransform& transform2);

  int32_t m_type;
  double m_radius;
};

}  // namespace physics
