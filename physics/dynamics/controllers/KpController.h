#pragma once
// A set of bodies that the world steps once per solve and draws once per debug walk. The
// base steps and draws nothing; the membership lists are what the world relies on.
#include <cstdint>
#include <memory>
#include <vector>

#include "physics/dynamics/controllers/KpControllerEdge.h"

namespace physics {

class KpBody;
class KpDebugDraw;
class KpTimeStep;
class KpWorld;

class KpController {
 public:
  KpController() = default;
  virtual ~KpController();
  KpController(const KpController&) = delete;
  KpController& operator=(const KpController&) = delete;

  virtual void step(const KpTimeStep& /*step*/) {}
  virtual void draw(KpDebugDraw* /*debugDraw*/) {}

  void addBody(KpBody* body);
  // Removes the newest membership of the body; nothing when the controller does not hold it.
  void removeBody(KpBody* body);
  void clear();

  KpController* getNext() const { return m_next; }
  KpWorld* getWorld() const { return m_world; }
  KpControllerEdge* getBodyList() const { return m_bodyList; }

  KpController* m_next = nullptr;
  KpController* m_prev = nullptr;
  KpControllerEdge* m_bodyList = nullptr;
  int32_t m_bodyCount = 0;
  KpWorld* m_world = nullptr;

 private:
  // The edges live as long as they are on the lists.
  std::vector<std::unique_ptr<KpControllerEdge>> m_edges;
};

}  // namespace physics
