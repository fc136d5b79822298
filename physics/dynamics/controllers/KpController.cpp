/*
 * Links a controller to its bodies through edges that each sit in two doubly linked lists, one per
 * controller and one per body. m_edges owns them, while the lists hold plain pointers.
 */
#include "physics/dynamics/controllers/KpController.h"

#include <algorithm>

#include "physics/dynamics/KpBody.h"

namespace physics {

KpController::~KpController() = default;

// Pushes the new edge at the head of both lists, without checking whether the body is already
// linked.
void KpController::addBody(KpBody* body) {
  auto owned = std::make_unique<KpControllerEdge>();
  KpControllerEdge* edge = owned.get();
  m_edges.push_back(std::move(owned));
  edge->controller = this;
  edge->body = body;

  edge->nextBody = m_bodyList;
  edge->prevBody = nullptr;
  if (m_bodyList != nullptr) m_bodyList->prevBody = edge;
  m_bodyList = edge;
  ++m_bodyCount;

  edge->nextController = body->m_controllerList;
  edge->prevController = nullptr;
  if (body->m_controllerList != nullptr) body->m_controllerList->prevController = edge;
  body->m_controllerList = edge;
  ++body->m_controllerCount;
}

void KpController::removeBody(KpBody* body) {
  KpControllerEdge* edge = body->m_controllerList;
  while (edge != nullptr && edge->controller != this) edge = edge->nextController;
  // A body that this controller does not hold is left alone.
  if (edge == nullptr) return;

  if (edge->prevBody != nullptr) edge->prevBody->nextBody = edge->nextBody;
  if (edge->nextBody != nullptr) edge->nextBody->prevBody = edge->prevBody;
  if (edge->nextController != nullptr) edge->nextController->prevController = edge->prevController;
  if (edge->prevController != nullptr) edge->prevController->nextController = edge->nextController;
  if (m_bodyList == edge) m_bodyList = edge->nextBody;
  if (body->m_controllerList == edge) body->m_controllerList = edge->nextController;
  --body->m_controllerCount;
  --m_bodyCount;

  // The erase frees the edge, so it must follow the unlinking above.
  auto it = std::find_if(m_edges.begin(), m_edges.end(), [edge](const auto& e) { return e.get() == edge; });
  if (it != m_edges.end()) m_edges.erase(it);
}

// Ends because each removeBody call takes one edge off the list.
void KpController::clear() {
  while (m_bodyList != nullptr) removeBody(m_bodyList->body);
}

}  // namespace physics
