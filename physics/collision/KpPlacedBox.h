#pragma once
// A four-vertex polygon placed in the world at one transform: its centroid, vertices and edge
// normals in world coordinates, worked out by the same expressions the polygon collider uses.
// A fixture keeps one, so that all the pairs of its box in one pass of the contact manager share
// the placement instead of each working it out again.
#include <array>
#include <bit>
#include <cstdint>

#include "physics/collision/shapes/KpPolygonShape.h"
#include "physics/common/math/KpTransform.h"
#include "physics/common/math/KpVec2.h"

namespace physics {

struct KpPlacedBox {
  static constexpr int32_t kCount = 4;

  // Places poly (of four vertices) at xf.
  void place(const KpPolygonShape& poly, const KpTransform& xf);
  // Places poly at xf unless this already holds that placement from the current pass.
  void placeForPass(const KpPolygonShape& poly, const KpTransform& xf) {
    if (s_pass == 0 || pass != s_pass || !sameTransform(xf)) {
      place(poly, xf);
      pass = s_pass;
    }
  }

  // The transform the placement was made at, by its bits.
  std::array<std::uint64_t, 6> transformBits{};
  // The pass of the contact manager it was made in; 0: none.
  std::uint32_t pass = 0;
  // The vertices are (-hx, -hy), (hx, -hy), (hx, hy), (-hx, hy) exactly (as setAsBox makes
  // them): the collider then finds the vertex deepest along a direction from two products.
  bool centredBox = false;
  double hx = 0;
  double hy = 0;
  KpVec2 centroid;
  KpVec2 v[kCount];
  // Edge normal i turned into the world (R n_i).
  KpVec2 n[kCount];

  // The contact manager's pass now running (0 outside a pass): a placement is reused only
  // within the pass it was made in, so a shape changed between passes is placed anew.
  static std::uint32_t s_pass;
  static std::uint32_t s_lastPass;
  // Starts a pass of the contact manager; endPass closes it.
  static void beginPass() {
    if (++s_lastPass == 0) s_lastPass = 1;
    s_pass = s_lastPass;
  }
  static void endPass() { s_pass = 0; }

 private:
  bool sameTransform(const KpTransform& xf) const {
    return transformBits[0] == std::bit_cast<std::uint64_t>(xf.position.x) &&
           transformBits[1] == std::bit_cast<std::uint64_t>(xf.position.y) &&
           transformBits[2] == std::bit_cast<std::uint64_t>(xf.R.col1.x) &&
           transformBits[3] == std::bit_cast<std::uint64_t>(xf.R.col1.y) &&
           transformBits[4] == std::bit_cast<std::uint64_t>(xf.R.col2.x) &&
           transformBits[5] == std::bit_cast<std::uint64_t>(xf.R.col2.y);
  }
};

}  // namespace physics
