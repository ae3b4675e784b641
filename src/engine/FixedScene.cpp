#include "engine/FixedScene.h"

#include <glm/glm.hpp>

#include "engine/EngineConstants.h"
#include "engine/Entity.h"
#include "engine/GameEngine.h"
#include "engine/Transformation.h"
#include "game/GameFiles.h"
#include "game/Player.h"
#include "physics/CameraMovement.h"
#include "render/Camera.h"
#include "render/DirectionalLight.h"
#include "render/Model.h"
#include "render/SpotLight.h"
#include "render/WaterSurface.h"
#include "resources/ModelResource.h"

namespace Engine {

namespace {
// The main camera and both water cameras share the view's lens (the field of view is the
// player's setting): the sea looks their pictures up where its pixels lie on the screen.
constexpr float kNearPlane = 0.1f;
constexpr float kMainFarPlane = 800.0f;
constexpr float kWaterCameraFarPlane = 700.0f;
// The water pictures' fast path (see PlayerSettings::WaterDetail): half the size again, no
// mesh under 3 pixels across, lamps only on draws at least 64 units across (the island's and
// the sea's blocks; no palm, rock, log or helicopter comes near that).
constexpr float kFastWaterScale = 0.5f;
constexpr float kFastWaterSmallestDrawPixels = 3.0f;
constexpr float kFastWaterSmallestLampLitSize = 64.0f;

Camera* CreateWaterCamera(GameEngine* engine, Entity* playerEntity, bool reflection) {
    auto* camera = new Camera(engine->settings.fieldOfView, kNearPlane, kWaterCameraFarPlane, engine->width,
                              engine->height);
    ApplyWaterDetail(*camera, engine->settings, engine->width, engine->height);
    camera->drawHud = false;
    camera->mode = reflection ? Camera::Mode::kColourWithDepthBuffer : Camera::Mode::kColourWithDepthTexture;
    camera->providesReflection = reflection;
    camera->providesRefraction = !reflection;
    camera->up = {0.0f, 1.0f, 0.0f};
    camera->frustumDirty = true;
    camera->enableClipping = true;
    // The reflection keeps what lies above the water, the refraction what lies below it.
    camera->clippingPlane = reflection ? glm::vec4(0.0f, 1.0f, 0.0f, -World::kWaterHeight)
                                       : glm::vec4(0.0f, -1.0f, 0.0f, World::kWaterHeight);
    playerEntity->CreateChild()->AddComponent(camera);
    return camera;
}
} // namespace

void ApplyWaterDetail(Camera& camera, const PlayerSettings& settings, int windowWidth, int windowHeight) {
    // The picture may be smaller than the window; the lens, and with it the aspect and the
    // frustum, stays the window's, and the sea looks the picture up by the fraction of the
    // screen.
    const bool fast = settings.waterDetail == PlayerSettings::WaterDetail::kFast;
    camera.viewScale = settings.waterResolution * (fast ? kFastWaterScale : 1.0f) * settings.renderScale;
    camera.OnViewResized(windowWidth, windowHeight);
    camera.smallestDrawPixels = fast ? kFastWaterSmallestDrawPixels : 0.0f;
    camera.smallestLampLitSize = fast ? kFastWaterSmallestLampLitSize : 0.0f;
}

void ApplyRenderScale(Camera& mainCamera, const PlayerSettings& settings, int windowWidth, int windowHeight) {
    mainCamera.viewScale = settings.renderScale;
    const bool smaller = settings.renderScale < 1.0f;
    mainCamera.mode = smaller ? Camera::Mode::kColourWithDepthBuffer : Camera::Mode::kWindow;
    mainCamera.scaledUpToWindow = smaller;
    mainCamera.OnViewResized(windowWidth, windowHeight);
}

SceneHandles BuildScene(GameEngine* engine, float brightness) {
    SceneHandles handles;
    const char* const modelFiles[SceneHandles::kModelCount] = {
        Game::Files::kPalmModel,           Game::Files::kSecondPalmModel, Game::Files::kFarPalmModel,
        Game::Files::kSecondFarPalmModel,  Game::Files::kHelicopterBodyModel, Game::Files::kMainRotorModel,
        Game::Files::kTailRotorModel,      Game::Files::kArrowModel,      Game::Files::kRockModel,
        Game::Files::kWoodModel};
    for (int i = 0; i < SceneHandles::kModelCount; ++i)
        handles.models[i] = ModelResource::Shared(modelFiles[i]);

    Entity* root = engine->rootEntity;

    auto* sun = new DirectionalLight();
    Entity* sunEntity = root->CreateChild();
    sunEntity->AddComponent(sun);
    sunEntity->transformation->Translate({256.0f, 256.0f, 512.0f});
    sun->SetAmbient(glm::vec3(brightness));
    sun->SetSpecular(glm::vec3(0.05f));
    sun->SetDiffuse(glm::vec3(0.05f));
    sun->target = {0.0f, 0.0f, 0.0f};

    auto* mainCamera =
        new Camera(engine->settings.fieldOfView, kNearPlane, kMainFarPlane, engine->width, engine->height);
    // The player's view is the whole window, at whatever size the player gives it; this also
    // sets the pixel projection of the screen sprites.
    ApplyRenderScale(*mainCamera, engine->settings, engine->width, engine->height);

    Entity* playerEntity = root->CreateChild();
    auto* player = new Game::Player();
    playerEntity->AddComponent(player);
    playerEntity->AddComponent(mainCamera);

    Camera* reflectionCamera = CreateWaterCamera(engine, playerEntity, true);
    Camera* refractionCamera = CreateWaterCamera(engine, playerEntity, false);

    Entity* waterEntity = root->CreateChild();
    waterEntity->transformation->Translate({0.0f, World::kWaterHeight, 0.0f});
    waterEntity->AddComponent(new WaterSurface());

    auto* skyboxResource = ModelResource::Shared(Game::Files::kSkyboxModel);
    auto* skybox = new Model(skyboxResource, true, false);
    skybox->alpha = 1.0f;
    playerEntity->CreateChild()->AddComponent(skybox);

    auto* torch = new SpotLight(10.0f, 35.0f);
    torch->ambient = glm::vec3(0.0f);
    torch->specular = glm::vec3(1.0f);
    torch->diffuse = glm::vec3(0.9f);
    torch->linear = 0.007f;
    torch->quadratic = 0.002f;
    Entity* torchEntity = playerEntity->CreateChild();
    torchEntity->transformation->Translate({0.0f, 2.5f, 0.0f});
    torchEntity->AddComponent(torch);

    auto* movement = new Game::CameraMovement();
    movement->torch = torch;
    movement->reflectionCamera = reflectionCamera;
    movement->refractionCamera = refractionCamera;
    movement->player = player;
    playerEntity->AddComponent(movement);

    engine->playerCamera = mainCamera;
    mainCamera->LookAt({0.0f, 0.0f, 0.0f});

    handles.player = player;
    handles.playerEntity = playerEntity;
    handles.skyboxModel = skybox;
    return handles;
}

} // namespace Engine
