#pragma once
// Small scenes for GL tests: a renderable resource made of meshes built in code, solid-colour
// textures, horizontal quads and a main camera. Everything is created with the engine's own
// classes; the resources are released by the engine's shutdown like the game's.

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

#include "engine/GameEngine.h"
#include "resources/Mesh.h"
#include "resources/RenderableResource.h"
#include "resources/TextureResource.h"

namespace Engine {
class Camera;
class Entity;
class Model;
class SpotLight;
} // namespace Engine

namespace GlTest {

// A resource whose meshes are handed in before loading; Load() uploads them. Owns them.
class GeneratedResource : public Engine::RenderableResource {
public:
    explicit GeneratedResource(std::vector<Engine::Mesh*> parts);
    ~GeneratedResource() override;
    void Load() override;
};

// An in-memory RGBA texture of one colour, with a GL texture once loaded.
Engine::TextureResource* SolidTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255, int size = 4);

// A horizontal quad (normal +y) centred at `centre`, `size` along x and z, texture stretched once.
Engine::Mesh* HorizontalQuad(const glm::vec3& centre, const glm::vec2& size, TextureRenderable* texture);

// A closed axis-aligned box with outward normals, each face textured once.
Engine::Mesh* Box(const glm::vec3& centre, const glm::vec3& size, TextureRenderable* texture);

// A model of `resource` on a new child of the root entity at `position`.
Engine::Model* AddModel(Engine::GameEngine* engine, Engine::RenderableResource* resource,
                        const glm::vec3& position = glm::vec3(0.0f), bool cullable = true);

// The window camera at `eye` looking at `target`, made the engine's player camera, with the
// pixel projection of the HUD.
Engine::Camera* AddMainCamera(Engine::GameEngine* engine, const glm::vec3& eye, const glm::vec3& target, float fov = 60.0f,
                              float nearPlane = 0.5f, float farPlane = 800.0f);

// A shadow-casting search light as the helicopters carry it, at `position` aimed at `target`.
Engine::SpotLight* AddSearchLight(Engine::GameEngine* engine, const glm::vec3& position, const glm::vec3& target);

// The sun of the game: ambient (brightness × 1), faint diffuse and specular.
void AddSun(Engine::GameEngine* engine, float brightness = 1.0f);

// Window pixel (x from the left, y from the top) where a world point appears in `camera`, as
// of its last rendering (its view matrix).
glm::ivec2 ScreenPixel(const Engine::Camera* camera, const glm::vec3& world);

} // namespace GlTest
