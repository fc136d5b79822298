/*
 * Builds convex polygons and answers geometric queries on them. The setters fill two parallel
 * arrays in which normal i belongs to the edge from vertex i to the next, and they set the active
 * count and the centroid pointer. Counterclockwise order makes the normals point outward and the
 * areas positive, which the point, ray, mass and buoyancy code depends on. World points are
 * brought into local space for point and ray tests, while bounds place the vertices in the world.
 * Two vertices form a massless edge with two opposite normals.
 */
#include "physics/collision/shapes/KpPolygonShape.h"

#include <array>

#include "physics/common/math/KpFrame.h"
#include "physics/common/math/KpLanes.h"
#include "physics/common/math/KpMath.h"

namespace physics {

namespace {
using frame::place;
using frame::rotate;
using frame::toLocal;
using frame::kEpsilon;
using frame::kMax;
}  // namespace

KpPolygonShape::KpPolygonShape() : m_centroid(&m_ownCentroid) { m_type = e_polygonShape; }

// The arrays grow but do not shrink, so after a smaller shape is set they hold stale entries past
// m_vertexCount; loops must stop at that count, not at size().
void KpPolygonShape::reserve(int32_t count) {
  // Grown to the count at once: one allocation per array instead of one per doubling.
  const auto have = static_cast<int32_t>(m_vertices.size());
  if (have >= count) return;
  const auto more = static_cast<std::size_t>(count - have);
  m_vertices.resize(m_vertices.size() + more);
  m_normals.resize(m_normals.size() + more);
}

void KpPolygonShape::setAsBox(double hx, double hy) {
  m_vertexCount = 4;
  reserve(4);
  m_vertices[0].set(-hx, -hy);
  m_vertices[1].set(hx, -hy);
  m_vertices[2].set(hx, hy);
  m_vertices[3].set(-hx, hy);
  m_normals[0].set(0.0, -1.0);
  m_normals[1].set(1.0, 0.0);
  m_normals[2].set(0.0, 1.0);
  m_normals[3].set(-1.0, 0.0);
  // An earlier oriented box may have left the pointer on a caller's vector; without this the write
  // below would alter that vector.
  m_centroid = &m_ownCentroid;
  m_centroid->set(0.0, 0.0);
}

// Starts from the axis-aligned box, then turns and shifts it in place. Normals are turned but not
// shifted, because they are directions.
void KpPolygonShape::setAsOrientedBox(double hx, double hy, KpVec2& center, double angle) {
  m_vertexCount = 4;
  reserve(4);
  m_vertices[0].set(-hx, -hy);
  m_vertices[1].set(hx, -hy);
  m_vertices[2].set(hx, hy);
  m_vertices[3].set(-hx, hy);
  m_normals[0].set(0.0, -1.0);
  m_normals[1].set(1.0, 0.0);
  m_normals[2].set(0.0, 1.0);
  m_normals[3].set(-1.0, 0.0);
  // The caller's vector is kept by pointer: it must outlive this use, and later changes to it move
  // the centroid but not the vertices.
  m_centroid = &center;
  KpTransform xf;
  xf.position.setV(center);
  xf.R.set(angle);
  for (int32_t i = 0; i < 4; ++i) {
    m_vertices[i] = place(xf, m_vertices[i]);
    m_normals[i] = rotate(xf.R, m_normals[i]);
  }
}

void KpPolygonShape::setAsVector(std::span<const KpVec2> vertices, int32_t vertexCount) {
  int32_t count = vertexCount;
  // Zero means to take the whole span.
  if (count == 0) count = static_cast<int32_t>(vertices.size());
  KpSettings::kpAssert(count >= 2);
  // Scratch arrays of the narrow phase are sized for this many vertices.
  KpSettings::kpAssert(count <= KpSettings::kp_maxPolygonVertices);
  KpSettings::kpAssert(count <= static_cast<int32_t>(vertices.size()));
  m_vertexCount = count;
  reserve(count);
  for (int32_t i = 0; i < count; ++i) m_vertices[i].setV(vertices[i]);
  // A second loop, since each edge needs its following vertex already stored; the last one wraps
  // to vertex 0.
  for (int32_t i = 0; i < count; ++i) {
    const int32_t j = i + 1 < count ? i + 1 : 0;
    KpVec2& edge = KpMath::subtractVVPooled(m_vertices[j], m_vertices[i]);
    // Coinciding neighbours would leave no direction to normalize.
    KpSettings::kpAssert(edge.lengthSquared() > kEpsilon);
    // A quarter turn clockwise: edge (1, 0) along the bottom gives (0, -1), outward for
    // counterclockwise order.
    m_normals[i].set(edge.y, -edge.x);
    m_normals[i].normalize();
  }
  m_ownCentroid = computeCentroid(m_vertices, count);
  m_centroid = &m_ownCentroid;
}

void KpPolygonShape::setAsArray(const std::vector<KpVec2>& vertices, int32_t vertexCount) {
  const std::vector<KpVec2> copied(vertices.begin(), vertices.end());
  setAsVector(copied, vertexCount);
}

void KpPolygonShape::setAsEdge(const KpVec2& a, const KpVec2& b) {
  // The arguments may refer to this polygon's own vertices, which reserve can relocate and the
  // writes below can change.
  const KpVec2 av = a;
  const KpVec2 bv = b;
  m_vertexCount = 2;
  reserve(2);
  m_vertices[0].setV(av);
  m_vertices[1].setV(bv);
  m_centroid = &m_ownCentroid;
  m_centroid->set(0.5 * (av.x + bv.x), 0.5 * (av.y + bv.y));
  KpVec2 d(bv.x - av.x, bv.y - av.y);
  m_normals[0].set(d.y, -d.x);
  m_normals[0].normalize();
  // The return side of the segment, facing the other way: (0, 0) to (4, 0) has normals (0, -1) and
  // (0, 1).
  m_normals[1].set(-m_normals[0].x, -m_normals[0].y);
}

std::unique_ptr<KpPolygonShape> KpPolygonShape::asBox(double hx, double hy) {
  auto p = std::make_unique<KpPolygonShape>();
  p->setAsBox(hx, hy);
  return p;
}

// The resulting polygon refers to center, so that vector has to live as long as the polygon uses
// it.
std::unique_ptr<KpPolygonShape> KpPolygonShape::asOrientedBox(double hx, double hy, KpVec2& center, double angle) {
  auto p = std::make_unique<KpPolygonShape>();
  p->setAsOrientedBox(hx, hy, center, angle);
  return p;
}

std::unique_ptr<KpPolygonShape> KpPolygonShape::asVector(std::span<const KpVec2> vertices, int32_t vertexCount) {
  auto p = std::make_unique<KpPolygonShape>();
  p->setAsVector(vertices, vertexCount);
  return p;
}

std::unique_ptr<KpPolygonShape> KpPolygonShape::asArray(const std::vector<KpVec2>& vertices, int32_t vertexCount) {
  auto p = std::make_unique<KpPolygonShape>();
  p->setAsArray(vertices, vertexCount);
  return p;
}

std::unique_ptr<KpPolygonShape> KpPolygonShape::asEdge(const KpVec2& a, const KpVec2& b) {
  auto p = std::make_unique<KpPolygonShape>();
  p->setAsEdge(a, b);
  return p;
}

// Sums signed triangles from the origin to each edge, weighting each triangle's centre by its
// area. The parts outside the outline cancel, so the origin need not be inside: for the square
// from (1, 1) to (3, 3) the areas are -1, 3, 3 and -1, total 4, and the weighted x sum 8 gives 2.
KpVec2 KpPolygonShape::computeCentroid(std::span<const KpVec2> vertices, int32_t count) {
  double cx = 0.0;
  double cy = 0.0;
  double area = 0.0;
  constexpr double inv3 = 1.0 / 3.0;
  for (int32_t i = 0; i < count; ++i) {
    const KpVec2& p2 = vertices[i];
    const KpVec2& p3 = i + 1 < count ? vertices[i + 1] : vertices[0];
    const double D = p2.x * p3.y - p2.y * p3.x;
    const double triangleArea = 0.5 * D;
    area += triangleArea;
    cx += triangleArea * inv3 * (p2.x + p3.x);
    cy += triangleArea * inv3 * (p2.y + p3.y);
  }
  const double inv = 1.0 / area;
  return KpVec2(cx * inv, cy * inv);
}

// Tries a box aligned with each edge in turn, projecting the vertices onto the edge's direction
// and its perpendicular. Neighbouring vertices must differ, because the edge length is a divisor.
// With a count of zero obb is left unchanged.
void KpPolygonShape::computeOBB(KpOBB& obb, std::span<const KpVec2> vertices, int32_t count) {
  KpSettings::kpAssert(count >= 0 && count <= KpSettings::kp_maxPolygonVertices);
  std::array<KpVec2, KpSettings::kp_maxPolygonVertices + 1> p;
  for (int32_t i = 0; i < count; ++i) p[i] = vertices[i];
  // Repeating the first vertex closes the loop without index wrapping.
  if (count > 0) p[count] = vertices[0];
  double best = kMax;
  for (int32_t i = 1; i <= count; ++i) {
    const KpVec2& root = p[i - 1];
    KpVec2 ux(p[i].x - root.x, p[i].y - root.y);
    const double len = ux.length();
    ux.x /= len;
    ux.y /= len;
    const KpVec2 uy(-ux.y, ux.x);
    double lowerX = kMax;
    double lowerY = kMax;
    double upperX = -kMax;
    double upperY = -kMax;
    for (int32_t j = 0; j < count; ++j) {
      const double dx = p[j].x - root.x;
      const double dy = p[j].y - root.y;
      const double rx = ux.x * dx + ux.y * dy;
      const double ry = uy.x * dx + uy.y * dy;
      lowerX = KpMath::min(lowerX, rx);
      lowerY = KpMath::min(lowerY, ry);
      upperX = KpMath::max(upperX, rx);
      upperY = KpMath::max(upperY, ry);
    }
    const double area = (upperX - lowerX) * (upperY - lowerY);
    // A later box must be more than 5 percent smaller to win, so near-equal areas do not flip the
    // choice: against a best of 10, 9.6 loses and 9.4 wins.
    if (0.95 * best > area) {
      best = area;
      obb.R.col1.setV(ux);
      obb.R.col2.setV(uy);
      const double cx = 0.5 * (lowerX + upperX);
      const double cy = 0.5 * (lowerY + upperY);
      // The middle was measured in the edge's frame from root; this turns it back into polygon
      // coordinates.
      obb.center.set(root.x + (obb.R.col1.x * cx + obb.R.col2.x * cy),
                     root.y + (obb.R.col1.y * cx + obb.R.col2.y * cy));
      obb.extents.set(0.5 * (upperX - lowerX), 0.5 * (upperY - lowerY));
    }
  }
}

// Finds the vertex farthest along d, which need not be a unit vector. Ties keep the lowest index.
int32_t KpPolygonShape::getSupport(const KpVec2& d) const {
  int32_t bestIndex = 0;
  if (m_vertexCount < 1) return 0;
  double bestValue = m_vertices[0].x * d.x + m_vertices[0].y * d.y;
  for (int32_t i = 1; i < m_vertexCount; ++i) {
    const double value = m_vertices[i].x * d.x + m_vertices[i].y * d.y;
    if (value > bestValue) {
      bestIndex = i;
      bestValue = value;
    }
  }
  return bestIndex;
}

std::unique_ptr<KpShape> KpPolygonShape::copy() const {
  auto p = std::make_unique<KpPolygonShape>();
  p->set(*this);
  return p;
}

void KpPolygonShape::set(const KpShape& other) {
  KpShape::set(other);
  const auto* poly = dynamic_cast<const KpPolygonShape*>(&other);
  // Self-assignment must leave here: redirecting m_centroid first would lose a centroid held in a
  // caller's vector.
  if (poly == nullptr || poly == this) return;
  // The copy owns its centroid value even when the source refers to a caller's vector.
  m_centroid = &m_ownCentroid;
  m_ownCentroid.setV(*poly->m_centroid);
  m_vertexCount = poly->m_vertexCount;
  reserve(m_vertexCount);
  for (int32_t i = 0; i < m_vertexCount; ++i) {
    m_vertices[i].setV(poly->m_vertices[i]);
    m_normals[i].setV(poly->m_normals[i]);
  }
}

bool KpPolygonShape::testPoint(const KpTransform& xf, const KpVec2& p) const {
  const KpVec2 q = toLocal(xf, p);
  for (int32_t i = 0; i < m_vertexCount; ++i) {
    const KpVec2& v = m_vertices[i];
    const KpVec2& n = m_normals[i];
    const double dot = n.x * (q.x - v.x) + n.y * (q.y - v.y);
    // Being outside one face is enough to reject; points on a face pass, and m_radius is not
    // considered.
    if (dot > 0.0) return false;
  }
  return true;
}

// Clips the ray against each face's half-plane, keeping the interval from lower to upper that lies
// inside all faces so far. For a box of half-width 1 and a ray from (-3, 0) to (3, 0), the left
// face raises lower to 2/6 and the right face cuts upper to 4/6, so the hit is at 1/3 on the left
// face.
bool KpPolygonShape::rayCast(KpRayCastOutput& output, const KpRayCastInput& input, const KpTransform& xf) const {
  double lower = 0.0;
  double upper = input.maxFraction;
  int32_t index = -1;
  const KpVec2 p1 = toLocal(xf, input.p1);
  const KpVec2 p2 = toLocal(xf, input.p2);
  const double dx = p2.x - p1.x;
  const double dy = p2.y - p1.y;
  for (int32_t i = 0; i < m_vertexCount; ++i) {
    const KpVec2& v = m_vertices[i];
    const KpVec2& n = m_normals[i];
    const double numerator = n.x * (v.x - p1.x) + n.y * (v.y - p1.y);
    const double denominator = n.x * dx + n.y * dy;
    if (denominator == 0.0) {
      // Parallel to this face and starting outside it, so the ray cannot enter.
      if (numerator < 0.0) return false;
    } else if (denominator < 0.0 && numerator < lower * denominator) {
      lower = numerator / denominator;
      index = i;
    } else if (denominator > 0.0 && numerator < upper * denominator) {
      upper = numerator / denominator;
    }
    if (upper < lower - kEpsilon) return false;
  }
  // No entry face was found when the ray starts inside, so that case reports no hit.
  if (index >= 0) {
    output.fraction = lower;
    output.normal = rotate(xf.R, m_normals[index]);
    return true;
  }
  return false;
}

void KpPolygonShape::computeAABB(KpAABB& aabb, const KpTransform& xf) const {
  // A polygon that was never set up has no box.
  KpSettings::kpAssert(m_vertexCount > 0);
  using lanes::D2;
  // Each vertex placed in the world, both coordinates at once.
  const lanes::Placement placement(xf);
  // Seeding with a real vertex avoids sentinel extremes and is why at least one vertex is
  // required.
  D2 lower = placement.placed(m_vertices[0]);
  D2 upper = lower;
  const auto widen = [&lower, &upper](D2 w) {
    lower = lanes::lesser(lower, w);
    upper = lanes::greater(upper, w);
  };
  if (m_vertexCount == 4) {
    // Boxes, the common shape, without the loop.
    widen(placement.placed(m_vertices[1]));
    widen(placement.placed(m_vertices[2]));
    widen(placement.placed(m_vertices[3]));
  } else {
    for (int32_t i = 1; i < m_vertexCount; ++i) widen(placement.placed(m_vertices[i]));
  }
  // The polygon's radius widens the box on every side.
  lanes::store(aabb.lowerBound, lower - lanes::splat(m_radius));
  lanes::store(aabb.upperBound, upper + lanes::splat(m_radius));
}

// Integrates over signed triangles from the local origin, so the inertia is about that origin
// rather than the centroid. A square of half-width 1 at unit density has area 4 and inertia 4
// times 2/3, which is 8/3.
void KpPolygonShape::computeMass(KpMassData& massData, double density) const {
  // A segment encloses no area, so it leaves before the division by area and reports its midpoint.
  if (m_vertexCount == 2) {
    massData.center.set(0.5 * (m_vertices[0].x + m_vertices[1].x), 0.5 * (m_vertices[0].y + m_vertices[1].y));
    massData.mass = 0.0;
    massData.I = 0.0;
    return;
  }
  double area = 0.0;
  double cx = 0.0;
  double cy = 0.0;
  double I = 0.0;
  constexpr double k_inv3 = 1.0 / 3.0;
  for (int32_t i = 0; i < m_vertexCount; ++i) {
    const KpVec2& p2 = m_vertices[i];
    const KpVec2& p3 = i + 1 < m_vertexCount ? m_vertices[i + 1] : m_vertices[0];
    const double D = p2.x * p3.y - p2.y * p3.x;
    const double triangleArea = 0.5 * D;
    area += triangleArea;
    cx += triangleArea * k_inv3 * (p2.x + p3.x);
    cy += triangleArea * k_inv3 * (p2.y + p3.y);
    const double ix = k_inv3 * (0.25 * (p2.x * p2.x + p3.x * p2.x + p3.x * p3.x));
    const double iy = k_inv3 * (0.25 * (p2.y * p2.y + p3.y * p2.y + p3.y * p3.y));
    // D is twice the triangle's area; ix and iy hold the matching share of the second moments, and
    // the density follows after the loop.
    I += D * (ix + iy);
  }
  massData.mass = density * area;
  const double inv = 1.0 / area;
  massData.center.set(cx * inv, cy * inv);
  massData.I = density * I;
}

double KpPolygonShape::computeSubmergedArea(const KpVec2& normal, double offset, const KpTransform& xf,
                                            KpVec2& c) const {
  // Moving the surface into local space once spares placing every vertex in the world.
  KpVec2& normalL = KpMath::mulTMVPooled(xf.R, normal);
  const double offsetL = offset - KpMath::dot(normal, xf.position);
  const int32_t count = m_vertexCount;
  // The depths array has a fixed size, so a larger count must not reach the loop.
  if (count < 1 || count > KpSettings::kp_maxPolygonVertices) return 0.0;
  std::array<double, KpSettings::kp_maxPolygonVertices> depths;
  int32_t diveCount = 0;
  int32_t intoIndex = -1;
  int32_t outoIndex = -1;
  bool lastSubmerged = false;
  for (int32_t i = 0; i < count; ++i) {
    depths[i] = KpMath::dot(normalL, m_vertices[i]) - offsetL;
    // Negative means under the surface. Vertices within the margin count as dry, which keeps the
    // two ends of a crossing edge at different depths for the divisions below.
    const bool isSubmerged = depths[i] < -kEpsilon;
    // Records the edges where the outline goes into and out of the fluid. The edge from the last
    // vertex back to the first is not examined here.
    if (i > 0) {
      if (isSubmerged) {
        if (!lastSubmerged) {
          intoIndex = i - 1;
          ++diveCount;
        }
      } else if (lastSubmerged) {
        outoIndex = i - 1;
        ++diveCount;
      }
    }
    lastSubmerged = isSubmerged;
  }
  switch (diveCount) {
    case 0:
      if (lastSubmerged) {
        KpMassData md;
        // With density 1 the mass equals the area.
        computeMass(md, 1.0);
        c = place(xf, md.center);
        return md.mass;
      }
      return 0.0;
    // One crossing seen means that the other lies on the closing edge, which starts at the last
    // vertex.
    case 1:
      if (intoIndex == -1) {
        intoIndex = count - 1;
      } else {
        outoIndex = count - 1;
      }
      break;
    default:
      break;
  }
  const int32_t intoIndex2 = (intoIndex + 1) % count;
  const int32_t outoIndex2 = (outoIndex + 1) % count;
  // Fraction along the edge where the depth reaches zero: depths 1 and -1 give 0.5.
  const double intoLambda = (0.0 - depths[intoIndex]) / (depths[intoIndex2] - depths[intoIndex]);
  const double outoLambda = (0.0 - depths[outoIndex]) / (depths[outoIndex2] - depths[outoIndex]);
  const KpVec2 intoVec(m_vertices[intoIndex].x * (1.0 - intoLambda) + m_vertices[intoIndex2].x * intoLambda,
                       m_vertices[intoIndex].y * (1.0 - intoLambda) + m_vertices[intoIndex2].y * intoLambda);
  const KpVec2 outoVec(m_vertices[outoIndex].x * (1.0 - outoLambda) + m_vertices[outoIndex2].x * outoLambda,
                       m_vertices[outoIndex].y * (1.0 - outoLambda) + m_vertices[outoIndex2].y * outoLambda);
  double area = 0.0;
  double centerX = 0.0;
  double centerY = 0.0;
  KpVec2 p2 = m_vertices[intoIndex2];
  int32_t i = intoIndex2;
  // Fans triangles from the entry point over the submerged vertices and finishes at the exit
  // point. For a box of half-width 1 with the surface through its middle, two triangles of area 1
  // make 2. The first and last indices differ, one being wet and the other dry, so at least one
  // triangle is added.
  while (i != outoIndex2) {
    i = (i + 1) % count;
    const KpVec2 p3 = i == outoIndex2 ? outoVec : m_vertices[i];
    const double triangleArea =
        0.5 * ((p2.x - intoVec.x) * (p3.y - intoVec.y) - (p2.y - intoVec.y) * (p3.x - intoVec.x));
    area += triangleArea;
    centerX += triangleArea * (intoVec.x + p2.x + p3.x) / 3.0;
    centerY += triangleArea * (intoVec.y + p2.y + p3.y) / 3.0;
    p2 = p3;
  }
  const double inv = 1.0 / area;
  centerX *= inv;
  centerY *= inv;
  // The centroid was gathered in local space, while the caller receives it in world coordinates.
  c = place(xf, KpVec2(centerX, centerY));
  return area;
}

}  // namespace physics
