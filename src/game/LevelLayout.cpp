/*
 * Builds the playable level from its files: fixed scene, terrain, placed objects, HUD and sounds.
 * BuildLevel runs these steps in order, because the scene supplies the player and model handles
 * and the terrain supplies the ground heights that placing needs. PlaceObjects scans the object
 * map once and hands each coloured pixel to a factory, which hangs a new entity under the root;
 * the start pixel instead moves the existing player. Variants, turns and rock sizes are drawn from
 * the engine's one random source, so the scan order decides which object gets which draw.
 */
#include "game/LevelLayout.h"

#include <cstdlib>
#include <iostream>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/EngineConstants.h"
#include "engine/Entity.h"
#include "engine/GameEngine.h"
#include "engine/Transformation.h"
#include "game/CollectingPlaceBehaviour.h"
#include "game/GameFiles.h"
#include "game/GameReport.h"
#include "game/GameRules.h"
#include "game/GameSounds.h"
#include "game/HelicopterBehaviour.h"
#include "game/Hud.h"
#include "game/LevelCheck.h"
#include "game/Player.h"
#include "game/WoodInteraction.h"
#include "physics/BoxGeometry.h"
#include "physics/CapsuleGeometry.h"
#include "physics/RigidBody.h"
#include "platform/FatalError.h"
#include "render/Camera.h"
#include "render/Model.h"
#include "render/ShaderTable.h"
#include "render/SpotLight.h"
#include "resources/HeightMapResource.h"
#include "resources/ModelResource.h"
#include "resources/TerrainSetup.h"
#include "resources/TextureResource.h"

namespace Game {

using Engine::Entity;

namespace {
const glm::vec3 kUp(0.0f, 1.0f, 0.0f);

// An exact match on the first three channels: (254, 0, 0) is not a palm but an unknown colour,
// which stops the game. A fourth channel is ignored.
bool Is(const uint8_t* pixel, ObjectColour colour) {
    return pixel[0] == colour.r && pixel[1] == colour.g && pixel[2] == colour.b;
}

Engine::Model* AddModel(Entity* entity, Engine::ModelResource* resource, float alpha = 1.0f) {
    auto* model = new Engine::Model(resource, false, true);
    model->alpha = alpha;
    entity->AddComponent(model);
    return model;
}

// Every placed body starts static with the same material; dynamic logs get their mass from density.
Engine::RigidBody* NewStaticBody() {
    auto* body = new Engine::RigidBody();
    body->isStatic = true;
    body->staticFriction = 0.5f;
    body->dynamicFriction = 0.5f;
    body->restitution = 0.5f;
    body->density = 50.0f;
    return body;
}

// A turn about y by a whole number of degrees in [0, 360), none for 0.
void RandomTurn(Entity* entity) {
    // One number is drawn even when the turn comes out as 0. Adding or removing a draw shifts the
    // numbers that later objects get.
    const int degrees = entity->engine->random.Below(360);
    if (degrees != 0)
        entity->transformation->Rotate(glm::radians(static_cast<float>(degrees)), kUp);
}
} // namespace

glm::vec3 ObjectPosition(int j, int i, int mapWidth, int mapHeight, const Engine::HeightMapResource& terrain) {
    const glm::vec3 size = terrain.size;
    // The casts keep this from being an integer division, which would give 0 for every pixel. On a
    // map 256 wide and terrain 1000 long, pixel 128 lies at 500 and the last, 255, at about 996,
    // just short of the far edge.
    const float x = static_cast<float>(j) / static_cast<float>(mapWidth) * size.x;
    const float z = static_cast<float>(i) / static_cast<float>(mapHeight) * size.z;
    // On the drawn ground, where the collision tiles lie too.
    return {x, terrain.GetSurfaceHeight(x, z), z};
}

BuiltLevel BuildLevel(Engine::GameEngine* engine, float brightness, const LevelFiles& files) {
    BuiltLevel level;
    level.handles = Engine::BuildScene(engine, brightness);
    level.terrain = Engine::CreateTerrain(engine->rootEntity, files.terrain);
    auto* objectMap = Engine::TextureResource::Shared(files.objectMap, false);
    // PlaceObjects reads the size and pixels straight away, so the image has to be loaded by now.
    objectMap->EnsureLoaded();
    PlaceObjects(objectMap, engine->rootEntity, level.terrain, level.handles);
    auto* hud = new Hud(level.handles.player);
    engine->rootEntity->CreateChild()->AddComponent(hud);
    hud->CreatePanels();
    // Last, so it finds every helicopter the object map placed.
    engine->rootEntity->CreateChild()->AddComponent(new GameSounds(level.handles.player, level.terrain));
    Player* player = level.handles.player;
    // The lambda keeps bare pointers, so the player and the engine must outlive any call of
    // describeGame.
    engine->describeGame = [player, engine] { return DescribeGame(*player, *engine->rootEntity); };
    return level;
}

void PlaceObjects(Engine::TextureResource* objectMap, Entity* root, Engine::HeightMapResource* terrain,
                  const Engine::SceneHandles& handles) {
    using Models = Engine::SceneHandles;
    const int width = objectMap->GetWidth(), height = objectMap->GetHeight();
    // Checked before the scan, which reads three bytes of every pixel.
    if (objectMap->BytesPerPixel() < 3)
        Engine::FatalError(objectMap->name + ": the object map needs red, green and blue channels");

    // Numbers the flying helicopters 0, 1, 2 … in scan order; parked ones get -1 and use up no
    // number.
    int flyingHelicopters = 0;
    for (int j = 0; j < width; ++j) {
        for (int i = 0; i < height; ++i) {
            const uint8_t* pixel = objectMap->Sample(j, i);
            // Black means nothing is placed here.
            if (pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0)
                continue;
            const glm::vec3 position = ObjectPosition(j, i, width, height, *terrain);
            if (Is(pixel, kPalmColour)) {
                const int variant = root->engine->random.Below(2);
                // The same variant picks both the near and the far model, so a palm keeps its kind
                // across the cut. Without the fast setting the far model is null and one model
                // serves at all distances.
                const bool farCut = root->engine->settings.palmDetail == Engine::PlayerSettings::Detail::kFast;
                CreatePalm(root, position, handles.models[variant == 0 ? Models::kPalm : Models::kSecondPalm],
                           farCut ? handles.models[variant == 0 ? Models::kFarPalm : Models::kSecondFarPalm]
                                  : nullptr);
            } else if (Is(pixel, kRockColour)) {
                CreateRock(root, handles.models[Models::kRock], position);
            } else if (Is(pixel, kWoodColour)) {
                CreateWood(root, handles.models[Models::kWood], handles.player, position);
            } else if (Is(pixel, kStartColour)) {
                // Translate adds to the position already there, so this branch should run once per
                // level: a second start pixel would add its position to the first.
                handles.playerEntity->transformation->Translate(
                    {position.x, position.y + Level::kPlayerStartAboveGround, position.z});
                Engine::Transformation* sky = handles.skyboxModel->entity->transformation;
                sky->Translate({0.0f, 0.0f, Level::kSkyboxOffsetZ});
                sky->Scale(glm::vec3(Level::kSkyboxScale));
            } else if (Is(pixel, kParkedHelicopterColour)) {
                CreateHelicopter(root, handles.models[Models::kHelicopterBody], handles.models[Models::kMainRotor],
                                 handles.models[Models::kTailRotor], position, true, terrain, handles.player, -1);
            } else if (Is(pixel, kFlyingHelicopterColour)) {
                CreateHelicopter(root, handles.models[Models::kHelicopterBody], handles.models[Models::kMainRotor],
                                 handles.models[Models::kTailRotor], position, false, terrain, handles.player,
                                 flyingHelicopters++);
            } else if (Is(pixel, kCollectingPlaceColour)) {
                CreateCollectingPlace(root, handles.models[Models::kArrow], position, handles.player);
            } else {
                std::cout << UnknownColourLine(objectMap->name, j, i, pixel) << std::endl;
                Engine::FatalError("Unknown object placed");
            }
        }
    }
}

void CreatePalm(Entity* root, const glm::vec3& p, Engine::ModelResource* model, Engine::ModelResource* farModel) {
    Entity* e = root->CreateChild();
    Engine::Model* nearModel = AddModel(e, model);
    if (farModel) {
        // Both models use the same limit, so one takes over where the other stops.
        nearModel->drawnUntil = Level::kPalmFarCutDistance;
        AddModel(e, farModel)->drawnFrom = Level::kPalmFarCutDistance;
    }
    // The origin lies 4 below the ground, and the body's offsets count from there: the crown's
    // centre at 60 is 56 above the ground.
    e->transformation->Translate({p.x, p.y - 4.0f, p.z});
    RandomTurn(e);

    Engine::RigidBody* body = NewStaticBody();
    // The trunk: a capsule along local x, stood upright, from 9 below to 59 above the origin.
    auto* trunk = new Engine::CapsuleGeometry(4.0f, 30.0f);
    trunk->localPose.setRotation(btQuaternion(btVector3(0, 0, 1), glm::radians(90.0f)));
    // Half the length, 30, plus the radius, 4, reaches 34 either way from the centre at 25, hence
    // 59 and -9.
    trunk->localPose.setOrigin(btVector3(0, 25, 0));
    body->geometries.push_back(trunk);
    // The crown: a flat block at the top.
    auto* crown = new Engine::BoxGeometry({50.0f, 4.0f, 50.0f});
    crown->localPose.setOrigin(btVector3(0, 60, 0));
    body->geometries.push_back(crown);
    e->AddComponent(body);
}

void CreateRock(Entity* root, Engine::ModelResource* model, const glm::vec3& p) {
    Entity* e = root->CreateChild();
    e->transformation->Translate(p);
    // The turn goes on the parent, so the model and the collision box turn together.
    RandomTurn(e);
    Entity* c = e->CreateChild();
    AddModel(c, model);
    // The divisor runs from 1 to 10, so the scale runs from 15 down to 6. A draw of 3 gives 10 / 4
    // + 5 = 7.5. Small rocks are commoner: six of the ten draws give 7 or less.
    const float scale = 10.0f / static_cast<float>(root->engine->random.Below(10) + 1) + 5.0f;
    c->transformation->Scale(glm::vec3(scale));
    // Only the model is scaled: the body sits on the unscaled parent with a box to match.
    Engine::RigidBody* body = NewStaticBody();
    body->geometries.push_back(new Engine::BoxGeometry(glm::vec3(3.0f * scale)));
    e->AddComponent(body);
}

void CreateWood(Entity* root, Engine::ModelResource* model, Player* player, const glm::vec3& p) {
    Entity* e = root->CreateChild();
    Entity* c = e->CreateChild();
    Engine::Model* logModel = AddModel(c, model);
    e->transformation->Translate(p);
    Engine::RigidBody* body = NewStaticBody();
    body->geometries.push_back(new Engine::BoxGeometry({90.0f, 4.0f, 20.0f}));
    e->AddComponent(body);
    // The model hangs on the child, not on this entity, so the interaction is handed it directly.
    e->AddComponent(new WoodInteraction(player, logModel));
}

void CreateCollectingPlace(Entity* root, Engine::ModelResource* model, const glm::vec3& p, Player* player) {
    Entity* e = root->CreateChild();
    AddModel(e, model, 0.25f);
    e->transformation->Translate({p.x, p.y + 10.0f, p.z});
    e->transformation->Scale({10.0f, 10.0f, 10.0f});
    e->AddComponent(new CollectingPlaceBehaviour(player));
}

void CreateHelicopter(Entity* root, Engine::ModelResource* bodyModel, Engine::ModelResource* mainRotorModel,
                      Engine::ModelResource* tailRotorModel, const glm::vec3& p, bool landed,
                      Engine::HeightMapResource* terrain, Player* player, int index) {
    // The outer entity carries the position, behaviour and light; the inner one carries the
    // models, so they can be offset without moving the rest.
    Entity* h = root->CreateChild();
    Entity* b = h->CreateChild();
    AddModel(b, bodyModel);

    Entity* mainRotorPivot = b->CreateChild();
    // The pivot holds the offset from the fuselage, leaving the rotor's own transformation, which
    // the behaviour receives, free of it. The tail rotor is built the same way.
    mainRotorPivot->transformation->Translate({-2.5f, 9.67598f, 9.34674f});
    Entity* mainRotor = mainRotorPivot->CreateChild();
    AddModel(mainRotor, mainRotorModel);

    Entity* tailRotorPivot = b->CreateChild();
    tailRotorPivot->transformation->Translate({-0.1404f, 5.2074f, -34.8371f});
    Entity* tailRotor = tailRotorPivot->CreateChild();
    AddModel(tailRotor, tailRotorModel);

    h->transformation->Translate(p);

    // Stays null for a parked helicopter, and the behaviour is given that null.
    Engine::Camera* searchCamera = nullptr;
    if (!landed) {
        // Never renders: only its frustum is used, as the helicopter's field of view.
        searchCamera = new Engine::Camera(20.0f, 1.0f, 300.0f, 512, 512);
        searchCamera->active = false;
        h->CreateChild()->AddComponent(searchCamera);
    }

    h->AddComponent(new HelicopterBehaviour(landed, mainRotor->transformation, tailRotor->transformation, terrain,
                                            player, searchCamera, index));

    auto* light = new Engine::SpotLight(19.0f, 20.0f, Engine::ShaderLimit::kShadowMapSize, 80.0f, 1.0f, 1000.0f);
    light->constant = 1.0f;
    light->linear = 0.0014f;
    light->quadratic = 0.00007f;
    light->ambient = glm::vec3(0.0f);
    light->diffuse = glm::vec3(0.9f);
    light->specular = glm::vec3(1.0f);
    h->AddComponent(light);

    if (landed) {
        b->transformation->Translate({0.0f, 0.0f, -25.0f});
        // Added to the translation by p above, so the helicopter rests 8 over its spot.
        h->transformation->Translate({0.0f, 8.0f, 0.0f});
        // Parked at a tilt, its light fixed on one spot.
        glm::mat4 tilt = glm::rotate(glm::mat4(1.0f), glm::radians(255.0f), kUp);
        tilt = glm::rotate(tilt, glm::radians(-30.0f), glm::vec3(0.0f, 0.0f, 1.0f));
        // Each rotate multiplies on the right, so a vector is turned by this last rotation first
        // and by the 255 degrees last.
        tilt = glm::rotate(tilt, glm::radians(-30.0f), kUp);
        // Multiplied on the right of the translation, the tilt turns the helicopter about its own
        // origin and leaves its position alone. The matrix is written directly, so Update comes
        // before WorldPosition is read.
        h->transformation->localMatrix = h->transformation->localMatrix * tilt;
        h->transformation->Update();
        // The 0 in the fourth place makes this a direction: the target is one unit from the
        // helicopter along its tilted z axis.
        light->shadowCamera->LookAt(h->transformation->WorldPosition() + glm::vec3(tilt * glm::vec4(0, 0, 1, 0)));

        Engine::RigidBody* body = NewStaticBody();
        auto* box = new Engine::BoxGeometry({20.0f, 60.0f, 60.0f});
        // Follows the models, which were moved back by the same 25.
        box->localPose.setOrigin(btVector3(0, 0, -25));
        body->geometries.push_back(box);
        h->AddComponent(body);
    } else {
        // A flying helicopter gets no rigid body; only its models are raised, while the light and
        // search camera stay relative to the outer entity.
        b->transformation->Translate({0.0f, 12.0f, 0.0f});
    }
}

} // namespace Game
