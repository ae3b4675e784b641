#pragma once
// PhysicsWorld: the Bullet world the game's bodies live in, with the objects it needs, and the
// frame step that advances it and writes the moved bodies back to their entities. The engine
// owns one; components reach it as engine->physics.

#include <vector>

class btBroadphaseInterface;
class btCollisionDispatcher;
class btConstraintSolver;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;

namespace Engine {

class PhysicsStepListener;

class PhysicsWorld {
public:
    btDiscreteDynamicsWorld* scene = nullptr;          // null until Create() and after Destroy()
    std::vector<PhysicsStepListener*> stepListeners;   // called before every sub-step (not owned)
    // Simulated seconds per frame millisecond: the float just above 1/300, so the world runs
    // 3⅓ times faster than the clock (the island's units are large).
    float timeScale = 0.0f;

    PhysicsWorld() = default;
    ~PhysicsWorld() { Destroy(); }
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Creates the world with the game's gravity and contact rules; a world that exists is
    // destroyed first.
    void Create();
    // Deletes every constraint and body still in the world, then the world. Safe to repeat.
    void Destroy();
    // Advances the world by `frameMs` game milliseconds in equal sub-steps, then writes back
    // the bodies that moved. Nothing happens for 0 ms or without a world.
    void Step(int frameMs);

private:
    btDefaultCollisionConfiguration* collisionConfiguration = nullptr;
    btCollisionDispatcher* dispatcher = nullptr;
    btBroadphaseInterface* broadphase = nullptr;
    btConstraintSolver* solver = nullptr;

    void WriteBackMovedBodies();
};

} // namespace Engine
