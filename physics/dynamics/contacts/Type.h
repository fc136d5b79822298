#pragma once
// Kinds of separating axis of the polygon-edge collider.
namespace physics::contacts {

enum class Type { UNKNOWN = 0, EDGE_A = 1, EDGE_B = 2 };

}  // namespace physics::contacts
