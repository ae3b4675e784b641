// The level layout: object-map colours become entity trees at the right spots of the island,
// in scan order, with the same random choices on every run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <typeinfo>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "FatalErrorCatcher.h"
#include "engine/Entity.h"
#include "engine/FixedScene.h"
#include "engine/GameEngine.h"
#include "engine/Transformation.h"
#include "game/CollectingPlaceBehaviour.h"
#include "game/GameRules.h"
#include "game/HelicopterBehaviour.h"
#include "game/LevelLayout.h"
#include "game/Player.h"
#include "game/WoodInteraction.h"
#include "physics/BoxGeometry.h"
#include "physics/CapsuleGeometry.h"
#include "physics/RigidBody.h"
#include "render/Camera.h"
#include "render/Model.h"
#include "render/SpotLight.h"
#include "resources/BaseResource.h"
#include "resources/HeightMapResource.h"
#include "resources/ModelResource.h"
#include "resources/TextureResource.h"

using namespace Engine;
using namespace Game;

namespace {

using TestFatal::FatalErrorThrown;

// An RGB image in the shared sample addressing: sample (a, b) at 3 × (a × height + b).
TextureResource* Image(int width, int height, const std::vector<std::pair<std::pair<int, int>, ObjectColour>>& pixels,
                       uint8_t fill = 0) {
    // Widening to size_t first keeps the product out of int arithmetic. The same count is used for
    // the allocation and the fill below, so the two must change together.
    auto* bytes = new uint8_t[static_cast<size_t>(width) * height * 3];
    // The fill goes into all three channels. 0 gives a black picture, on which nothing is placed,
    // and 100 gives the flat height map that SetUp uses.
    std::memset(bytes, fill, static_cast<size_t>(width) * height * 3);
    for (const auto& [at, colour] : pixels) {
        // The first coordinate runs along world x and is the slow one in memory. In a 64 × 64
        // image, pixel (2, 3) starts at byte 3 × (2 × 64 + 3) = 393.
        uint8_t* p = bytes + 3 * (static_cast<size_t>(at.first) * height + at.second);
        p[0] = colour.r;
        p[1] = colour.g;
        p[2] = colour.b;
    }
    // The array is handed over here and Image keeps no pointer to it. Height maps made by this
    // helper carry the object map's name too, so a name in a message does not tell the two apart.
    return new TextureResource(bytes, width, height, "textures/objectmap.png", 3, false);
}

// A real engine object (no window, GL or physics: nothing here is initialised), the fixed
// scene's handles and a terrain over a flat height map of byte 100.
class LevelLayout : public ::testing::Test {
protected:
    // While this lives, a fatal error arrives as a FatalErrorThrown exception that a test can
    // catch. As the first member it is constructed before the engine and destroyed after it.
    TestFatal::ThrowOnFatal fatal;
    GameEngine engine{640, 480, false, "layout test"};
    HeightMapResource* terrain = nullptr;
    SceneHandles handles;
    // Number of children the root had before any object was placed, which is also the index of the
    // first placed one.
    size_t firstPlaced = 0;

    // Runs before each test, so every test starts from a fresh seed, a fresh flat terrain 2048
    // units wide and a freshly built scene.
    void SetUp() override {
        engine.random.Seed(1); // the game's own seed: every test sees the game's sequence
        TextureResource* heightMap = Image(256, 256, {}, 100);
        terrain = new HeightMapResource(heightMap, {2048.0f, 128.0f, 2048.0f}, 16, 16);
        handles = BuildScene(&engine, 1.0f);
        // Counted after BuildScene, so that whatever the scene itself put under the root stays out
        // of Placed().
        firstPlaced = engine.rootEntity->children.size();
    }
    // Releases the resources that the tests create with new and do not delete themselves.
    // GoogleTest calls this before the fixture's members are destroyed, so the engine still exists
    // at this point.
    void TearDown() override { BaseResource::ReleaseAll(); }

    // Relies on placement appending to the root's children: everything from firstPlaced on is a
    // placed object, in the order in which it was created. After a second Place the result covers
    // both maps.
    std::vector<Entity*> Placed() const {
        return {engine.rootEntity->children.begin() + static_cast<long>(firstPlaced), engine.rootEntity->children.end()};
    }
    void Place(TextureResource* map) { PlaceObjects(map, engine.rootEntity, terrain, handles); }
};

// Compares the exact dynamic type, so an object of a class derived from T does not match, unlike
// with dynamic_cast.
template <class T> bool IsA(Component* component) { return typeid(*component) == typeid(T); }

// The component types of an entity, after its Transformation, in attachment order.
std::vector<std::string> Kinds(Entity* entity) {
    std::vector<std::string> kinds;
    // Index 0 is skipped because it holds the Transformation. An entity with nothing else gives an
    // empty list.
    for (size_t i = 1; i < entity->components.size(); ++i) {
        Component* c = entity->components[i];
        // The order of these checks does not matter, since an exact type can match one of them at
        // most. An unlisted type becomes "other", so an unexpected component shows up in the
        // comparison instead of vanishing.
        kinds.push_back(IsA<Model>(c)                      ? "Model"
                        : IsA<RigidBody>(c)                ? "RigidBody"
                        : IsA<WoodInteraction>(c)          ? "WoodInteraction"
                        : IsA<CollectingPlaceBehaviour>(c) ? "CollectingPlaceBehaviour"
                        : IsA<HelicopterBehaviour>(c)      ? "HelicopterBehaviour"
                        : IsA<SpotLight>(c)                ? "SpotLight"
                        : IsA<Camera>(c)                   ? "Camera"
                                                           : "other");
    }
    return kinds;
}

// Gives the first component of exactly type T on this entity itself, without looking into its
// children, or nullptr when there is none. Where an entity has two components of one type, as a
// palm with two models does, the second has to be fetched by index.
template <class T> T* Find(Entity* entity) {
    for (Component* c : entity->components)
        if (typeid(*c) == typeid(T))
            return static_cast<T*>(c);
    return nullptr;
}

glm::vec3 Position(Entity* entity) { return entity->transformation->WorldPosition(); }

// Compares each axis on its own, so a failure names the axis that is off.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Height of the flat test terrain: byte 100 of 255 over a height of 128 units is about 50.2.
const float kGround = 100.0f / 255.0f * 128.0f;

} // namespace

TEST_F(LevelLayout, WithThePalmsFullDetailAPalmIsItsNearModelAtAnyDistance) {
    // Set after the scene is built but before Place, so it is the placing step that has to take
    // the setting into account.
    engine.settings.palmDetail = Engine::PlayerSettings::Detail::kFull;
    Place(Image(32, 32, {{{1, 1}, kPalmColour}}));
    const std::vector<Entity*> placed = Placed();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(Kinds(placed[0]), (std::vector<std::string>{"Model", "RigidBody"}));
    auto* model = Find<Model>(placed[0]);
    // The random sequence picks one of two palms, so either near model is right here.
    EXPECT_TRUE(model->resource == handles.models[SceneHandles::kPalm] ||
                model->resource == handles.models[SceneHandles::kSecondPalm]);
    // An infinite end means the near model is not dropped at any distance, which is why no far
    // model is attached.
    EXPECT_EQ(model->drawnUntil, std::numeric_limits<float>::infinity());
}

TEST_F(LevelLayout, AnAllBlackMapPlacesNothingAndLeavesThePlayerAtTheOrigin) {
    Place(Image(32, 32, {}));
    EXPECT_TRUE(Placed().empty());
    // Exact equality is intended: without a start pixel nothing may move the player at all.
    EXPECT_EQ(Position(handles.playerEntity), glm::vec3(0.0f));
}

TEST_F(LevelLayout, EachColourBuildsItsObjectTree) {
    // Each colour sits on its own diagonal pixel, so the scan order equals the order of this list
    // and placed[0] to placed[5] can be read by position. With 64 pixels over 2048 units a pixel
    // step is 32 units, so pixel (3, 3) lands at x = z = 96.
    Place(Image(64, 64,
                {{{1, 1}, kPalmColour},
                 {{2, 2}, kRockColour},
                 {{3, 3}, kWoodColour},
                 {{4, 4}, kCollectingPlaceColour},
                 {{5, 5}, kFlyingHelicopterColour},
                 {{6, 6}, kParkedHelicopterColour}}));
    const std::vector<Entity*> placed = Placed();
    ASSERT_EQ(placed.size(), 6u);
    using Kind = std::vector<std::string>;

    Entity* palm = placed[0];
    // Its near model up to the far-cut distance from the player's eye, the same palm's far cut
    // from there on.
    EXPECT_EQ(Kinds(palm), (Kind{"Model", "Model", "RigidBody"}));
    // Taken by index because Find would return the near model both times. Index 0 is the
    // Transformation.
    auto* nearModel = dynamic_cast<Model*>(palm->components[1]);
    auto* farModel = dynamic_cast<Model*>(palm->components[2]);
    ASSERT_TRUE(nearModel && farModel);
    // Which palm was drawn is random, so the near model is looked at first and the far model must
    // then belong to the same palm.
    const bool first = nearModel->resource == handles.models[SceneHandles::kPalm];
    // When the near model is not the first palm it must be the second, so a model that is neither
    // fails here.
    EXPECT_EQ(nearModel->resource, handles.models[first ? SceneHandles::kPalm : SceneHandles::kSecondPalm]);
    EXPECT_EQ(farModel->resource, handles.models[first ? SceneHandles::kFarPalm : SceneHandles::kSecondFarPalm]);
    EXPECT_EQ(nearModel->drawnFrom, 0.0f);
    // The near range ends exactly where the far range begins. A gap between them would make the
    // palm disappear at some distance, and an overlap would draw it twice.
    EXPECT_EQ(nearModel->drawnUntil, Game::Level::kPalmFarCutDistance);
    EXPECT_EQ(farModel->drawnFrom, Game::Level::kPalmFarCutDistance);
    EXPECT_EQ(farModel->drawnUntil, std::numeric_limits<float>::infinity());
    auto* palmBody = Find<RigidBody>(palm);
    ASSERT_EQ(palmBody->geometries.size(), 2u);
    auto* trunk = dynamic_cast<CapsuleGeometry*>(palmBody->geometries[0]);
    auto* crown = dynamic_cast<BoxGeometry*>(palmBody->geometries[1]);
    ASSERT_TRUE(trunk && crown);
    EXPECT_EQ(trunk->radius, 4.0f);
    EXPECT_EQ(trunk->halfHeight, 30.0f);
    // A quaternion stores half the angle, so sin 45° in z and cos 45° in w, both about 0.707,
    // stand for a turn of 90° about z.
    EXPECT_NEAR(trunk->localPose.getRotation().z(), std::sin(glm::radians(45.0f)), 1e-6f);
    EXPECT_NEAR(trunk->localPose.getRotation().w(), std::cos(glm::radians(45.0f)), 1e-6f);
    EXPECT_EQ(trunk->localPose.getOrigin(), btVector3(0, 25, 0));
    EXPECT_EQ(crown->size, glm::vec3(50, 4, 50));
    EXPECT_EQ(crown->localPose.getOrigin(), btVector3(0, 60, 0));
    // A palm is sunk 4 units into the ground: at pixel (1, 1) it stands at (32, 46.2, 32).
    ExpectNear(Position(palm), {1 * 32.0f, kGround - 4.0f, 1 * 32.0f});
    EXPECT_TRUE(palmBody->isStatic);
    EXPECT_EQ(palmBody->density, 50.0f);
    EXPECT_EQ(palmBody->staticFriction, 0.5f);
    EXPECT_EQ(palmBody->restitution, 0.5f);

    Entity* rock = placed[1];
    EXPECT_EQ(Kinds(rock), (Kind{"RigidBody"}));
    // The model hangs on a child entity, so its scale applies to the picture and not to the entity
    // that carries the body.
    ASSERT_EQ(rock->children.size(), 1u);
    EXPECT_EQ(Kinds(rock->children[0]), (Kind{"Model"}));
    // The rock's scale is random, so it is read back from the child's matrix and the box is then
    // checked against it instead of against a fixed size.
    const float rockScale = rock->children[0]->transformation->localMatrix[0][0];
    auto* rockBox = dynamic_cast<BoxGeometry*>(Find<RigidBody>(rock)->geometries.at(0));
    ASSERT_TRUE(rockBox);
    EXPECT_FLOAT_EQ(rockBox->size.x, 3.0f * rockScale);

    Entity* wood = placed[2];
    EXPECT_EQ(Kinds(wood), (Kind{"RigidBody", "WoodInteraction"}));
    ASSERT_EQ(wood->children.size(), 1u);
    EXPECT_EQ(Kinds(wood->children[0]), (Kind{"Model"}));
    // The interaction has to point at the very model on the child entity, not merely at some wood
    // model.
    EXPECT_EQ(Find<WoodInteraction>(wood)->model, Find<Model>(wood->children[0]));
    EXPECT_EQ(Find<WoodInteraction>(wood)->player, handles.player);
    EXPECT_EQ(dynamic_cast<BoxGeometry*>(Find<RigidBody>(wood)->geometries.at(0))->size, glm::vec3(90, 4, 20));
    ExpectNear(Position(wood), {3 * 32.0f, kGround, 3 * 32.0f});

    Entity* place = placed[3];
    EXPECT_EQ(Kinds(place), (Kind{"Model", "CollectingPlaceBehaviour"}));
    EXPECT_EQ(Find<Model>(place)->alpha, 0.25f);
    EXPECT_EQ(Find<Model>(place)->resource, handles.models[SceneHandles::kArrow]);
    // The arrow floats 10 units above the ground, at about 60.2, and its matrix below carries a
    // scale of 10.
    ExpectNear(Position(place), {4 * 32.0f, kGround + 10.0f, 4 * 32.0f});
    EXPECT_NEAR(place->transformation->localMatrix[0][0], 10.0f, 1e-5f);

    Entity* flying = placed[4];
    EXPECT_EQ(Kinds(flying), (Kind{"HelicopterBehaviour", "SpotLight", "Camera"}));
    ASSERT_EQ(flying->children.size(), 2u);
    // The flying helicopter has two children, checked by position: the body with its rotors first,
    // then the entity that holds the search camera.
    Entity* body = flying->children[0];
    EXPECT_EQ(Kinds(body), (Kind{"Model"}));
    ASSERT_EQ(body->children.size(), 2u);
    // Each rotor takes two entities: the outer one holds the offset from the body and its child
    // holds the model.
    EXPECT_EQ(Kinds(body->children[0]->children.at(0)), (Kind{"Model"}));
    EXPECT_EQ(Kinds(body->children[1]->children.at(0)), (Kind{"Model"}));
    // Column 3 of a glm matrix is the translation, so these lines compare the offsets from the
    // parent.
    EXPECT_EQ(glm::vec3(body->children[0]->transformation->localMatrix[3]), glm::vec3(-2.5f, 9.67598f, 9.34674f));
    EXPECT_EQ(glm::vec3(body->children[1]->transformation->localMatrix[3]), glm::vec3(-0.1404f, 5.2074f, -34.8371f));
    EXPECT_EQ(glm::vec3(body->transformation->localMatrix[3]), glm::vec3(0, 12, 0));
    EXPECT_EQ(Kinds(flying->children[1]), (Kind{"Camera"}));
    auto* behaviour = Find<HelicopterBehaviour>(flying);
    EXPECT_FALSE(behaviour->landed);
    EXPECT_EQ(behaviour->index, 0);
    EXPECT_EQ(behaviour->searchCamera, Find<Camera>(flying->children[1]));
    EXPECT_FALSE(behaviour->searchCamera->active);
    EXPECT_EQ(behaviour->searchCamera->fov, 20.0f);
    EXPECT_EQ(behaviour->searchCamera->farPlane, 300.0f);
    // The behaviour holds the inner entity's transformation, the one with the model. Turning that
    // one leaves the offset on the outer entity untouched.
    EXPECT_EQ(behaviour->mainRotor, body->children[0]->children[0]->transformation);
    EXPECT_EQ(behaviour->sideRotor, body->children[1]->children[0]->transformation);
    auto* searchLight = Find<SpotLight>(flying);
    EXPECT_TRUE(searchLight->shadowCasting);
    EXPECT_EQ(searchLight->shadowMapSize, 1024);
    EXPECT_EQ(searchLight->cutOff, 19.0f);
    EXPECT_EQ(searchLight->outerCutOff, 20.0f);
    EXPECT_EQ(searchLight->quadratic, 0.00007f);
    // Find does not descend into children, so this is the camera on the helicopter itself and not
    // the search camera on its second child.
    EXPECT_EQ(searchLight->shadowCamera, Find<Camera>(flying));
    EXPECT_EQ(searchLight->shadowCamera->mode, Camera::Mode::kShadowMap);

    Entity* parked = placed[5];
    EXPECT_EQ(Kinds(parked), (Kind{"HelicopterBehaviour", "SpotLight", "Camera", "RigidBody"}));
    ASSERT_EQ(parked->children.size(), 1u);
    // Parked helicopters get -1 in place of a running number, and have no search camera.
    EXPECT_EQ(Find<HelicopterBehaviour>(parked)->index, -1);
    EXPECT_TRUE(Find<HelicopterBehaviour>(parked)->landed);
    EXPECT_EQ(Find<HelicopterBehaviour>(parked)->searchCamera, nullptr);
    EXPECT_EQ(glm::vec3(parked->children[0]->transformation->localMatrix[3]), glm::vec3(0, 0, -25));
    auto* parkedBox = dynamic_cast<BoxGeometry*>(Find<RigidBody>(parked)->geometries.at(0));
    ASSERT_TRUE(parkedBox);
    EXPECT_EQ(parkedBox->size, glm::vec3(20, 60, 60));
    // The box is shifted by the same 25 units along -z as the model's child entity, so the two
    // stay aligned.
    EXPECT_EQ(parkedBox->localPose.getOrigin(), btVector3(0, 0, -25));
    // Parked at a tilt; its fixed beam points along the tilted +z from where it stands.
    glm::mat4 tilt = glm::rotate(glm::mat4(1.0f), glm::radians(255.0f), glm::vec3(0, 1, 0));
    // glm::rotate multiplies on the right, so the last rotation written acts on a vector first.
    // Swapping these lines would give a different tilt.
    tilt = glm::rotate(tilt, glm::radians(-30.0f), glm::vec3(0, 0, 1));
    tilt = glm::rotate(tilt, glm::radians(-30.0f), glm::vec3(0, 1, 0));
    ExpectNear(Position(parked), {6 * 32.0f, kGround + 8.0f, 6 * 32.0f});
    // With w = 0 the tilt only turns the vector. The target is therefore one unit from the
    // helicopter, along its own +z.
    ExpectNear(Find<SpotLight>(parked)->shadowCamera->target, Position(parked) + glm::vec3(tilt * glm::vec4(0, 0, 1, 0)));
}

TEST_F(LevelLayout, APixelMapsToItsWorldSpotAndStandsOnTheDrawnTriangleThere) {
    // Object pixel (10, 20) of a 256² map is world (80, 160). The drawn mesh spaces the 256²
    // height samples 2048 / 255 apart, so that point lies in quad (9, 19) at (0.961, 0.922)
    // of it, in the triangle (9, 19), (10, 19), (10, 20) of the strip's split.
    TextureResource* heightMap = terrain->heightMap;
    // Sample hands out a pointer to const, but Image allocated the bytes as ordinary writable
    // memory, so the cast may be written through. The terrain already exists at this point, so
    // placement has to see the changed samples.
    auto setByte = [&](int a, int b, uint8_t value) { const_cast<uint8_t*>(heightMap->Sample(a, b))[0] = value; };
    setByte(9, 19, 0);
    setByte(10, 19, 100);
    setByte(10, 20, 200);
    setByte(9, 20, 50); // the other triangle's corner: must not count
    Place(Image(256, 256, {{{10, 20}, kWoodColour}}));
    ASSERT_EQ(Placed().size(), 1u);
    const float fu = 80.0f / 2048.0f * 255.0f - 9.0f, fv = 160.0f / 2048.0f * 255.0f - 19.0f;
    // Follows the triangle's edges: 0.961 × 100 along the first axis plus 0.922 × 100 along the
    // second gives about 188.3, or 94.5 units. Using the other triangle with its corner of 50
    // would give about 190.2, or 95.5 units, far outside the tolerance.
    const float bytes = 0.0f + fu * 100.0f + fv * (200.0f - 100.0f);
    ExpectNear(Position(Placed()[0]), {80.0f, bytes / 255.0f * 128.0f, 160.0f});
    // The nearest-sample height the layout used before would be 200 bytes: 100.4 units.
    EXPECT_LT(Position(Placed()[0]).y, 200.0f / 255.0f * 128.0f - 5.0f);
}

TEST_F(LevelLayout, UnknownColoursStopTheGame) {
    // None of these three is an object's colour. Each gets a map of its own, so one that is
    // wrongly accepted does not keep the others from being tried.
    for (ObjectColour colour : {ObjectColour{128, 0, 0}, ObjectColour{255, 128, 0}, ObjectColour{0, 0, 128}}) {
        try {
            Place(Image(16, 16, {{{3, 4}, colour}}));
            // Reached only when Place returned without a fatal error. The casts to int print the
            // channels as numbers, where a byte would be streamed as a character.
            ADD_FAILURE() << "colour " << int(colour.r) << "," << int(colour.g) << "," << int(colour.b);
        } catch (const FatalErrorThrown& error) {
            EXPECT_STREQ(error.what(), "Unknown object placed");
        }
    }
}

TEST_F(LevelLayout, TwoStartPixelsAddUpAndMoveTheSkyBoxTwice) {
    Place(Image(64, 64, {{{2, 3}, kStartColour}, {{10, 1}, kStartColour}}));
    // With a pixel step of 32 the two spots are (64, 70.2, 96) and (320, 70.2, 32). The player
    // ends at their sum, (384, 140.4, 128), and not at the later of the two.
    const glm::vec3 first(2 * 32.0f, kGround + 20.0f, 3 * 32.0f), second(10 * 32.0f, kGround + 20.0f, 1 * 32.0f);
    ExpectNear(Position(handles.playerEntity), first + second);
    glm::mat4 sky(1.0f);
    // Each start pixel applies the move and the scale on top of the previous ones. After two
    // rounds the scale is 280 × 280 = 78400 and the z offset is -250 - 280 × 250 = -70250, hence
    // the wide tolerance below.
    for (int i = 0; i < 2; ++i)
        sky = glm::scale(glm::translate(sky, {0, 0, -250}), glm::vec3(280.0f));
    const glm::mat4 actual = handles.skyboxModel->entity->transformation->localMatrix;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(actual[c][r], sky[c][r], 1e-2f);
}

TEST_F(LevelLayout, FlyingHelicoptersAreNumberedInScanOrderAndParkedOnesDoNotCount) {
    // The pixels are listed out of scan order on purpose: numbering by list order would give (5,
    // 1) index 0, while the scan meets (2, 9) first.
    Place(Image(16, 16,
                {{{5, 1}, kFlyingHelicopterColour},
                 {{5, 2}, kParkedHelicopterColour},
                 {{7, 0}, kFlyingHelicopterColour},
                 {{2, 9}, kFlyingHelicopterColour}}));
    std::vector<std::pair<float, int>> xAndIndex;
    for (Entity* e : Placed())
        xAndIndex.push_back({Position(e).x, Find<HelicopterBehaviour>(e)->index});
    const float step = 2048.0f / 16.0f;
    // The scan goes by the first coordinate and then the second: (2, 9), (5, 1), (5, 2), (7, 0).
    // The parked one at (5, 2) shows -1 and (7, 0) still gets 2. The positions are multiples of
    // 128, which floats hold exactly.
    EXPECT_EQ(xAndIndex, (std::vector<std::pair<float, int>>{{2 * step, 0}, {5 * step, 1}, {5 * step, -1}, {7 * step, 2}}));
}

TEST_F(LevelLayout, TheSameMapGivesTheSamePalmsAndRocksOnEveryRun) {
    auto layout = [this]() {
        // Both runs have to start from the same seed. Without this the second run would carry on
        // in the random sequence where the first stopped.
        engine.random.Seed(1);
        // The second run adds its objects beside those of the first, so each run reads only from
        // its own starting index.
        const size_t before = engine.rootEntity->children.size();
        Place(Image(32, 32, {{{1, 1}, kPalmColour}, {{1, 5}, kRockColour}, {{3, 2}, kPalmColour}, {{9, 9}, kPalmColour},
                             {{4, 4}, kRockColour}, {{7, 1}, kPalmColour}}));
        std::vector<float> signature;
        for (size_t i = before; i < engine.rootEntity->children.size(); ++i) {
            Entity* e = engine.rootEntity->children[i];
            const glm::mat4& m = e->transformation->localMatrix;
            // These two matrix entries change with the object's turn about y, so together they
            // stand for its random heading.
            signature.push_back(m[0][0]);
            signature.push_back(m[2][0]);
            // Palms carry a model themselves and add which of the two was picked. Rocks have
            // theirs on a child and add its scale below. Either way an object gives three numbers.
            if (Model* model = Find<Model>(e))
                signature.push_back(model->resource == handles.models[SceneHandles::kPalm] ? 1.0f : 2.0f);
            if (!e->children.empty())
                signature.push_back(e->children[0]->transformation->localMatrix[0][0]); // rock scale
        }
        return signature;
    };
    const std::vector<float> first = layout();
    EXPECT_EQ(layout(), first);
    // Guards against two empty lists passing as equal: four palms and two rocks with three numbers
    // each make 18.
    EXPECT_EQ(first.size(), 4u * 3 + 2u * 3);
}

TEST_F(LevelLayout, AnObjectMapWithoutColourChannelsIsRefusedNamingTheFile) {
    auto* grey = new TextureResource("textures/objectmap.png", false);
    // An indexed surface has one byte per pixel, an index into a palette, so there are no red,
    // green and blue bytes to read an object's colour from.
    grey->surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 8, SDL_PIXELFORMAT_INDEX8);
    try {
        Place(grey);
        ADD_FAILURE() << "expected a fatal error";
    } catch (const FatalErrorThrown& error) {
        // Only the file's name is required in the message, so its wording may change freely.
        EXPECT_NE(std::string(error.what()).find("textures/objectmap.png"), std::string::npos) << error.what();
    }
}

TEST(FixedScene, TheWaterPicturesTakeTheSettingsFractionOfTheWindowAndKeepTheViewsLens) {
    using Detail = Engine::PlayerSettings::WaterDetail;
    struct Case {
        float resolution;
        Detail detail;
        int width, height;
    };
    // The fast path (the default) halves the fraction again.
    for (const Case c : {Case{1.0f, Detail::kFull, 640, 480}, Case{0.5f, Detail::kFull, 320, 240},
                         Case{0.3f, Detail::kFull, 192, 144}, Case{1.0f, Detail::kFast, 320, 240},
                         Case{0.3f, Detail::kFast, 96, 72}}) {
        GameEngine engine{640, 480, false, "water pictures"};
        // All three settings must be in place before BuildScene, which creates the cameras whose
        // sizes and lens are checked.
        engine.settings.fieldOfView = 90.0f;
        engine.settings.waterResolution = c.resolution;
        engine.settings.waterDetail = c.detail;
        const SceneHandles handles = BuildScene(&engine, 1.0f);
        Camera* main = engine.playerCamera;
        int waterCameras = 0;
        for (Entity* child : handles.playerEntity->children)
            for (Component* component : child->components)
                if (auto* camera = dynamic_cast<Camera*>(component); camera && camera->enableClipping) {
                    ++waterCameras;
                    EXPECT_EQ(camera->width, c.width) << c.resolution;
                    EXPECT_EQ(camera->height, c.height) << c.resolution;
                    // The same lens as the main view: the sea looks the picture up by screen position.
                    EXPECT_FLOAT_EQ(camera->aspect, main->aspect) << c.resolution;
                    EXPECT_FLOAT_EQ(camera->fov, main->fov);
                    EXPECT_FLOAT_EQ(camera->fov, 90.0f);
                }
        // Without this count the checks in the loop would pass unnoticed if no clipping camera
        // were found.
        EXPECT_EQ(waterCameras, 2);
        EXPECT_EQ(main->width, 640);
        // This test has no fixture to clean up after it, so each round releases its resources
        // itself while its engine is still alive.
        BaseResource::ReleaseAll();
    }
}
