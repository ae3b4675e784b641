#pragma once
// RopeJoint: keeps a point of one body within a maximum distance of a point of another body,
// like a rope: it pulls when the rope is taut and does nothing otherwise (no minimum
// distance, no spring). The wood logs hang on it behind the player. Owned by the world once
// added; whoever keeps a pointer to it registers that pointer in `holder`.
//
// Use:   joint = new RopeJoint(logBody, anchor, playerBody, btVector3(0, 0, 0));
//        joint->SetMaxDistance(15); joint->holder = &joint; world->addConstraint(joint, true);
// Drop:  world->removeConstraint(joint); delete joint;   (clears `joint` through holder)
// A RigidBody rebuilt or destroyed deletes the joints on its old body the same way.

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

namespace Engine {

class RopeJoint : public btTypedConstraint {
public:
    btVector3 pivotInA;           // anchor in body A's frame (its centre-of-mass frame)
    btVector3 pivotInB;           // anchor in body B's frame
    btScalar maxDistance;         // longest allowed distance between the anchors, world units
    btScalar erp = 0.0f;          // error reduction per step; 0: the solver's default
    btScalar cfm = 0.0f;          // constraint force mixing (softness); 0: rigid
    RopeJoint** holder = nullptr; // the pointer that refers to this joint; nulled on deletion (not owned)

    // Body A is kept awake while tied: a sleeping log would not follow the rope. Body B may be
    // static or kinematic (the player's body).
    RopeJoint(btRigidBody& bodyA, const btVector3& pivotInA, btRigidBody& bodyB, const btVector3& pivotInB);
    ~RopeJoint() override;

    void SetMaxDistance(btScalar distance);
    btScalar GetMaxDistance() const { return maxDistance; }
    // Distance between the two anchors in the bodies' current poses.
    btScalar CurrentDistance() const;

    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    // BT_CONSTRAINT_ERP / BT_CONSTRAINT_STOP_ERP and BT_CONSTRAINT_CFM / BT_CONSTRAINT_STOP_CFM.
    void setParam(int num, btScalar value, int axis = -1) override;
    btScalar getParam(int num, int axis = -1) const override;

private:
    void Anchors(btVector3& worldA, btVector3& worldB) const;
};

} // namespace Engine
