#pragma once
// Receiver of the broad phase's new pairs (the contact manager).

namespace physics {

class KpFixture;

class KpPairCallback {
 public:
  virtual ~KpPairCallback() = default;
  virtual void addPair(KpFixture* fixtureA, KpFixture* fixtureB) = 0;
};

}  // namespace physics
