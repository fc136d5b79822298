/*
 * Solves 2x2 and 3x3 systems by Cramer's rule, multiplying by the inverted determinant, which
 * stays 0 for a singular matrix and so zeroes the result.
 */
#include "physics/common/math/KpMat33.h"

namespace physics {

namespace {
double dot3(double ax, double ay, double az, double bx, double by, double bz) { return ax * bx + ay * by + az * bz; }
}  // namespace

KpVec2& KpMat33::solve22(KpVec2& out, double bX, double bY) const {
  const double a11 = col1.x;
  const double a12 = col2.x;
  const double a21 = col1.y;
  const double a22 = col2.y;
  double det = a11 * a22 - a12 * a21;
  if (det != 0.0) det = 1.0 / det;
  out.set(det * (a22 * bX - a12 * bY), det * (a11 * bY - a21 * bX));
  return out;
}

KpVec3& KpMat33::solve33(KpVec3& out, double bX, double bY, double bZ) const {
  // col2 x col3
  const double c23x = col2.y * col3.z - col2.z * col3.y;
  const double c23y = col2.z * col3.x - col2.x * col3.z;
  const double c23z = col2.x * col3.y - col2.y * col3.x;
  // The determinant is the triple product col1 . (col2 x col3); the same cross product serves
  // again for rx.
  double det = dot3(col1.x, col1.y, col1.z, c23x, c23y, c23z);
  if (det != 0.0) det = 1.0 / det;
  // b x col3
  const double b3x = bY * col3.z - bZ * col3.y;
  const double b3y = bZ * col3.x - bX * col3.z;
  const double b3z = bX * col3.y - bY * col3.x;
  // col2 x b
  const double c2bx = col2.y * bZ - col2.z * bY;
  const double c2by = col2.z * bX - col2.x * bZ;
  const double c2bz = col2.x * bY - col2.y * bX;
  // Each unknown is the determinant with b in place of that column. For columns (2,0,0), (0,4,0),
  // (0,0,5) and b = (2,4,10), the determinant is 40 and the result (1,1,2).
  const double rx = det * dot3(bX, bY, bZ, c23x, c23y, c23z);
  const double ry = det * dot3(col1.x, col1.y, col1.z, b3x, b3y, b3z);
  const double rz = det * dot3(col1.x, col1.y, col1.z, c2bx, c2by, c2bz);
  out.set(rx, ry, rz);
  return out;
}

}  // namespace physics
