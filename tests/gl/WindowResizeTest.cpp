// The window resized by the window system, with a real GL context: the fixed scene with the sea,
// the sky and the HUD over an invisible floor in the middle of the sea. After a resize the
// main view, both water pictures, the HUD and the screens follow the new size in the very next
// frame; a 1 × 1 window and a minimised one cause no GL error and the game goes on after.

#include "GlTestSupport.h"
#include "StdoutCapture.h"
#include "SdlEvents.h"
#include "TerrainTestFiles.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <sstream>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Entity.h"
#include "engine/FixedScene.h"
#include "engine/Pass.h"
#include "engine/Transformation.h"
#include "engine/WindowControl.h"
#include "game/GameRules.h"
#include "game/Hud.h"
#include "game/HudLayout.h"
#include "game/Player.h"
#include "physics/BoxGeometry.h"
#include "physics/CameraMovement.h"
#include "physics/RigidBody.h"
#include "render/Camera.h"
#include "render/Model.h"
#include "render/WaterSurface.h"

using namespace GlTest;
using namespace Game::HudLayout;
namespace fs = std::filesystem;

namespace {

class WindowResize : public EngineTest {
protected:
    TemporaryWorkDir* dir = nullptr;
    Engine::SceneHandles handles;
    Game::Hud* hud = nullptr;
    Game::CameraMovement* movement = nullptr;
    Engine::WaterSurface* sea = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        dir = new TemporaryWorkDir();
        dir->CopyGameData();
        handles = Engine::BuildScene(engine, 1.0f);
        hud = new Game::Hud(handles.player);
        engine->rootEntity->CreateChild()->AddComponent(hud);
        hud->CreatePanels();
        for (Engine::Component* component : handles.playerEntity->components)
            if (auto* found = dynamic_cast<Game::CameraMovement*>(component))
                movement = found;
        for (Engine::Entity* child : engine->rootEntity->children)
            for (Engine::Component* component : child->components)
                if (auto* found = dynamic_cast<Engine::WaterSurface*>(component))
                    sea = found;

        // The player stands on an invisible floor 40 above the middle of the sea and looks
        // a little down: sky above, sea below, the horizon across the whole view.
        Engine::Entity* floor = engine->rootEntity->CreateChild();
        floor->transformation->Translate({1024.0f, 39.0f, 1024.0f});
        auto* floorBody = new Engine::RigidBody();
        floorBody->isStatic = true;
        floorBody->geometries.push_back(new Engine::BoxGeometry({6000.0f, 2.0f, 6000.0f}));
        floor->AddComponent(floorBody);
        handles.playerEntity->transformation->Translate({1024.0f, 48.0f, 1024.0f});
        StartScene();
        Frames(30);
        Look(-10.0f);
    }
    void TearDown() override {
        EngineTest::TearDown();
        delete dir;
    }

    void Look(float pitch) {
        for (Engine::Operation* operation : engine->logicPass->operations)
            if (auto* look = dynamic_cast<Game::CameraMovementOperation*>(operation))
                look->pitch = pitch;
    }

    Engine::Camera* Main() const { return engine->playerCamera; }
    Engine::Camera* Reflection() const { return movement->reflectionCamera; }
    Engine::Camera* Refraction() const { return movement->refractionCamera; }

    // Has the window system resize the window, and runs frames without game time until the
    // engine saw the new size: the frame that saw it is the last one run.
    bool ResizeWindow(int w, int h) {
        SDL_SetWindowSize(engine->window, w, h);
        // Mesa's software driver sizes the window's buffers at the first GL call after a swap.
        // In the game that is the next frame's drawing, after the resize; here a read-back of
        // the last frame may have come between the swap and the resize. Swap once more, so
        // the frame that sees the new size draws into buffers of that size, as in the game.
        SDL_GL_SwapWindow(engine->window);
        for (int frame = 0; frame < 200 && (engine->width != w || engine->height != h); ++frame)
            Frame(0);
        return engine->width == w && engine->height == h;
    }

    static glm::ivec2 TextureSize(GLuint texture) {
        GLint w = 0, h = 0;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        glBindTexture(GL_TEXTURE_2D, 0);
        return {w, h};
    }

    static glm::vec3 Place(const Engine::Model* panel) { return panel->entity->transformation->WorldPosition(); }
};

// Brightness of one pixel, y counted from the top.
double Bright(const std::vector<uint8_t>& rgba, int w, int h, int x, int y) {
    return Brightness(rgba, w, h, x, y, 0);
}

} // namespace

TEST_F(WindowResize, EveryPartOfTheViewTakesTheNewSizeInTheNextFrame) {
    // Wider, taller, and back to the start's size; the fast water path keeps half the size.
    for (const glm::ivec2 size : {glm::ivec2(640, 360), glm::ivec2(300, 500), glm::ivec2(320, 240)}) {
        const int w = size.x, h = size.y;
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        ASSERT_TRUE(ResizeWindow(w, h));

        EXPECT_EQ(Main()->width, w);
        EXPECT_EQ(Main()->height, h);
        EXPECT_FLOAT_EQ(Main()->aspect, static_cast<float>(w) / static_cast<float>(h));
        // The HUD's projection puts the window's bottom-right pixel corner at clip (1, −1).
        const glm::vec4 corner = Main()->hudProjection * glm::vec4(w, h, 0.0f, 1.0f);
        EXPECT_NEAR(corner.x, 1.0f, 1e-5f);
        EXPECT_NEAR(corner.y, -1.0f, 1e-5f);
        for (Engine::Camera* water : {Reflection(), Refraction()}) {
            const glm::ivec2 half(static_cast<int>(std::lround(w * 0.5)), static_cast<int>(std::lround(h * 0.5)));
            EXPECT_EQ(glm::ivec2(water->width, water->height), half);
            EXPECT_EQ(TextureSize(water->texture), half);
            EXPECT_FLOAT_EQ(water->aspect, Main()->aspect); // the lens is the window's
        }
        EXPECT_EQ(TextureSize(Refraction()->depthTexture), TextureSize(Refraction()->texture));

        // The HUD at the new corners, the paused screen in the new middle, the intro at the
        // new bottom centre.
        // Too narrow for both panels side by side at their size, the whole HUD shrinks evenly:
        // the meter's right edge keeps the margin, the logs' left edge too, and they do not meet.
        const float hudScale = std::min(1.0f, w / float(kNarrowestFullSize));
        const glm::mat4& meter = hud->bloodFrame->entity->transformation->worldMatrix;
        EXPECT_NEAR(meter[3].x + hudScale * kBloodWidth / 2.0f, w - hudScale * kMargin, 1e-3f);
        EXPECT_NEAR(meter[3].y, hudScale * (kMargin + kBloodHeight / 2.0f), 1e-3f);
        EXPECT_FLOAT_EQ(meter[0][0], hudScale);
        EXPECT_FLOAT_EQ(meter[1][1], hudScale);
        const glm::mat4& logs = hud->logPanels[0]->entity->transformation->worldMatrix;
        EXPECT_NEAR(logs[3].x - hudScale * kLogsWidth / 2.0f, hudScale * kMargin, 1e-3f);
        EXPECT_LT(logs[3].x + hudScale * kLogsWidth / 2.0f, meter[3].x - hudScale * kBloodWidth / 2.0f);
        EXPECT_EQ(Place(hud->pausedScreen), glm::vec3(w / 2, h / 2, 0));
        // A screen larger than the window is scaled down evenly until it fits, its offset
        // from the bottom edge with it.
        ASSERT_NE(handles.player->introEntity, nullptr);
        const float introFit = std::min({1.0f, w / 1120.0f, h / 360.0f}); // the intro image's size
        const glm::mat4& intro = handles.player->introEntity->transformation->worldMatrix;
        EXPECT_NEAR(glm::distance(glm::vec3(intro[3]),
                                  glm::vec3(w / 2, h - Game::PlayerRules::kIntroAboveBottom * introFit, 0)),
                    0.0f, 1e-3f);
        EXPECT_FLOAT_EQ(intro[0][0], introFit);
        EXPECT_FLOAT_EQ(intro[1][1], introFit);
        const float pausedFit = std::min({1.0f, w / float(kPausedWidth), h / float(kPausedHeight)});
        EXPECT_FLOAT_EQ(hud->pausedScreen->entity->transformation->worldMatrix[0][0], pausedFit);
        EXPECT_FLOAT_EQ(hud->pausedScreen->entity->transformation->worldMatrix[1][1], pausedFit);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        // The frame that saw the size drew the whole window: nothing is left of the clear
        // colour along any edge, the sky lies along the top and the sea along the bottom.
        std::vector<uint8_t> window = ReadWindowPixels(w, h);
        int blank = 0;
        for (int x = 0; x < w; ++x)
            blank += (Bright(window, w, h, x, 0) < 3.0) + (Bright(window, w, h, x, h - 1) < 3.0);
        for (int y = 0; y < h; ++y)
            blank += (Bright(window, w, h, 0, y) < 3.0) + (Bright(window, w, h, w - 1, y) < 3.0);
        EXPECT_EQ(blank, 0);
        if (HasFailure())
            dir->SaveArtefact("resize-" + std::to_string(w) + "x" + std::to_string(h), window, w, h);
    }
}

TEST_F(WindowResize, TheSeaIsRightInTheFirstFrameAtANewSize) {
    // Two frames without game time at one size give the picture the sea settles to; after a
    // resize there and back, the first frame must already be that picture: the water pictures
    // made anew are drawn before the main view samples them.
    handles.player->DismissIntro();
    Frames(2, 0);
    const std::vector<uint8_t> settled = ReadWindowPixels(width, height);
    ASSERT_TRUE(ResizeWindow(480, 200));
    Frame(0);
    ASSERT_TRUE(ResizeWindow(width, height));
    const std::vector<uint8_t> first = ReadWindowPixels(width, height);
    int differing = 0;
    for (size_t i = 0; i < first.size(); ++i)
        differing += std::abs(first[i] - settled[i]) > 5;
    EXPECT_EQ(differing, 0);
    if (HasFailure()) {
        dir->SaveArtefact("resize-settled", settled, width, height);
        dir->SaveArtefact("resize-first", first, width, height);
    }
}

TEST_F(WindowResize, AWindowOfOnePixelDrawsWithoutErrorAndTheGameGoesOn) {
    ASSERT_TRUE(ResizeWindow(1, 1));
    EXPECT_EQ(Reflection()->width, 1); // never 0: half a pixel rounds up to a whole one
    EXPECT_EQ(Reflection()->height, 1);
    Frames(5);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    for (float value : {Main()->aspect, Main()->projection[0][0], Main()->nearHalfWidth})
        EXPECT_TRUE(std::isfinite(value));

    ASSERT_TRUE(ResizeWindow(400, 300));
    Frames(2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const std::vector<uint8_t> window = ReadWindowPixels(400, 300);
    EXPECT_GT(Bright(window, 400, 300, 399, 299), 3.0);
}

TEST_F(WindowResize, TheSameSizeAgainMakesNothingAnew) {
    const GLuint reflection = Reflection()->texture;
    std::string printed;
    {
        StdoutCapture out;
        // A size event that changes nothing (as a window system sends on a move).
        engine->HandleEvent(TestEvents::Window(SDL_WINDOWEVENT_SIZE_CHANGED));
        Frame(0);
        printed = out.Text();
    }
    EXPECT_EQ(printed, "");
    EXPECT_EQ(Reflection()->texture, reflection);
    EXPECT_TRUE(glIsTexture(reflection));
}

TEST_F(WindowResize, AMinimisedWindowDrawsNothingAndTheGameGoesOnWhenRestored) {
    engine->HandleEvent(TestEvents::Window(SDL_WINDOWEVENT_MINIMIZED));
    const float waves = sea->waveTime;
    const uint64_t gameTime = engine->gameTimeMs;
    Frames(3);
    // The game ran on (its time passed) but drew nothing: the sea's waves move only as the
    // main view draws it.
    EXPECT_EQ(engine->gameTimeMs, gameTime + 3 * 16);
    EXPECT_EQ(sea->waveTime, waves);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    engine->HandleEvent(TestEvents::Window(SDL_WINDOWEVENT_RESTORED));
    Frame();
    EXPECT_GT(sea->waveTime, waves);
    const std::vector<uint8_t> window = ReadWindowPixels(width, height);
    EXPECT_GT(Bright(window, width, height, width / 2, height - 1), 3.0);
}

TEST_F(WindowResize, APausedGameShowsItsPausedScreenInTheMiddleOfTheNewSize) {
    // While paused no game operation runs: the HUD must move with the resize itself.
    engine->SetPaused(true);
    Frame();
    ASSERT_TRUE(ResizeWindow(700, 300));
    EXPECT_EQ(Place(hud->pausedScreen), glm::vec3(350, 150, 0));
    EXPECT_EQ(Place(hud->bloodFrame), glm::vec3(700 - kMargin - kBloodWidth / 2, kMargin + kBloodHeight / 2, 0));
    ASSERT_TRUE(ResizeWindow(400, 300)); // narrower than the HUD at full size: all of it smaller
    EXPECT_LT(hud->bloodFrame->entity->transformation->worldMatrix[0][0], 1.0f);
    EXPECT_FLOAT_EQ(hud->pausedScreen->entity->transformation->worldMatrix[0][0], 400.0f / kPausedWidth);
    engine->SetPaused(false);
}
