#include "physics/RopeJoint.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cassert>

namespace Engine {

namespace {
bool IsMoving(const btRigidBody& body) {
    return !body.isStaticOrKinematicObject();
}
} // namespace

// MAX_CONSTRAINT_TYPE: Bullet's debug drawer assumes the 6-DoF type ids belong to its 6-DoF
// class, so a joint of our own must not borrow one.
RopeJoint::RopeJoint(btRigidBody& bodyA, const btVector3& pivotInA, btRigidBody& bodyB,
                     const btVector3& pivotInB)
    : btTypedConstraint(MAX_CONSTRAINT_TYPE, bodyA, bodyB), pivotInA(pivotInA), pivotInB(pivotInB),
      maxDistance(BT_LARGE_FLOAT) {
    if (IsMoving(bodyA))
        bodyA.forceActivationState(DISABLE_DEACTIVATION);
}

RopeJoint::~RopeJoint() {
    if (IsMoving(m_rbA)) {
        m_rbA.forceActivationState(ACTIVE_TAG);
        m_rbA.activate();
    }
    if (holder && *holder == this)
        *holder = nullptr;
}

void RopeJoint::SetMaxDistance(btScalar distance) {
    assert(distance >= 0.0f);
    maxDistance = distance;
}

void RopeJoint::Anchors(btVector3& worldA, btVector3& worldB) const {
    worldA = m_rbA.getCenterOfMassTransform() * pivotInA;
    worldB = m_rbB.getCenterOfMassTransform() * pivotInB;
}

btScalar RopeJoint::CurrentDistance() const {
    btVector3 a, b;
    Anchors(a, b);
    return (b - a).length();
}

// A slack rope is no constraint at all; a taut one is a single one-sided row.
void RopeJoint::getInfo1(btConstraintInfo1* info) {
    info->m_numConstraintRows = CurrentDistance() > maxDistance ? 1 : 0;
    info->nub = 6 - info->m_numConstraintRows;
}

// The row is the relative velocity of the two anchors along the rope, n = (b − a) / |b − a|:
// J = (n, rA × n, −n, −rB × n). Driving it to erp·fps·(length − max) pulls the anchors
// together; the impulse on A along n is limited to [0, ∞), so the rope only ever pulls.
void RopeJoint::getInfo2(btConstraintInfo2* info) {
    btVector3 a, b;
    Anchors(a, b);
    btVector3 n = b - a;
    const btScalar length = n.length();
    if (length <= SIMD_EPSILON)
        return; // both anchors at one point: nothing to pull along (cannot be taut anyway)
    n /= length;
    const btVector3 rA = a - m_rbA.getCenterOfMassPosition();
    const btVector3 rB = b - m_rbB.getCenterOfMassPosition();
    const btVector3 angularA = rA.cross(n);
    const btVector3 angularB = rB.cross(n);
    for (int i = 0; i < 3; ++i) {
        info->m_J1linearAxis[i] = n[i];
        info->m_J1angularAxis[i] = angularA[i];
        info->m_J2linearAxis[i] = -n[i];
        info->m_J2angularAxis[i] = -angularB[i];
    }
    const btScalar reduction = erp > 0.0f ? erp : info->erp;
    info->m_constraintError[0] = reduction * info->fps * (length - maxDistance);
    info->cfm[0] = cfm;
    info->m_lowerLimit[0] = 0.0f;
    info->m_upperLimit[0] = SIMD_INFINITY;
}

void RopeJoint::setParam(int num, btScalar value, int) {
    if (num == BT_CONSTRAINT_ERP || num == BT_CONSTRAINT_STOP_ERP)
        erp = value;
    else if (num == BT_CONSTRAINT_CFM || num == BT_CONSTRAINT_STOP_CFM)
        cfm = value;
}

btScalar RopeJoint::getParam(int num, int) const {
    if (num == BT_CONSTRAINT_ERP || num == BT_CONSTRAINT_STOP_ERP)
        return erp;
    if (num == BT_CONSTRAINT_CFM || num == BT_CONSTRAINT_STOP_CFM)
        return cfm;
    return 0.0f;
}

} // namespace Engine
