#pragma once
// Something that must act between the physics sub-steps of one frame, such as the player's
// kinematic body, which is moved a fraction of its frame motion before every sub-step so that
// Bullet sees a smooth velocity instead of one jump.

namespace Engine {

class PhysicsStepListener {
public:
    virtual ~PhysicsStepListener() = default;
    // Called before sub-step `index` of `count` (0-based) of the current frame.
    virtual void BeforeSubstep(int index, int count) = 0;
};

} // namespace Engine
