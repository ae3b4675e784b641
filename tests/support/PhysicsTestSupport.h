#pragma once
// Shared by the physics tests: a real Bullet world inside an engine that has no window, small
// in-memory height maps, bodies on entities, and fatal errors turned into exceptions.

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "FatalErrorCatcher.h"
#include "engine/Entity.h"
#include "engine/GameEngine.h"
#include "engine/Transformation.h"
#include "physics/BaseGeometry.h"
#include "physics/RigidBody.h"
#include "resources/BaseResource.h"
#include "resources/TerrainSetup.h"
#include "resources/TextureResource.h"

namespace PhysicsTest {

// An engine with the physics world and nothing else. Tearing down deletes the engine (world
// first, then the scene tree) and every resource the test made.
class PhysicsWorldTest : public ::testing::Test {
protected:
    TestFatal::ThrowOnFatal fatal;
    Engine::GameEngine* engine = nullptr;
    btDiscreteDynamicsWorld* world = nullptr;

    void SetUp() override {
        engine = new Engine::GameEngine(640, 480, false, "physics test");
        engine->physics.Create();
        world = engine->physics.scene;
    }
    void TearDown() override {
        delete engine;
        Engine::BaseResource::ReleaseAll();
    }

    // One frame of the engine's physics step.
    void Step(int frameMs) {
        engine->frameMs = frameMs;
        engine->StepPhysics();
    }

    // An entity under the root at `position`, turned by `degrees` about y.
    Engine::Entity* MakeEntity(const glm::vec3& position, float degrees = 0.0f) {
        Engine::Entity* entity = engine->rootEntity->CreateChild();
        entity->transformation->Translate(position);
        if (degrees != 0.0f)
            entity->transformation->Rotate(glm::radians(degrees), glm::vec3(0, 1, 0));
        return entity;
    }

    // A body as the level's factories make them (friction and restitution 0.5), initialised.
    Engine::RigidBody* AddBody(Engine::Entity* entity,
                               std::initializer_list<Engine::BaseGeometry*> geometries, bool isStatic,
                               float density = 50.0f) {
        auto* body = new Engine::RigidBody();
        body->isStatic = isStatic;
        body->staticFriction = body->dynamicFriction = body->restitution = 0.5f;
        body->density = density;
        for (Engine::BaseGeometry* geometry : geometries)
            body->geometries.push_back(geometry);
        entity->AddComponent(body);
        body->Init();
        return body;
    }

    int CountBodies() const { return world->getNumCollisionObjects(); }
    // The island's collision tiles for `map` drawn over `size`, as the terrain set-up makes
    // them, in the world.
    void AddIslandTiles(Engine::TextureResource* map, const glm::vec3& size, int tilesPerSide) {
        InitBodiesAddedBy([&] { Engine::AddCollisionTiles(engine->rootEntity, map, size, tilesPerSide); });
    }
    // The island's edge walls round a square of `size`, in the world.
    void AddWalls(const glm::vec3& size) {
        InitBodiesAddedBy([&] { Engine::AddIslandWalls(engine->rootEntity, size); });
    }
    // Runs a set-up function that adds bodies under the root, as the game's set-up does before
    // the engine runs, and puts them into the world.
    void InitBodiesAddedBy(const std::function<void()>& setUp) {
        const size_t first = engine->rootEntity->children.size();
        setUp();
        for (size_t i = first; i < engine->rootEntity->children.size(); ++i)
            for (Engine::Component* component : engine->rootEntity->children[i]->components)
                if (auto* body = dynamic_cast<Engine::RigidBody*>(component))
                    body->Init();
    }
};

// An in-memory height map whose sample (a, b) has first byte height(a, b); the other bytes of
// each pixel are filled with `noise` so tests can show they are ignored.
inline Engine::TextureResource* MakeHeightMap(int width, int height,
                                              const std::function<uint8_t(int, int)>& heightAt,
                                              int bytesPerPixel = 3,
                                              const std::string& name = "test-heightmap.png") {
    auto* pixels = new uint8_t[static_cast<size_t>(width) * height * bytesPerPixel];
    for (int a = 0; a < width; ++a)
        for (int b = 0; b < height; ++b) {
            uint8_t* pixel =
                pixels + static_cast<size_t>(bytesPerPixel) * (static_cast<size_t>(a) * height + b);
            pixel[0] = heightAt(a, b);
            for (int channel = 1; channel < bytesPerPixel; ++channel)
                pixel[channel] = static_cast<uint8_t>(a * 37 + b * 91 + channel * 53);
        }
    return new Engine::TextureResource(pixels, width, height, name, bytesPerPixel, false);
}

// Straight down from `from`: the height of the first surface at (x, z) that is not the
// player's body, or NaN if there is none.
inline float SurfaceHeight(btCollisionWorld* world, float x, float z, float from = 1000.0f) {
    struct IgnoringPlayer : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return !object->isKinematicObject() && ClosestRayResultCallback::needsCollision(proxy);
        }
    };
    const btVector3 start(x, from, z), end(x, -1000.0f, z);
    IgnoringPlayer closest(start, end);
    world->rayTest(start, end, closest);
    return closest.hasHit() ? closest.m_hitPointWorld.y() : std::nanf("");
}

inline btVector3 ToBt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}

} // namespace PhysicsTest
