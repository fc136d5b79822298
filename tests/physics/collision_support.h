#pragma once
// Fixtures shared by the collision tests: placed transforms and random convex polygons.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <stdexcept>
#include <vector>

#include "physics/collision/KpAABB.h"
#include "physics/collision/shapes/KpPolygonShape.h"
#include "physics/common/math/KpTransform.h"
#include "physics/common/math/KpVec2.h"

namespace physics::fixtures {

// A transform at (x, y) turned by `angle` radians.
inline KpTransform at(double x, double y, double angle = 0.0) {
  KpTransform xf;
  xf.position.set(x, y);
  xf.R.set(angle);
  return xf;
}

// A random convex polygon of 3 to 8 points on an ellipse, in counter-clockwise order.
inline void makeRandomPolygon(KpPolygonShape& poly, std::mt19937_64& rng, std::uniform_real_distribution<double>& u) {
  const int n = 3 + static_cast<int>(u(rng) * 6);
  const double rx = 0.3 + u(rng);
  const double ry = 0.3 + u(rng);
  std::vector<KpVec2> pts;
  for (int i = 0; i < n; ++i) {
    const double t = 6.283185307179586 * (i + 0.8 * u(rng)) / n;
    pts.emplace_back(rx * std::cos(t), ry * std::sin(t));
  }
  poly.setAsVector(pts);
}

// A box of half-widths hx and hy about the local origin (a square of half-width h).
struct Box : KpPolygonShape {
  explicit Box(double h) : Box(h, h) {}
  Box(double hx, double hy) { setAsBox(hx, hy); }
};

// The bounding box from (lx, ly) to (ux, uy).
inline KpAABB box(double lx, double ly, double ux, double uy) {
  KpAABB b;
  b.lowerBound.set(lx, ly);
  b.upperBound.set(ux, uy);
  return b;
}

// f fails the engine's assertion.
inline void expectAssertion(const std::function<void()>& f) {
  try {
    f();
    ADD_FAILURE() << "no assertion";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Assertion Failed");
  }
}

}  // namespace physics::fixtures
