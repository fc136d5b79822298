#pragma once
// Where contacts reach the engine: begin and end record touching contacts on the actors
// (or as entries into and exits from regions) under a run-wide key; preSolve disables a
// contact for the step when the pair's collision response is "sensor".
#include <cstdint>
#include <functional>

namespace physics {

class KpContact;
class KpContactImpulse;
struct KpManifold;

class KpContactListener {
 public:
  // The next contact key; never reset within a run.
  static int32_t KEY_LOCK;
  static KpContactListener kp_defaultListener;
  // A contact that has not begun (or has already ended) holds this key.
  static constexpr int32_t kNoKey = -1;

  // Answers whether the engine's stored response for two body groups is "sensor".
  using SensorResponseTest = std::function<bool(int32_t groupA, int32_t groupB)>;
  static void setSensorResponseTest(SensorResponseTest test);

  void beginContact(KpContact* contact);
  void endContact(KpContact* contact);
  // Inline: every touching contact of every step calls it, mostly with no test set.
  void preSolve(KpContact* contact, const KpManifold* oldManifold) {
    if (s_hasSensorResponseTest) preSolveWithTest(contact, oldManifold);
  }
  // Takes nothing from the impulses. Inline and empty: KpIsland::report relies on it, leaving
  // the shared impulse arrays as the reports would without copying every contact's impulses.
  void postSolve(KpContact* /*contact*/, const KpContactImpulse* /*impulse*/) {}

 private:
  // Whether a sensor response test is set (the test itself is a function-local static, safe
  // to set during static initialisation; this flag is constant-initialised).
  static bool s_hasSensorResponseTest;
  void preSolveWithTest(KpContact* contact, const KpManifold* oldManifold);
};

}  // namespace physics
