// Culling must never change the picture: the default level, rendered from fixed viewpoints
// with time frozen, looks the same with every camera culling (terrain blocks, meshes, the
// sea's blocks, clipping planes, light frustums, the lamps chosen per draw) as with culling
// off. A control culls one visible block and one visible mesh on purpose and must differ.
// Needs the terrain cache that the end-to-end fixture paints into the run directory.

#include "PlayedLevel.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineConstants.h"
#include "engine/Entity.h"
#include "engine/FixedScene.h"
#include "engine/Pass.h"
#include "engine/Transformation.h"
#include "game/GameRules.h"
#include "game/LevelLayout.h"
#include "game/Player.h"
#include "physics/CameraMovement.h"
#include "physics/CharacterController.h"
#include "render/Camera.h"
#include "render/DepthPass.h"
#include "render/Model.h"
#include "render/RenderPass.h"
#include "render/ShaderTable.h"
#include "render/SpotLight.h"
#include "render/WaterSurface.h"
#include "resources/HeightMapResource.h"
#include "resources/ModelResource.h"
#include "resources/TerrainSetup.h"
#include "resources/TextureResource.h"

using namespace GlTest;
namespace fs = std::filesystem;

namespace {

constexpr double kTolerance = 0.01; // RMSE of the RGB channels, 0 … 1

double Rmse(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double sum = 0.0;
    size_t count = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (i % 4 == 3)
            continue; // alpha
        const double d = (static_cast<double>(a[i]) - b[i]) / 255.0;
        sum += d * d;
        ++count;
    }
    return std::sqrt(sum / static_cast<double>(count));
}

// Spread of the picture's brightness: a blank or one-colour picture would compare equal too.
double Spread(const std::vector<uint8_t>& rgba) {
    double sum = 0.0, squares = 0.0;
    const size_t pixels = rgba.size() / 4;
    for (size_t p = 0; p < pixels; ++p) {
        const double v = (rgba[4 * p] + rgba[4 * p + 1] + rgba[4 * p + 2]) / (3.0 * 255.0);
        sum += v;
        squares += v * v;
    }
    const double mean = sum / static_cast<double>(pixels);
    return std::sqrt(std::max(squares / static_cast<double>(pixels) - mean * mean, 0.0));
}

struct Viewpoint {
    std::string name;
    glm::vec3 eye;
    glm::vec3 lookAt;
};

class LevelCulling : public PlayedLevel {
protected:
    LevelCulling() {
        width = 400;
        height = 225;
    }

    glm::vec3 Ground(float x, float z, float above) const {
        return glm::vec3(x, static_cast<float>(terrain->GetHeightAt(static_cast<int>(x), static_cast<int>(z))) + above, z);
    }

    // The view from `view`, with every camera culling or none.
    std::vector<uint8_t> Render(const Viewpoint& view, bool culling) {
        engine->debug.frustumCulling = culling;
        return Look(view.eye, view.lookAt);
    }

    Engine::Model* ModelOfResource(const Engine::RenderableResource* resource) const {
        for (Engine::Entity* child : engine->rootEntity->children)
            for (Engine::Component* component : child->components)
                if (auto* model = dynamic_cast<Engine::Model*>(component); model && model->resource == resource)
                    return model;
        return nullptr;
    }

    Engine::SpotLight* HighestSearchLight() const {
        Engine::SpotLight* search = nullptr;
        for (Engine::SpotLight* light : engine->renderPass->spotLights)
            if (light->shadowCasting && (!search || light->Position().y > search->Position().y))
                search = light;
        return search;
    }

    // The viewpoints above, and one 120 units over the start looking across the island: most of
    // what it shows is far away.
    std::vector<Viewpoint> ViewpointsAndTheIslandFromAbove() {
        std::vector<Viewpoint> views = Viewpoints();
        const glm::vec3 start = movement->entity->transformation->WorldPosition();
        views.push_back({"over the island", start + glm::vec3(0.0f, 120.0f, 0.0f), Ground(1024.0f, 1024.0f, 0.0f)});
        return views;
    }

    std::vector<Viewpoint> Viewpoints() {
        std::vector<Viewpoint> views;
        const glm::vec3 start = movement->entity->transformation->WorldPosition();
        // The first view of a game: the player's start, looking along +x over the sea.
        views.push_back({"start", start, start + glm::vec3(100.0f, 0.0f, 0.0f)});
        views.push_back({"sea", start, start + glm::vec3(100.0f, -60.0f, 20.0f)});
        Engine::Model* palm = ModelOfResource(handles.models[Engine::SceneHandles::kPalm]);
        if (palm) {
            const glm::vec3 base = palm->entity->transformation->WorldPosition();
            const glm::vec3 eye = Ground(base.x - 45.0f, base.z - 45.0f, 18.0f);
            views.push_back({"palms", eye, base + glm::vec3(0.0f, 15.0f, 0.0f)});
        }
        // From afar, above the ground, looking down at the highest helicopter's pool of light:
        // a small part of the view.
        const Engine::SpotLight* search = HighestSearchLight();
        EXPECT_NE(search, nullptr);
        if (!search)
            return views;
        const glm::vec3 pool = search->shadowCamera->target;
        views.push_back({"search light", Ground(pool.x - 150.0f, pool.z - 110.0f, 60.0f), pool});
        return views;
    }
};

} // namespace

TEST_F(LevelCulling, EveryViewpointLooksTheSameWithAndWithoutCulling) {
    const std::vector<Viewpoint> views = Viewpoints();
    ASSERT_EQ(views.size(), 4u) << "the level has no palm or no search light";
    for (const Viewpoint& view : views) {
        SCOPED_TRACE(view.name);
        const std::vector<uint8_t> culled = Render(view, true);
        const std::vector<uint8_t> whole = Render(view, false);
        const double rmse = Rmse(culled, whole);
        std::cout << view.name << ": RMSE " << rmse << std::endl;
        EXPECT_LT(rmse, kTolerance);
        EXPECT_GT(Spread(whole), 0.02) << "the view shows almost nothing";
        if (rmse >= kTolerance || HasFailure()) {
            dir->SaveArtefact("culling-" + view.name + "-on", culled, width, height);
            dir->SaveArtefact("culling-" + view.name + "-off", whole, width, height);
        }
    }
}

// The comparison above would catch a culling fault: hiding one block of ground in front of
// the player, the palm in view, or the search light's pool changes the picture by more than
// the tolerance.
TEST_F(LevelCulling, CullingAVisibleBlockOrMeshChangesThePicture) {
    const std::vector<Viewpoint> views = Viewpoints();
    const Viewpoint& start = views[0];
    Engine::Model* ground = ModelOfResource(terrain);
    ASSERT_NE(ground, nullptr);
    ASSERT_FALSE(ground->blockWorldBoxes[0].empty());
    const std::vector<uint8_t> whole = Render(start, false);

    // The block the player stands on reaches far in front of the eye.
    const Engine::BoundingBox far{glm::vec3(-1e6f), glm::vec3(1.0f)};
    for (Engine::BoundingBox& box : ground->blockWorldBoxes[0]) {
        if (start.eye.x >= box.corner.x && start.eye.x <= box.corner.x + box.size.x && start.eye.z >= box.corner.z &&
            start.eye.z <= box.corner.z + box.size.z) {
            const Engine::BoundingBox kept = box;
            box = far;
            EXPECT_GT(Rmse(Render(start, true), whole), kTolerance) << "a missing block went unnoticed";
            box = kept;
        }
    }

    Engine::Model* palm = ModelOfResource(handles.models[Engine::SceneHandles::kPalm]);
    ASSERT_NE(palm, nullptr);
    const Viewpoint& palms = views[2];
    const std::vector<uint8_t> withPalm = Render(palms, false);
    for (Engine::BoundingBox& box : palm->worldBoxes)
        box = far;
    EXPECT_GT(Rmse(Render(palms, true), withPalm), kTolerance) << "a missing palm went unnoticed";
    palm->OnTransformationChanged();

    // The search light's view shows its pool: without its light the picture changes too.
    const Viewpoint& pool = views[3];
    const std::vector<uint8_t> lit = Render(pool, true);
    Engine::SpotLight* search = HighestSearchLight();
    const glm::vec3 diffuse = search->diffuse;
    search->SetDiffuse(glm::vec3(0.0f));
    EXPECT_GT(Rmse(Render(pool, true), lit), kTolerance) << "a missing search light went unnoticed";
    search->SetDiffuse(diffuse);
}

namespace {
// Where in `a` and `b` (same size, RGBA) the pixels differ at all.
std::vector<bool> Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    std::vector<bool> mask(a.size() / 4, false);
    for (size_t p = 0; p < mask.size(); ++p)
        for (size_t c = 0; c < 3; ++c)
            mask[p] = mask[p] || a[4 * p + c] != b[4 * p + c];
    return mask;
}

// RMSE of the RGB channels over the pixels where `mask` is `inside`; 0 for no such pixel.
double MaskedRmse(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const std::vector<bool>& mask,
                  bool inside) {
    double sum = 0.0;
    size_t count = 0;
    for (size_t p = 0; p < mask.size(); ++p) {
        if (mask[p] != inside)
            continue;
        for (size_t c = 0; c < 3; ++c) {
            const double d = (static_cast<double>(a[4 * p + c]) - b[4 * p + c]) / 255.0;
            sum += d * d;
        }
        count += 3;
    }
    return count == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(count));
}
} // namespace

// The water pictures' fast path (the default) draws them smaller, without tiny meshes and with
// lamps only on large draws. The sea shows them only wobbled and mixed, so the main view may
// change there, and only a little; everywhere else it must stay exactly the full path's.
TEST_F(LevelCulling, TheFastWaterPathChangesOnlyTheSeaAndOnlyALittle) {
    constexpr double kSeaTolerance = 0.03;
    Engine::Camera* waterCameras[] = {movement->reflectionCamera, movement->refractionCamera};
    ASSERT_NE(waterCameras[0], nullptr);
    ASSERT_NE(waterCameras[1], nullptr);
    auto useWaterDetail = [&](Engine::PlayerSettings::WaterDetail detail) {
        engine->settings.waterDetail = detail;
        for (Engine::Camera* camera : waterCameras)
            Engine::ApplyWaterDetail(*camera, engine->settings, width, height);
    };
    Engine::Entity* sea = nullptr;
    for (Engine::Entity* child : engine->rootEntity->children)
        for (Engine::Component* component : child->components)
            if (dynamic_cast<Engine::WaterSurface*>(component))
                sea = child;
    ASSERT_NE(sea, nullptr);

    std::vector<Viewpoint> views = Viewpoints();
    // High above the beach, looking out to sea: the sea fills most of the view.
    const glm::vec3 start = movement->entity->transformation->WorldPosition();
    views.push_back({"over the sea", start + glm::vec3(0.0f, 40.0f, 0.0f), start + glm::vec3(200.0f, -30.0f, 0.0f)});
    double largestSeaRmse = 0.0;
    for (const Viewpoint& view : views) {
        SCOPED_TRACE(view.name);
        useWaterDetail(Engine::PlayerSettings::WaterDetail::kFull);
        EXPECT_EQ(waterCameras[0]->width, width);
        const std::vector<uint8_t> full = Render(view, true);
        // The sea's pixels: those that change when the sea is sunk out of sight.
        sea->transformation->Translate({0.0f, -1000.0f, 0.0f});
        const std::vector<bool> seaPixels = Differing(full, Render(view, true));
        sea->transformation->Translate({0.0f, 1000.0f, 0.0f});

        useWaterDetail(Engine::PlayerSettings::WaterDetail::kFast);
        EXPECT_LT(waterCameras[0]->width, width);
        const std::vector<uint8_t> fast = Render(view, true);
        const double outside = MaskedRmse(fast, full, seaPixels, false);
        const double inside = MaskedRmse(fast, full, seaPixels, true);
        const size_t seaCount = static_cast<size_t>(std::count(seaPixels.begin(), seaPixels.end(), true));
        std::cout << view.name << ": sea " << seaCount << " pixels, RMSE inside " << inside << ", outside "
                  << outside << std::endl;
        EXPECT_EQ(outside, 0.0) << "the fast water path changed the picture away from the sea";
        EXPECT_LE(inside, kSeaTolerance);
        largestSeaRmse = std::max(largestSeaRmse, inside);
        if (HasFailure()) {
            dir->SaveArtefact("water-" + view.name + "-fast", fast, width, height);
            dir->SaveArtefact("water-" + view.name + "-full", full, width, height);
        }
        if (view.name == "over the sea") {
            EXPECT_GT(seaCount, full.size() / 4 / 4) << "the view over the sea shows little sea";
        }
    }
    // The two paths really differ: otherwise this test would compare a picture with itself.
    EXPECT_GT(largestSeaRmse, 0.0);
}

// Palms beyond the far-cut distance are drawn from their coarse cut (the default), which keeps
// the near model's outline: the picture changes, but only a little, at every viewpoint, and
// from high over the island, where most of what the view shows is far palms.
TEST_F(LevelCulling, FarPalmsFromTheirCoarseCutChangeThePictureOnlyALittle) {
    // The far cut's fronds have no leaflet notches and fewer facets: their edges move by a
    // pixel here and there (0.011–0.012 over the grove and the island, 0 where no palm is
    // beyond the cut), while the pictures look alike.
    constexpr double kTolerance = 0.02;
    // The level was built with the far cuts: each palm's entity holds its near model, drawn up
    // to the cut, and its far one, drawn from there.
    std::vector<std::pair<Engine::Model*, Engine::Model*>> palms;
    for (Engine::Entity* child : engine->rootEntity->children) {
        Engine::Model* nearModel = nullptr;
        Engine::Model* farModel = nullptr;
        for (Engine::Component* component : child->components)
            if (auto* model = dynamic_cast<Engine::Model*>(component)) {
                if (model->drawnUntil == Game::Level::kPalmFarCutDistance)
                    nearModel = model;
                if (model->drawnFrom == Game::Level::kPalmFarCutDistance)
                    farModel = model;
            }
        if (nearModel && farModel)
            palms.emplace_back(nearModel, farModel);
    }
    ASSERT_GT(palms.size(), 30u) << "the palms have no far cut";
    auto useFarCuts = [&](bool on) {
        for (auto& [nearModel, farModel] : palms) {
            nearModel->drawnUntil = on ? Game::Level::kPalmFarCutDistance : std::numeric_limits<float>::infinity();
            farModel->hidden = !on;
        }
    };

    const std::vector<Viewpoint> views = ViewpointsAndTheIslandFromAbove();
    double largest = 0.0;
    for (const Viewpoint& view : views) {
        SCOPED_TRACE(view.name);
        useFarCuts(false);
        const std::vector<uint8_t> full = Render(view, true);
        useFarCuts(true);
        const std::vector<uint8_t> fast = Render(view, true);
        const double rmse = Rmse(fast, full);
        std::cout << view.name << ": far cuts against near models everywhere, RMSE " << rmse << std::endl;
        EXPECT_LE(rmse, kTolerance);
        EXPECT_GT(Spread(full), 0.02) << "a blank picture";
        largest = std::max(largest, rmse);
        if (HasFailure()) {
            dir->SaveArtefact("palms-" + view.name + "-fast", fast, width, height);
            dir->SaveArtefact("palms-" + view.name + "-full", full, width, height);
        }
    }
    // The far cuts are really drawn somewhere: otherwise the test compared a picture with itself.
    EXPECT_GT(largest, 0.0);
}

// The island's blocks far from the player's eye are drawn from their far cut (the default):
// half the height map's resolution inside each block, its own along the block's border, so no
// crack opens. Far away and in the fog, the picture changes only a little.
TEST_F(LevelCulling, FarTerrainBlocksFromTheirCoarseCutChangeThePictureOnlyALittle) {
    constexpr double kTolerance = 0.01;
    using Detail = Engine::PlayerSettings::Detail;
    const std::vector<Viewpoint> views = ViewpointsAndTheIslandFromAbove();
    double largest = 0.0;
    for (const Viewpoint& view : views) {
        SCOPED_TRACE(view.name);
        engine->settings.terrainDetail = Detail::kFull;
        const std::vector<uint8_t> full = Render(view, true);
        engine->settings.terrainDetail = Detail::kFast;
        const std::vector<uint8_t> fast = Render(view, true);
        // Culling never changes which cut a block is drawn from.
        const std::vector<uint8_t> fastUnculled = Render(view, false);
        const double rmse = Rmse(fast, full);
        std::cout << view.name << ": far terrain cuts against the full terrain, RMSE " << rmse << std::endl;
        EXPECT_LE(rmse, kTolerance);
        EXPECT_LE(Rmse(fastUnculled, fast), 0.01) << "culling changed the far cuts' picture";
        largest = std::max(largest, rmse);
        if (HasFailure()) {
            dir->SaveArtefact("terrain-" + view.name + "-fast", fast, width, height);
            dir->SaveArtefact("terrain-" + view.name + "-full", full, width, height);
        }
    }
    EXPECT_GT(largest, 0.0) << "no far cut was drawn";
}

// A shadow map holds the island with the cuts its blocks were drawn from. When the player's eye
// moves so that a block in a light's cone changes its cut, the map is drawn again; with the full
// terrain everywhere, nothing the maps hold depends on the eye.
TEST_F(LevelCulling, AShadowMapIsDrawnAgainWhenABlockInItsConeChangesItsCut) {
    // Only the island throws shadows here: the palms' far cuts follow the eye too.
    for (Engine::Operation* operation : engine->depthPass->operations) {
        auto* model = static_cast<Engine::Model*>(operation->component);
        model->hidden = model->resource != terrain;
    }
    auto contents = [this] {
        std::vector<uint64_t> maps;
        for (Engine::SpotLight* light : engine->renderPass->spotLights)
            if (light->shadowCasting)
                maps.push_back(light->shadowCamera->shadowMapContents);
        return maps;
    };
    const glm::vec3 start = movement->entity->transformation->WorldPosition();
    const glm::vec3 middle = Ground(1024.0f, 1024.0f, 40.0f);
    using Detail = Engine::PlayerSettings::Detail;
    for (Detail detail : {Detail::kFull, Detail::kFast}) {
        SCOPED_TRACE(detail == Detail::kFast ? "far cuts" : "full terrain");
        engine->settings.terrainDetail = detail;
        Look(start, start + glm::vec3(100.0f, 0.0f, 0.0f));
        const std::vector<uint64_t> atStart = contents();
        ASSERT_FALSE(atStart.empty());
        Look(middle, middle + glm::vec3(100.0f, -20.0f, 0.0f));
        const std::vector<uint64_t> inTheMiddle = contents();
        if (detail == Detail::kFull)
            EXPECT_EQ(inTheMiddle, atStart) << "a map changed with the eye alone";
        else
            EXPECT_NE(inTheMiddle, atStart) << "no map was drawn again for its blocks' new cuts";
    }
}

// Where the island hides the whole sea, nothing looks at the water pictures: the water cameras
// then only clear them to the haze (the player's view counts the sea's pixels and the cameras
// read that a frame later), and draw them again as soon as the sea shows. With culling off
// they draw always.
TEST_F(LevelCulling, TheWaterPicturesRestWhileTheSeaIsOutOfSight) {
    Engine::Camera* reflection = movement->reflectionCamera;
    ASSERT_NE(reflection, nullptr);
    const glm::ivec2 size(reflection->width, reflection->height);
    auto picture = [&] { return ReadTextureRgb(reflection->texture, size.x, size.y); };
    // Whether every pixel of the picture is the haze.
    auto allHaze = [&](const std::vector<uint8_t>& rgb) {
        for (size_t i = 0; i < rgb.size(); ++i)
            if (std::abs(rgb[i] - std::lround(Engine::ShaderLook::kHorizon[i % 3] * 255.0f)) > 1)
                return false;
        return true;
    };
    const glm::vec3 start = movement->entity->transformation->WorldPosition();
    const Viewpoint overSea{"over the sea", start + glm::vec3(0.0f, 40.0f, 0.0f), start + glm::vec3(200.0f, -30.0f, 0.0f)};
    // Inland, looking down at the ground at the feet: no sea in sight.
    Engine::Model* palm = ModelOfResource(handles.models[Engine::SceneHandles::kPalm]);
    ASSERT_NE(palm, nullptr);
    const glm::vec3 base = palm->entity->transformation->WorldPosition();
    const Viewpoint ground{"ground", Ground(base.x - 20.0f, base.z - 20.0f, 5.0f), Ground(base.x - 19.0f, base.z - 18.0f, 0.0f)};

    Render(overSea, true);
    EXPECT_TRUE(engine->renderPass->sea.shownLastFrame);
    EXPECT_FALSE(allHaze(picture())) << "the sea's mirror picture is drawn while the sea shows";

    const std::vector<uint8_t> restingView = Render(ground, true);
    EXPECT_FALSE(engine->renderPass->sea.shownLastFrame);
    EXPECT_TRUE(allHaze(picture())) << "the mirror picture was drawn with the sea out of sight";
    // Nothing of it shows: the view is the one culling off draws with its pictures drawn.
    const std::vector<uint8_t> drawnView = Render(ground, false);
    EXPECT_FALSE(allHaze(picture())) << "culling off draws the water pictures always";
    EXPECT_EQ(Rmse(restingView, drawnView), 0.0);

    Render(overSea, true);
    EXPECT_TRUE(engine->renderPass->sea.shownLastFrame);
    EXPECT_FALSE(allHaze(picture())) << "the mirror picture is drawn again once the sea shows";
}
