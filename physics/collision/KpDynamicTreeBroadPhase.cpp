/*
 * Finds fixture pairs whose fat boxes overlap, looking only around proxies that were created or
 * reinserted since the last update. Those proxies wait in a move buffer; updatePairs queries the
 * tree for each, with this object as the callback, and passes the gathered pairs on afterwards.
 */
#include "physics/collision/KpDynamicTreeBroadPhase.h"

#include <algorithm>

namespace physics {

KpDynamicTreeNode* KpDynamicTreeBroadPhase::createProxy(const KpAABB& aabb, KpFixture* userData) {
  KpDynamicTreeNode* proxy = m_tree.createProxy(aabb, userData);
  ++m_proxyCount;
  bufferMove(proxy);
  return proxy;
}

void KpDynamicTreeBroadPhase::destroyProxy(KpDynamicTreeNode* proxy) {
  // Must come before the node is freed, or the next update would query a node that is no longer a
  // proxy.
  unBufferMove(proxy);
  --m_proxyCount;
  m_tree.destroyProxy(proxy);
}

void KpDynamicTreeBroadPhase::moveProxy(KpDynamicTreeNode* proxy, const KpAABB& aabb, const KpVec2& displacement) {
  if (m_tree.moveProxy(proxy, aabb, displacement)) bufferMove(proxy);
}

// Drops every occurrence, since a proxy created and then moved is buffered twice.
void KpDynamicTreeBroadPhase::unBufferMove(KpDynamicTreeNode* proxy) {
  m_moveBuffer.erase(std::remove(m_moveBuffer.begin(), m_moveBuffer.end(), proxy), m_moveBuffer.end());
}

void KpDynamicTreeBroadPhase::updatePairs(KpPairCallback& contactManager) {
  m_pairCount = 0;
  if (m_moveBuffer.empty()) {
    cur_queryProxy = nullptr;
    return;
  }
  for (KpDynamicTreeNode* proxy : m_moveBuffer) {
    cur_queryProxy = proxy;
    m_tree.query(*this, m_tree.getFatAABB(proxy));
  }
  cur_queryProxy = nullptr;
  // Cleared before the pairs are reported, so a proxy buffered during addPair waits for the next
  // update.
  m_moveBuffer.clear();

  int32_t i = 0;
  while (i < m_pairCount) {
    const KpDynamicTreePair& pair = m_pairBuffer[i];
    contactManager.addPair(m_tree.getUserData(pair.proxyA), m_tree.getUserData(pair.proxyB));
    ++i;
    while (i < m_pairCount && m_pairBuffer[i].proxyA == pair.proxyA && m_pairBuffer[i].proxyB == pair.proxyB) ++i;
  }
}

bool KpDynamicTreeBroadPhase::queryCallback(KpDynamicTreeNode* proxy) {
  // A proxy's own leaf always turns up in its query.
  if (proxy == cur_queryProxy) return true;
  if (m_pairCount == static_cast<int32_t>(m_pairBuffer.size())) m_pairBuffer.emplace_back();
  KpDynamicTreePair& pair = m_pairBuffer[m_pairCount];
  // Ordering by id gives a pair the same form from either side: proxies 7 and 3 are stored as (3,
  // 7).
  if (proxy->id < cur_queryProxy->id) {
    pair.proxyA = proxy;
    pair.proxyB = cur_queryProxy;
  } else {
    pair.proxyA = cur_queryProxy;
    pair.proxyB = proxy;
  }
  ++m_pairCount;
  return true;
}

}  // namespace physics
