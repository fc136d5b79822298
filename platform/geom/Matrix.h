#pragma once
// A 2D affine transform (a, b, c, d, tx, ty): (x, y) maps to (a·x + c·y + tx, b·x + d·y + ty).
// Angles are in radians.
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform {

struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Matrix() = default;
  Matrix(double pa, double pb, double pc, double pd, double ptx, double pty)
      : a(pa), b(pb), c(pc), d(pd), tx(ptx), ty(pty) {}

  void identity() { *this = Matrix(); }
  // These apply after the existing transform.
  void translate(double dx, double dy);
  void scale(double sx, double sy);
  void rotate(double rad);
  // this = this followed by m.
  void concat(const Matrix& m);
  // A singular matrix inverts to the identity.
  void invert();
  Matrix inverted() const { Matrix m = *this; m.invert(); return m; }

  // scale, then rotate, then translate.
  void createBox(double sx, double sy, double rot = 0, double ptx = 0, double pty = 0);
  // Maps the gradient span (x from -0.5 to 0.5), rotated by rot about its centre, onto the box
  // (tx, ty, w, h): turned, then scaled by (w, h), then moved to the box's centre.
  void createGradientBox(double w, double h, double rot = 0, double ptx = 0, double pty = 0);

  Point transformPoint(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Point deltaTransformPoint(const Point& p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
  // The axis-aligned box of the transformed corners.
  Rectangle transformRect(const Rectangle& r) const;

  // first followed by second.
  static Matrix multiply(const Matrix& first, const Matrix& second);

  bool operator==(const Matrix& m) const {
    return a == m.a && b == m.b && c == m.c && d == m.d && tx == m.tx && ty == m.ty;
  }
};

}  // namespace platform
