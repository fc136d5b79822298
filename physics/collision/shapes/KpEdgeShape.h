#pragma once
// Line segment between two end points, with ghost vertices of its chain neighbours.
// The end points are the caller's vectors, held by pointer and shared with copies of the edge
// (and with neighbouring edges of a chain): their owner must outlive every edge using them.
#include <memory>

#include "physics/collision/shapes/KpShape.h"

namespace physics {

class KpEdgeShape : public KpShape {
 public:
  KpEdgeShape(KpVec2& a, KpVec2& b);

  double getLength() const { return m_length; }
  KpVec2& getVertex1() const { return *m_v1; }
  KpVec2& getVertex2() const { return *m_v2; }
  KpVec2& getCoreVertex1() const { return *m_coreV1; }
  KpVec2& getCoreVertex2() const { return *m_coreV2; }
  const KpVec2& getNormalVector() const { return m_normal; }
  const KpVec2& getDirectionVector() const { return m_direction; }
  KpVec2& getCorner1Vector() const { return *m_cornerDir1; }
  KpVec2& getCorner2Vector() const { return *m_cornerDir2; }
  bool corner1IsConvex() const { return m_cornerConvex1; }
  bool corner2IsConvex() const { return m_cornerConvex2; }
  KpEdgeShape* getPrevEdge() const { return m_prevEdge; }
  KpEdgeShape* getNextEdge() const { return m_nextEdge; }

  // Link setters keep the given vectors and edge by pointer.
  void setPrevEdge(KpEdgeShape* edge, KpVec2& core, KpVec2& cornerDir, bool convex);
  void setNextEdge(KpEdgeShape* edge, KpVec2& core, KpVec2& cornerDir, bool convex);

  // The placed core vertex farther along (dX, dY), in this edge's scratch vector.
  const KpVec2& support(const KpTransform& xf, double dX, double dY) const;
  // The first core vertex placed by xf, in a new vector.
  KpVec2 getFirstVertex(const KpTransform& xf) const;

  // The copy shares the end-point vectors and copies the ghost vertices' values and flags.
  std::unique_ptr<KpShape> copy() const override;
  bool testPoint(const KpTransform& xf, const KpVec2& p) const override;
  bool rayCast(KpRayCastOutput& output, const KpRayCastInput& input, const KpTransform& xf) const override;
  void computeAABB(KpAABB& aabb, const KpTransform& xf) const override;
  void computeMass(KpMassData& massData, double density) const override;
  double computeSubmergedArea(const KpVec2& normal, double offset, const KpTransform& xf, KpVec2& c) const override;

  mutable KpVec2 s_supportVec;
  KpVec2* m_v1;
  KpVec2* m_v2;
  // Ghost vertices: the edge's own vectors until a chain builder points them at its outline.
  KpVec2* m_v0;
  KpVec2* m_v3;
  bool m_hasVertex0 = false;
  bool m_hasVertex3 = false;
  KpVec2* m_coreV1;
  KpVec2* m_coreV2;
  double m_length = 0.0;
  KpVec2 m_normal;
  KpVec2 m_direction;
  KpVec2* m_cornerDir1;
  KpVec2* m_cornerDir2;
  bool m_cornerConvex1 = false;
  bool m_cornerConvex2 = false;
  KpEdgeShape* m_nextEdge = nullptr;
  KpEdgeShape* m_prevEdge = nullptr;

 private:
  KpVec2 m_ownV0;
  KpVec2 m_ownV3;
  KpVec2 m_ownCoreV1;
  KpVec2 m_ownCoreV2;
  KpVec2 m_ownCornerDir2;
};

}  // namespace physics
