#pragma once
// Contact of a polygon fixture (A) and a circle fixture (B).
#include <memory>

#include "physics/dynamics/contacts/KpContact.h"

namespace physics {

class KpPolyAndCircleContact : public KpContact {
 public:
  static std::unique_ptr<KpContact> create(void* allocator);
  static void destroy(KpContact* contact, void* allocator);

  void reset(KpFixture* fixtureA, KpFixture* fixtureB) override;
  void evaluate() override;
};

}  // namespace physics
