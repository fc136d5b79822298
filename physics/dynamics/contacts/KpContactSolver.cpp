#include "physics/dynamics/contacts/KpContactSolver.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "physics/collision/KpManifold.h"
#include "physics/collision/KpWorldManifold.h"
#include "physics/collision/shapes/KpShape.h"
#include "physics/common/KpSettings.h"
#include "physics/common/math/KpLanes.h"
#include "physics/common/math/KpMath.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpFixture.h"
#include "physics/dynamics/contacts/KpContact.h"
#include "physics/dynamics/contacts/KpPositionManifold.h"

namespace physics {

namespace {
inline double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }
// Equal as stored (unlike ==, tells 0 from -0).
inline bool sameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }
}  // namespace

void KpContactSolver::initialize(const KpTimeStep& step, const std::vector<KpContact*>& contacts,
                                 int32_t contactCount, void* allocator) {
  m_step.set(step);
  m_allocator = allocator;
  m_constraintCount = contactCount;
  while (static_cast<int32_t>(m_constraints.size()) < contactCount) m_constraints.emplace_back();

  for (int32_t i = 0; i < contactCount; ++i) {
    KpContact* contact = contacts[static_cast<size_t>(i)];
    KpFixture* fixtureA = contact->m_fixtureA;
    KpFixture* fixtureB = contact->m_fixtureB;
    const double radiusA = fixtureA->getShape()->m_radius;
    const double radiusB = fixtureB->getShape()->m_radius;
    KpBody* bodyA = fixtureA->getBody();
    KpBody* bodyB = fixtureB->getBody();
    KpManifold* manifold = contact->getManifold();

    const double friction = KpSettings::kpMixFriction(fixtureA->getFriction(), fixtureB->getFriction());
    const double restitution = KpSettings::kpMixRestitution(fixtureA->getRestitution(), fixtureB->getRestitution());

    const double vAx = bodyA->m_linearVelocity.x;
    const double vAy = bodyA->m_linearVelocity.y;
    const double vBx = bodyB->m_linearVelocity.x;
    const double vBy = bodyB->m_linearVelocity.y;
    const double wA = bodyA->m_angularVelocity;
    const double wB = bodyB->m_angularVelocity;

    KpSettings::kpAssert(manifold->m_pointCount > 0);
    // A local manifold (not the shared one) stays in registers.
    KpWorldManifold worldManifold;
    worldManifold.initialize(*manifold, bodyA->m_xf, radiusA, bodyB->m_xf, radiusB);
    const double nx = worldManifold.m_normal.x;
    const double ny = worldManifold.m_normal.y;
    const double tx = ny;
    const double ty = -nx;

    KpContactConstraint& cc = m_constraints[static_cast<size_t>(i)];
    cc.bodyA = bodyA;
    cc.bodyB = bodyB;
    cc.manifold = manifold;
    cc.normal.set(nx, ny);
    cc.pointCount = manifold->m_pointCount;
    cc.friction = friction;
    cc.restitution = restitution;
    cc.localPlaneNormal.setV(manifold->m_localPlaneNormal);
    cc.localPoint.setV(manifold->m_localPoint);
    cc.radius = radiusA + radiusB;
    cc.type = manifold->m_type;

    const double mA = bodyA->m_mass;
    const double mB = bodyB->m_mass;
    const double invMassA = bodyA->m_invMass;
    const double invMassB = bodyB->m_invMass;
    const double invIA = bodyA->m_invI;
    const double invIB = bodyB->m_invI;
    cc.normalizedInvMassA = mA * invMassA;
    cc.normalizedInvIA = mA * invIA;
    cc.normalizedInvMassB = mB * invMassB;
    cc.normalizedInvIB = mB * invIB;

    for (int32_t k = 0; k < cc.pointCount; ++k) {
      const KpManifoldPoint& mp = manifold->m_points[static_cast<size_t>(k)];
      KpContactConstraintPoint& cp = cc.points[static_cast<size_t>(k)];
      cp.normalImpulse = mp.m_normalImpulse;
      cp.tangentImpulse = mp.m_tangentImpulse;
      cp.localPoint.setV(mp.m_localPoint);
      const KpVec2& p = worldManifold.m_points[static_cast<size_t>(k)];
      cp.rA.set(p.x - bodyA->m_sweep.c.x, p.y - bodyA->m_sweep.c.y);
      cp.rB.set(p.x - bodyB->m_sweep.c.x, p.y - bodyB->m_sweep.c.y);
      cp.rATurned.set(-cp.rA.y, cp.rA.x);
      cp.rBTurned.set(-cp.rB.y, cp.rB.x);

      const double rnA = cross(cp.rA.x, cp.rA.y, nx, ny);
      const double rnB = cross(cp.rB.x, cp.rB.y, nx, ny);
      cp.normalMass = 1.0 / (invMassA + invMassB + invIA * rnA * rnA + invIB * rnB * rnB);
      const double rtA = cross(cp.rA.x, cp.rA.y, tx, ty);
      const double rtB = cross(cp.rB.x, cp.rB.y, tx, ty);
      cp.tangentMass = 1.0 / (invMassA + invMassB + invIA * rtA * rtA + invIB * rtB * rtB);
      cp.equalizedMass = 1.0 / (mA * invMassA + mB * invMassB + mA * invIA * rnA * rnA + mB * invIB * rnB * rnB);

      cp.velocityBias = 0.0;
      const double dvx = vBx + (-wB * cp.rB.y) - vAx - (-wA * cp.rA.y);
      const double dvy = vBy + (wB * cp.rB.x) - vAy - (wA * cp.rA.x);
      const double vRel = nx * dvx + ny * dvy;
      if (vRel < -KpSettings::kp_velocityThreshold) cp.velocityBias = -restitution * vRel;
    }

    if (cc.pointCount == 2) {
      const KpContactConstraintPoint& cp1 = cc.points[0];
      const KpContactConstraintPoint& cp2 = cc.points[1];
      const double rn1A = cross(cp1.rA.x, cp1.rA.y, nx, ny);
      const double rn1B = cross(cp1.rB.x, cp1.rB.y, nx, ny);
      const double rn2A = cross(cp2.rA.x, cp2.rA.y, nx, ny);
      const double rn2B = cross(cp2.rB.x, cp2.rB.y, nx, ny);
      const double k11 = invMassA + invMassB + invIA * rn1A * rn1A + invIB * rn1B * rn1B;
      const double k22 = invMassA + invMassB + invIA * rn2A * rn2A + invIB * rn2B * rn2B;
      const double k12 = invMassA + invMassB + invIA * rn1A * rn2A + invIB * rn1B * rn2B;
      constexpr double kMaxConditionNumber = 100.0;
      if (k11 * k11 < kMaxConditionNumber * (k11 * k22 - k12 * k12)) {
        cc.K.col1.set(k11, k12);
        cc.K.col2.set(k12, k22);
        cc.K.getInverse(cc.normalMass);
      } else {
        cc.pointCount = 1;
      }
    }
  }
}

void KpContactSolver::initVelocityConstraints(const KpTimeStep& step) {
  for (int32_t i = 0; i < m_constraintCount; ++i) {
    KpContactConstraint& c = m_constraints[static_cast<size_t>(i)];
    KpBody* bodyA = c.bodyA;
    KpBody* bodyB = c.bodyB;
    const double invMassA = bodyA->m_invMass;
    const double invIA = bodyA->m_invI;
    const double invMassB = bodyB->m_invMass;
    const double invIB = bodyB->m_invI;
    const double nx = c.normal.x;
    const double ny = c.normal.y;
    const double tx = ny;
    const double ty = -nx;
    if (step.warmStarting) {
      const double dtRatio = step.dtRatio;
      double wA = bodyA->m_angularVelocity;
      double vAx = bodyA->m_linearVelocity.x;
      double vAy = bodyA->m_linearVelocity.y;
      double wB = bodyB->m_angularVelocity;
      double vBx = bodyB->m_linearVelocity.x;
      double vBy = bodyB->m_linearVelocity.y;
      for (int32_t j = 0; j < c.pointCount; ++j) {
        KpContactConstraintPoint& cp = c.points[static_cast<size_t>(j)];
        cp.normalImpulse *= dtRatio;
        cp.tangentImpulse *= dtRatio;
        const double px = cp.normalImpulse * nx + cp.tangentImpulse * tx;
        const double py = cp.normalImpulse * ny + cp.tangentImpulse * ty;
        wA -= invIA * cross(cp.rA.x, cp.rA.y, px, py);
        vAx -= invMassA * px;
        vAy -= invMassA * py;
        wB += invIB * cross(cp.rB.x, cp.rB.y, px, py);
        vBx += invMassB * px;
        vBy += invMassB * py;
      }
      bodyA->m_angularVelocity = wA;
      bodyA->m_linearVelocity.x = vAx;
      bodyA->m_linearVelocity.y = vAy;
      bodyB->m_angularVelocity = wB;
      bodyB->m_linearVelocity.x = vBx;
      bodyB->m_linearVelocity.y = vBy;
    } else {
      for (int32_t j = 0; j < c.pointCount; ++j) {
        KpContactConstraintPoint& cp = c.points[static_cast<size_t>(j)];
        cp.normalImpulse = 0.0;
        cp.tangentImpulse = 0.0;
      }
    }
  }
}

void KpContactSolver::solveVelocityConstraints() {
  using lanes::D2;
  using lanes::load;
  using lanes::splat;
  using lanes::sum;
  for (int32_t i = 0; i < m_constraintCount; ++i) {
    KpContactConstraint& c = m_constraints[static_cast<size_t>(i)];
    KpBody* bodyA = c.bodyA;
    KpBody* bodyB = c.bodyB;
    double wA = bodyA->m_angularVelocity;
    double wB = bodyB->m_angularVelocity;
    // The velocities are worked on in locals and stored once at the end: stores through the
    // bodies would otherwise make the compiler load every constraint value again. Each (x, y)
    // pair goes through one pair of lanes.
    D2 vA = load(bodyA->m_linearVelocity);
    D2 vB = load(bodyB->m_linearVelocity);
    const D2 invMassA = splat(bodyA->m_invMass);
    const double invIA = bodyA->m_invI;
    const D2 invMassB = splat(bodyB->m_invMass);
    const double invIB = bodyB->m_invI;
    const D2 n = load(c.normal);
    const D2 t{n[1], -n[0]};
    const double friction = c.friction;

    // vB + wB x rB - vA - wA x rA at one point; w x r is w times the arm turned a quarter.
    const auto relativeVelocity = [&](const KpContactConstraintPoint& cp) {
      return vB + splat(wB) * load(cp.rBTurned) - vA - splat(wA) * load(cp.rATurned);
    };
    // Applies impulse P at one point: r x P is the turned arm dotted with P.
    const auto apply = [&](const KpContactConstraintPoint& cp, D2 P) {
      vA -= invMassA * P;
      wA -= invIA * sum(load(cp.rATurned) * P);
      vB += invMassB * P;
      wB += invIB * sum(load(cp.rBTurned) * P);
    };
    // The friction impulse of one point.
    const auto solveTangent = [&](KpContactConstraintPoint& cp) {
      const double vt = sum(relativeVelocity(cp) * t);
      double lambda = cp.tangentMass * (-vt);
      const double maxFriction = friction * cp.normalImpulse;
      const double newImpulse = KpMath::clamp(cp.tangentImpulse + lambda, -maxFriction, maxFriction);
      lambda = newImpulse - cp.tangentImpulse;
      apply(cp, splat(lambda) * t);
      cp.tangentImpulse = newImpulse;
    };
    // Two points (the common case) without the loop.
    if (c.pointCount == 2) {
      solveTangent(c.points[0]);
      solveTangent(c.points[1]);
    } else {
      for (int32_t j = 0; j < c.pointCount; ++j) solveTangent(c.points[static_cast<size_t>(j)]);
    }

    if (c.pointCount == 1) {
      KpContactConstraintPoint& cp = c.points[0];
      const double vn = sum(relativeVelocity(cp) * n);
      double lambda = -cp.normalMass * (vn - cp.velocityBias);
      const double newImpulse = KpMath::max(cp.normalImpulse + lambda, 0.0);
      lambda = newImpulse - cp.normalImpulse;
      apply(cp, splat(lambda) * n);
      cp.normalImpulse = newImpulse;
    } else {
      KpContactConstraintPoint& cp1 = c.points[0];
      KpContactConstraintPoint& cp2 = c.points[1];
      const double ax = cp1.normalImpulse;
      const double ay = cp2.normalImpulse;

      const D2 vn = lanes::sums(relativeVelocity(cp1) * n, relativeVelocity(cp2) * n);

      const KpMat22& K = c.K;
      const KpMat22& NM = c.normalMass;
      const D2 b = vn - D2{cp1.velocityBias, cp2.velocityBias} - (load(K.col1) * splat(ax) + load(K.col2) * splat(ay));
      const double bx = b[0];
      const double by = b[1];

      double xx = 0;
      double xy = 0;
      bool solved = false;
      // Case 1: both points push.
      const D2 x = -(load(NM.col1) * splat(bx) + load(NM.col2) * splat(by));
      xx = x[0];
      xy = x[1];
      if (xx >= 0.0 && xy >= 0.0) {
        solved = true;
      } else {
        // Case 2: only the first point.
        xx = -cp1.normalMass * bx;
        xy = 0.0;
        const double vn2b = K.col1.y * xx + by;
        if (xx >= 0.0 && vn2b >= 0.0) {
          solved = true;
        } else {
          // Case 3: only the second point.
          xx = 0.0;
          xy = -cp2.normalMass * by;
          const double vn1b = K.col2.x * xy + bx;
          if (xy >= 0.0 && vn1b >= 0.0) {
            solved = true;
          } else {
            // Case 4: neither point.
            xx = 0.0;
            xy = 0.0;
            if (bx >= 0.0 && by >= 0.0) solved = true;
          }
        }
      }
      if (solved) {
        const double dx = xx - ax;
        const double dy = xy - ay;
        const D2 P1 = splat(dx) * n;
        const D2 P2 = splat(dy) * n;
        vA -= invMassA * (P1 + P2);
        wA -= invIA * (sum(load(cp1.rATurned) * P1) + sum(load(cp2.rATurned) * P2));
        vB += invMassB * (P1 + P2);
        wB += invIB * (sum(load(cp1.rBTurned) * P1) + sum(load(cp2.rBTurned) * P2));
        cp1.normalImpulse = xx;
        cp2.normalImpulse = xy;
      }
    }
    lanes::store(bodyA->m_linearVelocity, vA);
    bodyA->m_angularVelocity = wA;
    lanes::store(bodyB->m_linearVelocity, vB);
    bodyB->m_angularVelocity = wB;
  }
}

void KpContactSolver::finalizeVelocityConstraints() {
  for (int32_t i = 0; i < m_constraintCount; ++i) {
    KpContactConstraint& c = m_constraints[static_cast<size_t>(i)];
    KpManifold* m = c.manifold;
    for (int32_t j = 0; j < c.pointCount; ++j) {
      m->m_points[static_cast<size_t>(j)].m_normalImpulse = c.points[static_cast<size_t>(j)].normalImpulse;
      m->m_points[static_cast<size_t>(j)].m_tangentImpulse = c.points[static_cast<size_t>(j)].tangentImpulse;
    }
  }
}


bool KpContactSolver::solvePositionConstraints(double baumgarte) {
  double minSeparation = 0.0;
  for (int32_t i = 0; i < m_constraintCount; ++i) {
    KpContactConstraint& c = m_constraints[static_cast<size_t>(i)];
    KpBody* bodyA = c.bodyA;
    KpBody* bodyB = c.bodyB;
    const lanes::D2 iMA = lanes::splat(c.normalizedInvMassA);
    const double iIA = c.normalizedInvIA;
    const lanes::D2 iMB = lanes::splat(c.normalizedInvMassB);
    const double iIB = c.normalizedInvIB;

    // A body moved by an earlier constraint gets its transform now, before it is read.
    bodyA->synchronizeTransformIfStale();
    bodyB->synchronizeTransformIfStale();
    detail::PositionManifold psm;
    detail::positionManifold(psm, c);
    const lanes::D2 n = psm.normal;
    // The sweeps are corrected in locals and stored once after the points.
    lanes::D2 cA = lanes::load(bodyA->m_sweep.c);
    double aA = bodyA->m_sweep.a;
    lanes::D2 cB = lanes::load(bodyB->m_sweep.c);
    double aB = bodyB->m_sweep.a;
    for (int32_t j = 0; j < c.pointCount; ++j) {
      const KpContactConstraintPoint& cp = c.points[static_cast<size_t>(j)];
      const double separation = psm.separation[j];
      const lanes::D2 rA = psm.points[j] - cA;
      const lanes::D2 rB = psm.points[j] - cB;
      minSeparation = KpMath::min(minSeparation, separation);
      const double C = KpMath::clamp(baumgarte * (separation + KpSettings::kp_linearSlop),
                                     -KpSettings::kp_maxLinearCorrection, 0.0);
      const double impulse = -cp.equalizedMass * C;
      const lanes::D2 P = lanes::splat(impulse) * n;
      cA -= iMA * P;
      aA -= iIA * lanes::cross(rA, P);
      cB += iMB * P;
      aB += iIB * lanes::cross(rB, P);
    }
    if (c.pointCount > 0) {
      // The transforms are not read again for this constraint's points (they use the sweeps),
      // so they are worked out once, when next needed; a body the points left where it was (a
      // contact within the slop) keeps its transform.
      if (!sameBits(cA[0], bodyA->m_sweep.c.x) || !sameBits(cA[1], bodyA->m_sweep.c.y) ||
          !sameBits(aA, bodyA->m_sweep.a)) {
        lanes::store(bodyA->m_sweep.c, cA);
        bodyA->m_sweep.a = aA;
        bodyA->m_transformStale = true;
      }
      if (!sameBits(cB[0], bodyB->m_sweep.c.x) || !sameBits(cB[1], bodyB->m_sweep.c.y) ||
          !sameBits(aB, bodyB->m_sweep.a)) {
        lanes::store(bodyB->m_sweep.c, cB);
        bodyB->m_sweep.a = aB;
        bodyB->m_transformStale = true;
      }
    }
  }
  for (int32_t i = 0; i < m_constraintCount; ++i) {
    m_constraints[static_cast<size_t>(i)].bodyA->synchronizeTransformIfStale();
    m_constraints[static_cast<size_t>(i)].bodyB->synchronizeTransformIfStale();
  }
  return minSeparation > -1.5 * KpSettings::kp_linearSlop;
}

}  // namespace physics
