/*
 * Keeps leaf boxes in a binary tree and answers box and ray searches by skipping subtrees whose
 * box misses. Inserting into a non-empty tree makes one inner node, and removing a leaf that is
 * not the root frees one, so every inner node has two children. Moving and rebalancing are a
 * removal followed by an insertion of the same leaf, so a proxy pointer stays valid until
 * destroyProxy. A parent's box must always enclose its children's boxes, or the searches would
 * miss leaves.
 */
#include "physics/collision/KpDynamicTree.h"

#include <cmath>

#include "physics/common/KpSettings.h"
#include "physics/common/math/KpMath.h"

namespace physics {

// Reuses the most recently freed node first. The links are cleared because isLeaf reads child1;
// box, user data and id keep their old values, so the caller must set the first two.
KpDynamicTreeNode* KpDynamicTree::allocateNode() {
  if (m_freeList != nullptr) {
    KpDynamicTreeNode* node = m_freeList;
    m_freeList = node->parent;
    node->parent = nullptr;
    node->child1 = nullptr;
    node->child2 = nullptr;
    return node;
  }
  m_nodes.push_back(std::make_unique<KpDynamicTreeNode>());
  return m_nodes.back().get();
}

void KpDynamicTree::freeNode(KpDynamicTreeNode* node) {
  node->parent = m_freeList;
  m_freeList = node;
}

KpDynamicTreeNode* KpDynamicTree::createProxy(const KpAABB& aabb, KpFixture* userData) {
  KpDynamicTreeNode* node = allocateNode();
  constexpr double e = KpSettings::kp_aabbExtension;
  node->aabb.lowerBound.set(aabb.lowerBound.x - e, aabb.lowerBound.y - e);
  node->aabb.upperBound.set(aabb.upperBound.x + e, aabb.upperBound.y + e);
  node->userData = userData;
  insertLeaf(node);
  return node;
}

void KpDynamicTree::destroyProxy(KpDynamicTreeNode* proxy) {
  removeLeaf(proxy);
  freeNode(proxy);
}

// Keeps the tree untouched while the new box still fits the fat one, which makes small moves
// cheap. Otherwise both sides of each axis grow by the same margin, whatever the direction: a
// displacement of (-3, 0) adds 3 times the multiplier to the extension on the left and on the
// right.
bool KpDynamicTree::moveProxy(KpDynamicTreeNode* proxy, const KpAABB& aabb, const KpVec2& displacement) {
  KpSettings::kpAssert(proxy->isLeaf());
  if (proxy->aabb.contains(aabb)) return false;
  removeLeaf(proxy);
  const double extX = KpSettings::kp_aabbExtension +
                      KpSettings::kp_aabbMultiplier * (displacement.x > 0.0 ? displacement.x : -displacement.x);
  const double extY = KpSettings::kp_aabbExtension +
                      KpSettings::kp_aabbMultiplier * (displacement.y > 0.0 ? displacement.y : -displacement.y);
  proxy->aabb.lowerBound.set(aabb.lowerBound.x - extX, aabb.lowerBound.y - extY);
  proxy->aabb.upperBound.set(aabb.upperBound.x + extX, aabb.upperBound.y + extY);
  insertLeaf(proxy);
  return true;
}

// Reinserts one leaf per iteration, chosen by reading m_path from its lowest bit at the root: 0
// goes to child1, 1 to child2. With m_path = 2 the walk takes child1, then child2, then child1 for
// the rest.
void KpDynamicTree::rebalance(int32_t iterations) {
  if (m_root == nullptr) return;
  for (int32_t i = 0; i < iterations; ++i) {
    KpDynamicTreeNode* node = m_root;
    uint32_t bit = 0;
    while (!node->isLeaf()) {
      const uint32_t path = static_cast<uint32_t>(m_path);
      node = ((path >> bit) & 1u) != 0 ? node->child2 : node->child1;
      // Wraps after 32 levels, so the shift stays within the width of the word.
      bit = (bit + 1) & 31u;
    }
    // Counting up sends the next iteration down another path; the unsigned addition avoids signed
    // overflow.
    m_path = static_cast<int32_t>(static_cast<uint32_t>(m_path) + 1u);
    removeLeaf(node);
    insertLeaf(node);
  }
}

// Descends to the leaf whose branch centres lie nearest by the sum of x and y distances, then puts
// a new inner node in that leaf's place, holding both. For a centre at (0,0) and children centred
// at (3,0) and (1,1) the sums are 3 and 2, so child2 is taken; a tie also goes to child2.
void KpDynamicTree::insertLeaf(KpDynamicTreeNode* leaf) {
  if (m_root == nullptr) {
    m_root = leaf;
    m_root->parent = nullptr;
    return;
  }
  const KpVec2 center = leaf->aabb.getCenter();
  KpDynamicTreeNode* sibling = m_root;
  while (!sibling->isLeaf()) {
    const KpDynamicTreeNode* child1 = sibling->child1;
    const KpDynamicTreeNode* child2 = sibling->child2;
    const double c1x = (child1->aabb.lowerBound.x + child1->aabb.upperBound.x) * 0.5;
    const double c1y = (child1->aabb.lowerBound.y + child1->aabb.upperBound.y) * 0.5;
    const double c2x = (child2->aabb.lowerBound.x + child2->aabb.upperBound.x) * 0.5;
    const double c2y = (child2->aabb.lowerBound.y + child2->aabb.upperBound.y) * 0.5;
    const double norm1 = std::abs(c1x - center.x) + std::abs(c1y - center.y);
    const double norm2 = std::abs(c2x - center.x) + std::abs(c2y - center.y);
    sibling = norm1 < norm2 ? sibling->child1 : sibling->child2;
  }

  KpDynamicTreeNode* node1 = sibling->parent;
  KpDynamicTreeNode* node2 = allocateNode();
  node2->parent = node1;
  node2->userData = nullptr;
  node2->aabb.combine(leaf->aabb, sibling->aabb);

  if (node1 != nullptr) {
    // This test needs the sibling's old parent, so it must run before sibling->parent is
    // redirected to the new node.
    if (sibling->parent->child1 == sibling) {
      node1->child1 = node2;
    } else {
      node1->child2 = node2;
    }
    node2->child1 = sibling;
    node2->child2 = leaf;
    sibling->parent = node2;
    leaf->parent = node2;
    do {
      // Ancestors further up already enclose node1, so growth can stop at the first box that holds
      // the new one.
      if (node1->aabb.contains(node2->aabb)) break;
      node1->aabb.combine(node1->child1->aabb, node1->child2->aabb);
      node2 = node1;
      node1 = node1->parent;
    } while (node1 != nullptr);
  } else {
    node2->child1 = sibling;
    node2->child2 = leaf;
    sibling->parent = node2;
    leaf->parent = node2;
    m_root = node2;
  }
}

// Lets the sibling take the parent's place and frees the parent. The leaf itself is not freed, so
// it can be inserted again.
void KpDynamicTree::removeLeaf(KpDynamicTreeNode* leaf) {
  if (leaf == m_root) {
    m_root = nullptr;
    return;
  }
  KpDynamicTreeNode* node2 = leaf->parent;
  KpDynamicTreeNode* node1 = node2->parent;
  KpDynamicTreeNode* sibling = node2->child1 == leaf ? node2->child2 : node2->child1;

  if (node1 != nullptr) {
    if (node1->child1 == node2) {
      node1->child1 = sibling;
    } else {
      node1->child2 = sibling;
    }
    sibling->parent = node1;
    freeNode(node2);
    while (node1 != nullptr) {
      oldAABB.setTo(node1->aabb);
      node1->aabb.combine(node1->child1->aabb, node1->child2->aabb);
      // Once the recomputed box lies within the old one, the ancestors still enclose it and the
      // walk ends; their boxes may stay larger than the union of their children.
      if (oldAABB.contains(node1->aabb)) break;
      node1 = node1->parent;
    }
  } else {
    m_root = sibling;
    sibling->parent = nullptr;
    freeNode(node2);
  }
}

void KpDynamicTree::query(QueryCallback& callback, const KpAABB& aabb) {
  if (m_root == nullptr) return;
  if (static_cast<int32_t>(stackQueue.size()) <= stackQueuePos) stackQueue.resize(stackQueuePos + 1);
  // Each nesting level works on its own stack, so a query made from a callback does not disturb
  // the one that is running.
  std::vector<KpDynamicTreeNode*>& stack = stackQueue[stackQueuePos];
  ++stackQueuePos;

  stack.clear();
  stack.push_back(m_root);
  size_t count = 1;
  while (count > 0) {
    KpDynamicTreeNode* node = stack[count - 1];
    if (!node->aabb.testOverlap(aabb)) {
      --count;
    } else if (node->isLeaf()) {
      // Leaves the loop instead of returning, so that the stack level below is still released.
      if (!callback.queryCallback(node)) break;
      --count;
    } else {
      // child1 replaces the visited node and child2 goes on top, so child2 is searched first.
      // Entries at count and beyond are leftovers to overwrite.
      stack[count - 1] = node->child1;
      if (count < stack.size()) {
        stack[count] = node->child2;
      } else {
        stack.push_back(node->child2);
      }
      ++count;
    }
  }
  stack.clear();
  --stackQueuePos;
}

// Tests each box twice: against the box around the remaining segment, then against the ray's line.
// The second test drops boxes that lie beside a slanted ray but inside the segment's box.
void KpDynamicTree::rayCast(const KpTreeRayCastCallback& callback, const KpRayCastInput& input) {
  if (m_root == nullptr) return;
  const KpVec2& p1 = input.p1;
  const KpVec2& p2 = input.p2;
  KpVec2 r = KpMath::subtractVV(p2, p1);
  r.normalize();
  const KpVec2 v = KpMath::crossFV(1.0, r);
  const KpVec2 absV = KpMath::absV(v);

  double maxFraction = input.maxFraction;
  KpAABB segmentAABB;
  {
    const double tx = p1.x + maxFraction * (p2.x - p1.x);
    const double ty = p1.y + maxFraction * (p2.y - p1.y);
    segmentAABB.lowerBound.set(KpMath::min(p1.x, tx), KpMath::min(p1.y, ty));
    segmentAABB.upperBound.set(KpMath::max(p1.x, tx), KpMath::max(p1.y, ty));
  }

  std::vector<KpDynamicTreeNode*> stack;
  stack.push_back(m_root);
  size_t count = 1;
  while (count > 0) {
    KpDynamicTreeNode* node = stack[--count];
    if (!node->aabb.testOverlap(segmentAABB)) continue;
    const KpVec2 c = node->aabb.getCenter();
    const KpVec2 h = node->aabb.getExtents();
    // Distance of the box centre from the line, less the box's reach along the line's normal. For
    // a ray from (0,0) to (10,10) and a box centred at (8,2) with half-widths 1 this is about 4.24
    // - 1.41 = 2.83, so the box is skipped.
    const double separation =
        KpMath::abs(v.x * (p1.x - c.x) + v.y * (p1.y - c.y)) - absV.x * h.x - absV.y * h.y;
    if (separation > 0.0) continue;
    if (node->isLeaf()) {
      const KpRayCastInput subInput(p1, p2, input.maxFraction);
      const double value = callback(subInput, node);
      if (value == 0.0) return;
      // The returned fraction replaces the search length, and nodes still on the stack meet the
      // new box when popped. For a ray from (0,0) to (10,0), a return of 0.4 leaves x from 0 to 4.
      maxFraction = value;
      const double tx = p1.x + maxFraction * (p2.x - p1.x);
      const double ty = p1.y + maxFraction * (p2.y - p1.y);
      segmentAABB.lowerBound.set(KpMath::min(p1.x, tx), KpMath::min(p1.y, ty));
      segmentAABB.upperBound.set(KpMath::max(p1.x, tx), KpMath::max(p1.y, ty));
    } else {
      if (count + 2 > stack.size()) stack.resize(count + 2);
      stack[count] = node->child1;
      stack[count + 1] = node->child2;
      count += 2;
    }
  }
}

}  // namespace physics
