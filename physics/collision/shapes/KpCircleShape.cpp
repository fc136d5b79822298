/*
 * Answers point, ray, bounds, mass and buoyancy queries for a circle in closed form. The
 * world-space queries first place the local centre with the given transform and then work with the
 * radius alone, since rotation about the centre changes nothing. Mass stays in local space.
 */
#include "physics/collision/shapes/KpCircleShape.h"

#include <cmath>

#include "physics/common/KpSettings.h"
#include "physics/common/math/KpFrame.h"
#include "physics/common/math/KpMath.h"

namespace physics {

namespace {
using frame::place;
using frame::kEpsilon;
}  // namespace

KpCircleShape::KpCircleShape(double radius) {
  m_type = e_circleShape;
  m_radius = radius;
}

std::unique_ptr<KpShape> KpCircleShape::copy() const {
  auto c = std::make_unique<KpCircleShape>();
  c->set(*this);
  return c;
}

void KpCircleShape::set(const KpShape& other) {
  KpShape::set(other);
  // Another shape type contributes just its base fields; the centre then stays as it was.
  if (const auto* circle = dynamic_cast<const KpCircleShape*>(&other)) m_p.setV(circle->m_p);
}

bool KpCircleShape::testPoint(const KpTransform& xf, const KpVec2& p) const {
  const KpVec2 center = place(xf, m_p);
  const double dx = p.x - center.x;
  const double dy = p.y - center.y;
  // Comparing squares avoids a root, and a point exactly on the rim counts as inside.
  return m_radius * m_radius >= dx * dx + dy * dy;
}

// Solves the quadratic for the nearer crossing, with a kept multiplied by rr until it is accepted.
// For radius 1 at the origin and a ray from (-3, 0) to (3, 0), c = -18, rr = 36, sigma = 36 and a
// = 12, so the fraction is 1/3. A ray starting inside gives a negative a and reports no hit.
bool KpCircleShape::rayCast(KpRayCastOutput& output, const KpRayCastInput& input, const KpTransform& xf) const {
  const KpVec2 position = place(xf, m_p);
  const double sx = input.p1.x - position.x;
  const double sy = input.p1.y - position.y;
  const double b = sx * sx + sy * sy - m_radius * m_radius;
  const double rx = input.p2.x - input.p1.x;
  const double ry = input.p2.y - input.p1.y;
  const double c = sx * rx + sy * ry;
  const double rr = rx * rx + ry * ry;
  if (rr < kEpsilon) return false;
  const double sigma = c * c - rr * b;
  if (sigma < 0.0) return false;
  double a = -(c + std::sqrt(sigma));
  if (a < 0.0 || a > input.maxFraction * rr) return false;
  a /= rr;
  output.fraction = a;
  output.normal.set(sx + a * rx, sy + a * ry);
  output.normal.normalize();
  return true;
}

void KpCircleShape::computeAABB(KpAABB& aabb, const KpTransform& xf) const {
  const KpVec2 p = place(xf, m_p);
  aabb.lowerBound.set(p.x - m_radius, p.y - m_radius);
  aabb.upperBound.set(p.x + m_radius, p.y + m_radius);
}

void KpCircleShape::computeMass(KpMassData& massData, double density) const {
  massData.mass = density * KpSettings::kp_pi * m_radius * m_radius;
  massData.center.setV(m_p);
  // Inertia is about the local origin: half the squared radius plus the squared centre offset, so
  // radius 2 at (3, 0) gives 11 times the mass.
  massData.I = massData.mass * (0.5 * m_radius * m_radius + (m_p.x * m_p.x + m_p.y * m_p.y));
}

double KpCircleShape::computeSubmergedArea(const KpVec2& normal, double offset, const KpTransform& xf,
                                           KpVec2& c) const {
  KpVec2& p = KpMath::mulXPooled(xf, m_p);
  // Depth of the centre below the surface, negative when it is above.
  const double l = -(KpMath::dot(normal, p) - offset);
  // The margin also keeps a vanishing area out of the division below; c is left untouched here.
  if (l < -m_radius + kEpsilon) return 0.0;
  if (l > m_radius) {
    c.setV(p);
    return KpSettings::kp_pi * m_radius * m_radius;
  }
  const double r2 = m_radius * m_radius;
  const double l2 = l * l;
  const double area = r2 * (std::asin(l / m_radius) + KpSettings::kp_pi / 2.0) + l * std::sqrt(r2 - l2);
  // Signed shift from the centre along the normal: a half-submerged unit circle gives about
  // -0.424, into the fluid.
  const double com = std::pow(r2 - l2, 1.5) * -0.6666666666666666 / area;
  c.set(p.x + com * normal.x, p.y + com * normal.y);
  return area;
}

}  // namespace physics
