/*
 * Runs the ring of lent vectors and the vector operations that need it or the full matrix type.
 * Callers hold plain references into the ring, so a later take can overwrite a result still in
 * use.
 */
#include "physics/common/math/KpVec2.h"

#include <cmath>
#include <cstdio>

#include "physics/common/math/KpMat22.h"

namespace physics {

namespace {
// Fixed storage so that lent references stay addressable for the whole run.
KpVec2 s_pool[KpVec2::kPoolCapacity];
int32_t s_poolLength = 0;
}  // namespace

int32_t KpVec2::pooli = 0;

int32_t KpVec2::poolLength() { return s_poolLength; }

KpVec2& KpVec2::getFromPool() {
  // After slot 500 the index wraps, so take 502 reuses the slot of take 1. On the first pass each
  // take also raises the length, until it reaches 501.
  if (pooli > kPoolCapacity - 1) pooli = 0;
  KpVec2& v = s_pool[pooli];
  if (pooli < s_poolLength) {
    v.setZero();
  } else {
    v = KpVec2();
    ++s_poolLength;
  }
  ++pooli;
  return v;
}

// Only the index is rewound; old references still point at slots that the next takes will
// overwrite.
void KpVec2::freePool() { pooli = 0; }

KpVec2& KpVec2::getNegativePooled() const {
  const double nx = -x;
  const double ny = -y;
  KpVec2& v = getFromPool();
  v.set(nx, ny);
  return v;
}

KpVec2& KpVec2::copyPooled() const {
  const double cx = x;
  const double cy = y;
  KpVec2& v = getFromPool();
  v.set(cx, cy);
  return v;
}

void KpVec2::mulM(const KpMat22& A) {
  // The new x waits in tx because the y row still needs the old x.
  const double tx = A.col1.x * x + A.col2.x * y;
  y = A.col1.y * x + A.col2.y * y;
  x = tx;
}

void KpVec2::mulTM(const KpMat22& A) {
  const double tx = x * A.col1.x + y * A.col1.y;
  y = x * A.col2.x + y * A.col2.y;
  x = tx;
}


double KpVec2::winding(const KpVec2& b, const KpVec2& c) const {
  const double ax = x;
  const double ay = y;
  KpVec2& e1 = getFromPool();
  e1.set(b.x - ax, b.y - ay);
  KpVec2& e2 = getFromPool();
  e2.set(c.x - b.x, c.y - b.y);
  return e1.x * e2.y - e1.y * e2.x;
}

bool KpVec2::isValid() const { return std::isfinite(x) && std::isfinite(y); }

std::string KpVec2::toString() const {
  char buf[80];
  std::snprintf(buf, sizeof buf, "(%.15g, %.15g)", x, y);
  return buf;
}

}  // namespace physics
