#pragma once
// A four-vertex polygon placed in the world at one transform: its centroid, vertices and edge
// normals in world coordinates, worked out by the same expressions the polygon collider uses.
// A fixture keeps one, so that all the pairs of its box in one pass of the contact manager share
// the placement instead of each working it out again.
#include <cstdint>

#include "physics/collision/shapes/KpPolygonShape.h"
#include "physics/common/math/KpTransform.h"
#include "physics/common/math/KpVec2.h"

namespace physics {

struct KpPlacedBox {
  static constexpr int32_t kCount = 4;

  // Places poly (of four vertices) at xf.
  void place(const KpPolygonShape& poly, const KpTransform& xf);
  // Places poly at xf unless this already holds its placement from the current pass. Within
  // a pass no body moves (the world is locked), so a placement made in it stays true to it.
  void placeForPass(const KpPolygonShape& poly, const KpTransform& xf) {
    if (s_pass == 0 || pass != s_pass) {
      place(poly, xf);
      pass = s_pass;
    }
  }

  // The pass of the contact manager it was made in; 0: none.
  std::uint32_t pass = 0;
  // The vertices are (-hx, -hy), (hx, -hy), (hx, hy), (-hx, hy) exactly (as setAsBox makes
  // them): the collider then finds the vertex deepest along a direction from two products.
  bool centredBox = false;
  // The local normals are (0, -1), (1, 0), (0, 1), (-1, 0) and the world normals come in
  // opposite pairs (n0 = -n2, n1 = -n3, as numbers).
  bool pairedNormals = false;
  double hx = 0;
  double hy = 0;
  KpVec2 centroid;
  KpVec2 v[kCount];
  // Edge normal i turned into the world (R n_i).
  KpVec2 n[kCount];

  // The pass of the contact manager now running in a locked world (0 outside one): a
  // placement is reused only within the pass it was made in, so a body moved or a shape
  // changed between passes is placed anew.
  static std::uint32_t s_pass;
  static std::uint32_t s_lastPass;
  // Starts a pass of the contact manager; endPass closes it.
  static void beginPass() {
    if (++s_lastPass == 0) s_lastPass = 1;
    s_pass = s_lastPass;
  }
  static void endPass() { s_pass = 0; }
};

}  // namespace physics
