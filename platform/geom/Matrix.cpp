/*
 * Composes, inverts and applies affine transforms. Scaling, rotating and concatenating go through
 * one product whose left operand acts first, while a translation only adds to the offset. These
 * edits change the matrix in place, so their order matters: translating by 10 and then scaling by
 * 2 leaves an offset of 20, the reverse leaves 10.
 */
#include "platform/geom/Matrix.h"

#include <algorithm>
#include <cmath>

namespace platform {

Matrix Matrix::multiply(const Matrix& m1, const Matrix& m2) {
  // Apply m1, then m2.
  return Matrix(m1.a * m2.a + m1.b * m2.c, m1.a * m2.b + m1.b * m2.d, m1.c * m2.a + m1.d * m2.c,
                m1.c * m2.b + m1.d * m2.d, m1.tx * m2.a + m1.ty * m2.c + m2.tx, m1.tx * m2.b + m1.ty * m2.d + m2.ty);
}

void Matrix::translate(double dx, double dy) {
  tx += dx;
  ty += dy;
}

void Matrix::scale(double sx, double sy) { *this = multiply(*this, Matrix(sx, 0, 0, sy, 0, 0)); }

void Matrix::rotate(double rad) {
  double cs = std::cos(rad), sn = std::sin(rad);
  *this = multiply(*this, Matrix(cs, sn, -sn, cs, 0, 0));
}

void Matrix::concat(const Matrix& m) { *this = multiply(*this, m); }

void Matrix::invert() {
  double det = a * d - b * c;
  // An infinite or NaN determinant leaves the same way as zero, so the divisions below do not see
  // one.
  if (det == 0 || !std::isfinite(det)) {
    identity();
    return;
  }
  Matrix r(d / det, -b / det, -c / det, a / det, 0, 0);
  // The old offset goes through the inverted linear part and is negated: a = d = 2 with tx = 10
  // gives r.a = 0.5 and r.tx = -5.
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  *this = r;
}

void Matrix::createBox(double sx, double sy, double rot, double ptx, double pty) {
  double cs = std::cos(rot), sn = std::sin(rot);
  *this = Matrix(cs * sx, sn * sx, -sn * sy, cs * sy, ptx, pty);
}

void Matrix::createGradientBox(double w, double h, double rot, double ptx, double pty) {
  // The span is turned first and then scaled to the box, so that a turned gradient still runs
  // exactly across the box (a quarter turn spans its height, not its width).
  double cs = std::cos(rot), sn = std::sin(rot);
  *this = Matrix(cs * w, sn * h, -sn * w, cs * h, ptx + w / 2, pty + h / 2);
}

Rectangle Matrix::transformRect(const Rectangle& r) const {
  // Any corner can become an extreme once turned, so all four are mapped: a quarter turn takes (0,
  // 0, 4, 2) to about (-2, 0, 2, 4).
  Point p[4] = {transformPoint({r.x, r.y}), transformPoint({r.right(), r.y}), transformPoint({r.x, r.bottom()}),
                transformPoint({r.right(), r.bottom()})};
  double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
  for (const Point& q : p) {
    l = std::min(l, q.x);
    t = std::min(t, q.y);
    rr = std::max(rr, q.x);
    bb = std::max(bb, q.y);
  }
  return Rectangle(l, t, rr - l, bb - t);
}

}  // namespace platform
