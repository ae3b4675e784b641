/*
 * Builds meshes vertex by vertex in memory and hangs models, lights and a camera on new children
 * of the engine's root entity. Meshes from HorizontalQuad and Box go into a GeneratedResource,
 * which AddModel then places in the scene. The Add functions move the entity into position before
 * attaching the component, and those with a target aim after that. ScreenPixel goes the other way,
 * from a point in the world to the pixel that shows it.
 */
#include "SceneBuilders.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

#include "engine/Entity.h"
#include "engine/Transformation.h"
#include "render/Camera.h"
#include "render/DirectionalLight.h"
#include "render/Model.h"
#include "render/ShaderTable.h"
#include "render/SpotLight.h"

namespace GlTest {

// Takes over the mesh pointers: the destructor deletes them, so a mesh must not be handed to a
// second resource or deleted by the caller.
GeneratedResource::GeneratedResource(std::vector<Engine::Mesh*> parts) : RenderableResource("generated") {
    meshes = std::move(parts);
}

GeneratedResource::~GeneratedResource() {
    for (Engine::Mesh* mesh : meshes)
        delete mesh;
}

void GeneratedResource::Load() {
    for (Engine::Mesh* mesh : meshes)
        mesh->SetupBuffers();
}

Engine::TextureResource* SolidTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a, int size) {
    const size_t count = static_cast<size_t>(size) * size;
    auto* pixels = new uint8_t[count * 4];
    for (size_t i = 0; i < count; ++i) {
        pixels[i * 4 + 0] = r;
        pixels[i * 4 + 1] = g;
        pixels[i * 4 + 2] = b;
        pixels[i * 4 + 3] = a;
    }
    auto* texture = new Engine::TextureResource(pixels, size, size, "solid", 4, true);
    // Loaded here, so the caller gets a texture that is ready to put on a mesh.
    texture->EnsureLoaded();
    return texture;
}

Engine::Mesh* HorizontalQuad(const glm::vec3& centre, const glm::vec2& size, TextureRenderable* texture) {
    auto* mesh = new Engine::Mesh();
    const float hx = size.x / 2.0f, hz = size.y / 2.0f;
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const glm::vec3 corners[4] = {{-hx, 0, -hz}, {hx, 0, -hz}, {hx, 0, hz}, {-hx, 0, hz}};
    const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
        mesh->vertices.push_back(
            Engine::Vertex{centre + corners[i], up, uvs[i], glm::vec3(0.0f), glm::vec3(0.0f)});
    // The corners run clockwise seen from above, so each triangle takes them in reverse: 0, 2, 1
    // has its cross product along +y, which makes the upper side the counter-clockwise one and
    // agrees with the normal.
    mesh->indices = {0, 2, 1, 0, 3, 2};
    if (texture)
        mesh->diffuseTexture.push_back(texture);
    return mesh;
}

Engine::Mesh* Box(const glm::vec3& centre, const glm::vec3& size, TextureRenderable* texture) {
    auto* mesh = new Engine::Mesh();
    const glm::vec3 h = size * 0.5f;
    // Each face: its normal and two in-plane axes whose cross product is the normal, so the
    // corners run counter-clockwise seen from outside.
    const glm::vec3 axes[6][3] = {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                  {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                                  {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
    const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const glm::vec2 signs[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& face : axes) {
        // Faces share no vertices, because a corner needs a different normal on each of its three
        // faces: 24 vertices and 36 indices in all. The third face starts at base 8 and adds 8, 9,
        // 10 and 8, 10, 11.
        const auto base = static_cast<uint32_t>(mesh->vertices.size());
        for (int i = 0; i < 4; ++i) {
            // A corner of the cube from -1 to 1, scaled by the half size below. For the +x face
            // and signs (-1, -1) it is (1, -1, 1); a box of size (2, 4, 6) puts that at (1, -2, 3)
            // from the centre.
            const glm::vec3 corner = face[0] + face[1] * signs[i].x + face[2] * signs[i].y;
            mesh->vertices.push_back(
                Engine::Vertex{centre + corner * h, face[0], uvs[i], glm::vec3(0.0f), glm::vec3(0.0f)});
        }
        mesh->indices.insert(mesh->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    if (texture)
        mesh->diffuseTexture.push_back(texture);
    return mesh;
}

Engine::Model* AddModel(Engine::GameEngine* engine, Engine::RenderableResource* resource, const glm::vec3& position,
                        bool cullable) {
    Engine::Entity* entity = engine->rootEntity->CreateChild();
    entity->transformation->Translate(position);
    auto* model = new Engine::Model(resource, false, cullable);
    entity->AddComponent(model);
    return model;
}

Engine::Camera* AddMainCamera(Engine::GameEngine* engine, const glm::vec3& eye, const glm::vec3& target, float fov,
                              float nearPlane, float farPlane) {
    Engine::Entity* entity = engine->rootEntity->CreateChild();
    entity->transformation->Translate(eye);
    auto* camera = new Engine::Camera(fov, nearPlane, farPlane, engine->width, engine->height);
    // Bottom is the height and top is 0, so HUD coordinates are pixels with the origin at the top
    // left and y growing downwards.
    camera->hudProjection = glm::ortho(0.0f, static_cast<float>(engine->width), static_cast<float>(engine->height),
                                       0.0f, -1.0f, 1.0f);
    entity->AddComponent(camera);
    camera->LookAt(target);
    engine->playerCamera = camera;
    return camera;
}

Engine::SpotLight* AddSearchLight(Engine::GameEngine* engine, const glm::vec3& position, const glm::vec3& target) {
    Engine::Entity* entity = engine->rootEntity->CreateChild();
    entity->transformation->Translate(position);
    auto* light = new Engine::SpotLight(19.0f, 20.0f, Engine::ShaderLimit::kShadowMapSize, 80.0f, 1.0f, 1000.0f);
    light->SetAmbient(glm::vec3(0.0f));
    light->SetDiffuse(glm::vec3(0.9f));
    light->SetSpecular(glm::vec3(1.0f));
    light->SetLinear(0.0014f);
    light->SetQuadratic(0.00007f);
    entity->AddComponent(light);
    // The light is aimed by turning its shadow camera; no direction is set on the light itself.
    light->shadowCamera->LookAt(target);
    return light;
}

void AddSun(Engine::GameEngine* engine, float brightness) {
    Engine::Entity* entity = engine->rootEntity->CreateChild();
    entity->transformation->Translate(glm::vec3(256.0f, 256.0f, 512.0f));
    auto* sun = new Engine::DirectionalLight();
    entity->AddComponent(sun);
    // `brightness` scales the ambient part alone. The diffuse and specular parts stay at 0.05, so
    // even brightness 0 leaves a faint directional light.
    sun->SetAmbient(glm::vec3(brightness));
    sun->SetDiffuse(glm::vec3(0.05f));
    sun->SetSpecular(glm::vec3(0.05f));
    sun->target = glm::vec3(0.0f);
}

glm::ivec2 ScreenPixel(const Engine::Camera* camera, const glm::vec3& world) {
    const glm::vec4 clip = camera->projection * camera->view * glm::vec4(world, 1.0f);
    // The point must lie in front of the camera: with a negative w the division mirrors it to a
    // false position, and with w = 0 there is no finite result.
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    const float x = (ndc.x * 0.5f + 0.5f) * static_cast<float>(camera->width);
    // Normalised y grows upwards but pixel rows grow downwards, hence the minus. In a 640 × 480
    // view, (0.5, 0.5) becomes x = 0.75 × 640 = 480 and y = 0.25 × 480 = 120. Nothing is clamped,
    // so a point outside the view gives a pixel outside the window.
    const float y = (0.5f - ndc.y * 0.5f) * static_cast<float>(camera->height);
    return glm::ivec2(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

} // namespace GlTest
