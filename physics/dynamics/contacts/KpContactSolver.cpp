/*
 * Solves a set of contacts by impulses, first for velocities and then for overlap. initialize
 * copies each contact's manifold into a constraint, initVelocityConstraints applies the impulses
 * carried over, solveVelocityConstraints can be repeated, and finalizeVelocityConstraints stores
 * the impulses back in the manifolds. The position passes work on the sweeps instead of the
 * velocities. Constraints are solved in turn and each sees what earlier ones did to a shared body,
 * so repeated passes refine the result. Constraints hold raw pointers to bodies and manifolds,
 * which must outlive their use here.
 */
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
// Equal as stored (unlike ==, tells 0 from -0).
inline bool sameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// What the velocity passes read of a constraint's bodies and directions, in lanes: the inverse
// masses (in both lanes), the inverse inertias, the normal and the tangent (n.y, -n.x).
struct VelocityLanes {
  explicit VelocityLanes(const KpContactConstraint& c)
      : invMassA(lanes::splat(c.bodyA->m_invMass)),
        invIA(c.bodyA->m_invI),
        invMassB(lanes::splat(c.bodyB->m_invMass)),
        invIB(c.bodyB->m_invI),
        n(lanes::load(c.normal)),
        t{n[1], -n[0]} {}
  lanes::D2 invMassA;
  double invIA;
  lanes::D2 invMassB;
  double invIB;
  // n must stay declared before t: members are initialised in declaration order, and t is built
  // from n.
  lanes::D2 n;
  lanes::D2 t;
};
}  // namespace

// Needs transforms and sweeps that agree, since the points come from m_xf and the arms from
// m_sweep.c, and velocities from before warm starting, because the restitution bias is taken from
// them.
void KpContactSolver::initialize(const KpTimeStep& step, const std::vector<KpContact*>& contacts,
                                 int32_t contactCount, void* allocator) {
  using lanes::D2;
  using lanes::load;
  using lanes::splat;
  using lanes::sum;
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

    const D2 vA = load(bodyA->m_linearVelocity);
    const D2 vB = load(bodyB->m_linearVelocity);
    const double wA = bodyA->m_angularVelocity;
    const double wB = bodyB->m_angularVelocity;

    KpSettings::kpAssert(manifold->m_pointCount > 0);
    // The world normal and points, in locals that stay in registers.
    D2 n;
    D2 points[KpSettings::kp_maxManifoldPoints];
    const int32_t count = manifold->m_pointCount < KpSettings::kp_maxManifoldPoints ? manifold->m_pointCount
                                                                                   : KpSettings::kp_maxManifoldPoints;
    if (manifold->m_type == KpManifold::e_faceA) {
      n = worldmanifold_detail::facePoints(points, *manifold, count, bodyA->m_xf, radiusA, bodyB->m_xf, radiusB);
    } else if (manifold->m_type == KpManifold::e_faceB) {
      // The manifold's plane belongs to body B here, so the bodies are swapped in the call and the
      // normal is negated to point from A to B, the direction the later impulses assume.
      n = -worldmanifold_detail::facePoints(points, *manifold, count, bodyB->m_xf, radiusB, bodyA->m_xf, radiusA);
    } else {
      KpWorldManifold worldManifold;
      worldManifold.initialize(*manifold, bodyA->m_xf, radiusA, bodyB->m_xf, radiusB);
      n = load(worldManifold.m_normal);
      for (int32_t k = 0; k < count; ++k) points[k] = load(worldManifold.m_points[static_cast<size_t>(k)]);
    }
    const D2 t{n[1], -n[0]};

    KpContactConstraint& cc = m_constraints[static_cast<size_t>(i)];
    cc.bodyA = bodyA;
    cc.bodyB = bodyB;
    cc.manifold = manifold;
    lanes::store(cc.normal, n);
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
    // Scaling by each body's own mass makes the position passes treat dynamic bodies as equally
    // heavy: with both arms parallel to the normal, equalizedMass is 1 / (1 + 1) = 0.5 and each
    // body takes half of the push.
    cc.normalizedInvMassA = mA * invMassA;
    cc.normalizedInvIA = mA * invIA;
    cc.normalizedInvMassB = mB * invMassB;
    cc.normalizedInvIB = mB * invIB;

    // The arms' cross products with the normal, kept for the block solver's matrix.
    double rnA[KpSettings::kp_maxManifoldPoints];
    double rnB[KpSettings::kp_maxManifoldPoints];
    for (int32_t k = 0; k < cc.pointCount; ++k) {
      const KpManifoldPoint& mp = manifold->m_points[static_cast<size_t>(k)];
      KpContactConstraintPoint& cp = cc.points[static_cast<size_t>(k)];
      cp.normalImpulse = mp.m_normalImpulse;
      cp.tangentImpulse = mp.m_tangentImpulse;
      cp.localPoint.setV(mp.m_localPoint);
      const D2 p = k < count ? points[k] : D2{0.0, 0.0};
      const D2 rA = p - load(bodyA->m_sweep.c);
      const D2 rB = p - load(bodyB->m_sweep.c);
      const D2 rATurned{-rA[1], rA[0]};
      const D2 rBTurned{-rB[1], rB[0]};
      lanes::store(cp.rA, rA);
      lanes::store(cp.rB, rB);
      lanes::store(cp.rATurned, rATurned);
      lanes::store(cp.rBTurned, rBTurned);

      // r x n and r x t in one pair each; the normal and tangent masses side by side.
      const D2 rntA = lanes::sums(rATurned * n, rATurned * t);
      const D2 rntB = lanes::sums(rBTurned * n, rBTurned * t);
      // Each mass is the inverse of the change in relative velocity per unit impulse. With inverse
      // masses 1 and 1, inverse inertias 2 and 0 and rnA = 1, the normal mass is 1 / (2 + 2) =
      // 0.25.
      const D2 masses = splat(1.0) / (splat(invMassA + invMassB) + splat(invIA) * rntA * rntA + splat(invIB) * rntB * rntB);
      cp.normalMass = masses[0];
      cp.tangentMass = masses[1];
      rnA[k] = rntA[0];
      rnB[k] = rntB[0];
      cp.equalizedMass = 1.0 / (cc.normalizedInvMassA + cc.normalizedInvMassB + cc.normalizedInvIA * rnA[k] * rnA[k] +
                                cc.normalizedInvIB * rnB[k] * rnB[k]);

      cp.velocityBias = 0.0;
      const double vRel = sum(n * (vB + splat(wB) * rBTurned - vA - splat(wA) * rATurned));
      // vRel is negative when the bodies approach. With restitution 0.5 and vRel -4, past the
      // threshold, the bias is 2, and the normal solve then aims for a separating speed of 2.
      // Slower approaches get no bounce, which lets resting contacts settle.
      if (vRel < -KpSettings::kp_velocityThreshold) cp.velocityBias = -restitution * vRel;
    }

    if (cc.pointCount == 2) {
      const double k11 = invMassA + invMassB + invIA * rnA[0] * rnA[0] + invIB * rnB[0] * rnB[0];
      const double k22 = invMassA + invMassB + invIA * rnA[1] * rnA[1] + invIB * rnB[1] * rnB[1];
      const double k12 = invMassA + invMassB + invIA * rnA[0] * rnA[1] + invIB * rnB[0] * rnB[1];
      constexpr double kMaxConditionNumber = 100.0;
      // The block solver needs the inverse of K, which breaks down when both points act almost
      // alike. k11 = k22 = 2 with k12 = 1 gives 4 < 100 * 3 and passes; k12 = 2 gives 4 < 0, so
      // only the first point is solved.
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

// Runs once, after initialize and before the velocity passes, which then start close to the
// previous answer.
void KpContactSolver::initVelocityConstraints(const KpTimeStep& step) {
  using lanes::D2;
  using lanes::load;
  using lanes::splat;
  using lanes::sum;
  for (int32_t i = 0; i < m_constraintCount; ++i) {
    KpContactConstraint& c = m_constraints[static_cast<size_t>(i)];
    KpBody* bodyA = c.bodyA;
    KpBody* bodyB = c.bodyB;
    if (step.warmStarting) {
      const VelocityLanes k(c);
      const double dtRatio = step.dtRatio;
      double wA = bodyA->m_angularVelocity;
      D2 vA = load(bodyA->m_linearVelocity);
      double wB = bodyB->m_angularVelocity;
      D2 vB = load(bodyB->m_linearVelocity);
      for (int32_t j = 0; j < c.pointCount; ++j) {
        KpContactConstraintPoint& cp = c.points[static_cast<size_t>(j)];
        // An impulse is force times step length, so with a ratio of 0.5 a kept impulse of 4
        // becomes 2.
        cp.normalImpulse *= dtRatio;
        cp.tangentImpulse *= dtRatio;
        const D2 P = splat(cp.normalImpulse) * k.n + splat(cp.tangentImpulse) * k.t;
        wA -= k.invIA * sum(load(cp.rATurned) * P);
        vA -= k.invMassA * P;
        wB += k.invIB * sum(load(cp.rBTurned) * P);
        vB += k.invMassB * P;
      }
      bodyA->m_angularVelocity = wA;
      lanes::store(bodyA->m_linearVelocity, vA);
      bodyB->m_angularVelocity = wB;
      lanes::store(bodyB->m_linearVelocity, vB);
    } else {
      for (int32_t j = 0; j < c.pointCount; ++j) {
        KpContactConstraintPoint& cp = c.points[static_cast<size_t>(j)];
        // The passes take these totals as already applied to the velocities; nothing was applied
        // here, so they have to start at zero.
        cp.normalImpulse = 0.0;
        cp.tangentImpulse = 0.0;
      }
    }
  }
}

// Friction comes first, so its limit uses the normal impulse of the previous pass or of the warm
// start. The normal solve comes last so that keeping the bodies apart has the final say.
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
    const VelocityLanes k(c);
    const double friction = c.friction;

    // vB + wB x rB - vA - wA x rA at one point; w x r is w times the arm turned a quarter.
    const auto relativeVelocity = [&](const KpContactConstraintPoint& cp) {
      return vB + splat(wB) * load(cp.rBTurned) - vA - splat(wA) * load(cp.rATurned);
    };
    // Applies impulse P at one point: r x P is the turned arm dotted with P.
    const auto apply = [&](const KpContactConstraintPoint& cp, D2 P) {
      vA -= k.invMassA * P;
      wA -= k.invIA * sum(load(cp.rATurned) * P);
      vB += k.invMassB * P;
      wB += k.invIB * sum(load(cp.rBTurned) * P);
    };
    // The friction impulse of one point.
    const auto solveTangent = [&](KpContactConstraintPoint& cp) {
      const double vt = sum(relativeVelocity(cp) * k.t);
      double lambda = cp.tangentMass * (-vt);
      const double maxFriction = friction * cp.normalImpulse;
      // The total is clamped, not the change, so a later pass can take friction back. With
      // friction 0.5 and normal impulse 10 the limit is 5: a total of 4 plus a lambda of 3 becomes
      // 5, and only 1 is applied.
      const double newImpulse = KpMath::clamp(cp.tangentImpulse + lambda, -maxFriction, maxFriction);
      lambda = newImpulse - cp.tangentImpulse;
      apply(cp, splat(lambda) * k.t);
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
      const double vn = sum(relativeVelocity(cp) * k.n);
      double lambda = -cp.normalMass * (vn - cp.velocityBias);
      // The total may not drop below zero, as contacts push but do not pull, yet the change may be
      // negative: a total of 2 with lambda -3 ends at 0 and applies -2.
      const double newImpulse = KpMath::max(cp.normalImpulse + lambda, 0.0);
      lambda = newImpulse - cp.normalImpulse;
      apply(cp, splat(lambda) * k.n);
      cp.normalImpulse = newImpulse;
    } else {
      KpContactConstraintPoint& cp1 = c.points[0];
      KpContactConstraintPoint& cp2 = c.points[1];
      const double ax = cp1.normalImpulse;
      const double ay = cp2.normalImpulse;

      const D2 vn = lanes::sums(relativeVelocity(cp1) * k.n, relativeVelocity(cp2) * k.n);

      const KpMat22& K = c.K;
      const KpMat22& NM = c.normalMass;
      // Takes the effect of the current totals (ax, ay) out of the velocities, so that for new
      // totals x the normal velocities less their bias are K * x + b. The cases below look for x
      // >= 0 with that velocity >= 0, where at each point one of the two is zero.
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
      // x = -inverse(K) * b brings both velocities to their targets. With K = (2, 1; 1, 2), b =
      // (-3, -3) gives (1, 1), which is accepted; b = (-2, 1) gives (5/3, -4/3), rejected because
      // the second point would pull.
      if (xx >= 0.0 && xy >= 0.0) {
        solved = true;
      } else {
        // Case 2: only the first point.
        xx = -cp1.normalMass * bx;
        xy = 0.0;
        // The velocity that the first point's impulse leaves at the second, which must not be an
        // approach. With the same K and b = (-2, 1), xx is 0.5 * 2 = 1 and vn2b is 1 * 1 + 1 = 2,
        // so this case holds.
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
      // When no case holds, velocities and totals both stay as they were, which keeps them in step
      // with each other.
      if (solved) {
        const double dx = xx - ax;
        const double dy = xy - ay;
        const D2 P1 = splat(dx) * k.n;
        const D2 P2 = splat(dy) * k.n;
        vA -= k.invMassA * (P1 + P2);
        wA -= k.invIA * (sum(load(cp1.rATurned) * P1) + sum(load(cp2.rATurned) * P2));
        vB += k.invMassB * (P1 + P2);
        wB += k.invIB * (sum(load(cp1.rBTurned) * P1) + sum(load(cp2.rBTurned) * P2));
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
  const bool okay = correctPositions(baumgarte);
  synchronizeStaleTransforms();
  return okay;
}

// Moves sweep centres and angles directly and leaves velocities alone. Each constraint measures
// its separation when its turn comes, so it takes in what earlier constraints of the pass moved.
bool KpContactSolver::correctPositions(double baumgarte) {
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
      // Separations and points were measured once, before either point was corrected, while the
      // arms follow the centres as the first point moves them.
      const double separation = psm.separation[j];
      const lanes::D2 rA = psm.points[j] - cA;
      const lanes::D2 rB = psm.points[j] - cB;
      minSeparation = KpMath::min(minSeparation, separation);
      // Works off part of the overlap beyond the slop, in a limited stride. With baumgarte 0.2,
      // slop 0.005 and separation -0.055, C is -0.01, and an equalizedMass of 0.5 gives an impulse
      // of 0.005. A separation above -slop clamps to 0.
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
  // Each separation was taken before its own contact was corrected. Corrections aim only for the
  // slop and approach it gradually, so the test allows 1.5 slops. With no constraints
  // minSeparation stays 0 and the answer is true.
  return minSeparation > -1.5 * KpSettings::kp_linearSlop;
}

// A body moved by correctPositions belongs to one of these constraints, so this walk reaches all
// that were left stale.
void KpContactSolver::synchronizeStaleTransforms() {
  for (int32_t i = 0; i < m_constraintCount; ++i) {
    m_constraints[static_cast<size_t>(i)].bodyA->synchronizeTransformIfStale();
    m_constraints[static_cast<size_t>(i)].bodyB->synchronizeTransformIfStale();
  }
}

}  // namespace physics
