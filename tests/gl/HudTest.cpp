// The HUD in a real engine: the fixed scene with the generated HUD images, drawn by the main
// camera. The logs panel shows the delivered count, the blood meter's fill follows the blood
// level and the threshold mark stays put, and the paused screen covers the view only while paused.

#include "GlTestSupport.h"
#include "TerrainTestFiles.h"

#include <SDL_image.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/EngineConstants.h"
#include "engine/Entity.h"
#include "config/PlayerSettings.h"
#include "engine/FixedScene.h"
#include "engine/Transformation.h"
#include "game/GameRules.h"
#include "game/Hud.h"
#include "game/HudLayout.h"
#include "game/Player.h"
#include "render/Camera.h"
#include "render/Model.h"

using namespace GlTest;
using namespace Game::HudLayout;
namespace fs = std::filesystem;

namespace {

struct Pixel {
    int r, g, b;
};

class Hud : public EngineTest {
protected:
    TemporaryWorkDir* dir = nullptr;
    Engine::SceneHandles handles;
    Game::Hud* hud = nullptr;

    Hud() {
        width = 800;
        height = 600;
    }

    void SetUp() override {
        EngineTest::SetUp();
        dir = new TemporaryWorkDir();
        dir->CopyGameData();
        ChooseSettings(engine->settings);
        handles = Engine::BuildScene(engine, 1.0f);
        hud = new Game::Hud(handles.player);
        engine->rootEntity->CreateChild()->AddComponent(hud);
        hud->CreatePanels();
        StartScene();
        // No intro: it would cover the bottom of the view, and the HUD lies at the top.
        handles.player->introActive = false;
        handles.player->introShown = true;
    }
    void TearDown() override {
        EngineTest::TearDown();
        delete dir;
    }

    // The player's settings the scene is built with.
    virtual void ChooseSettings(Engine::PlayerSettings&) {}

    void ExpectTheBloodMeterFillsToTheLevelAndMarksTheLosingThreshold();

    // Window pixel at (x, y), y counted from the top.
    static Pixel At(const std::vector<uint8_t>& rgba, int w, int h, int x, int y) {
        const uint8_t* p = &rgba[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
        return {p[0], p[1], p[2]};
    }

    // Root mean square difference (0 … 1) between an image file and the window's pixels where
    // its top left corner lies at (left, top).
    double Difference(const std::vector<uint8_t>& window, const std::string& image, int left, int top) {
        SDL_Surface* loaded = IMG_Load(image.c_str());
        EXPECT_NE(loaded, nullptr) << image << ": " << IMG_GetError();
        if (!loaded)
            return 1.0;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        double sum = 0.0;
        for (int y = 0; y < rgba->h; ++y) {
            for (int x = 0; x < rgba->w; ++x) {
                const uint8_t* expected = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + 4 * x;
                const Pixel seen = At(window, width, height, left + x, top + y);
                for (int d : {seen.r - expected[0], seen.g - expected[1], seen.b - expected[2]})
                    sum += (d / 255.0) * (d / 255.0);
            }
        }
        const double rmse = std::sqrt(sum / (3.0 * rgba->w * rgba->h));
        SDL_FreeSurface(rgba);
        return rmse;
    }

    std::string LogsImage(int count) const { return kLogsPrefix + std::to_string(count) + kLogsSuffix; }
};

bool IsRed(const Pixel& p) { return p.r > 90 && p.r > 2 * p.g && p.r > 2 * p.b; }

} // namespace

TEST_F(Hud, TheLogsPanelShowsTheDeliveredCount) {
    for (int delivered : {0, 3, 5}) {
        handles.player->woodDelivered = delivered;
        Frames(2);
        const std::vector<uint8_t> window = ReadWindowPixels(width, height);
        EXPECT_LT(Difference(window, LogsImage(delivered), kMargin, kMargin), 0.02) << delivered << " logs";
        const int other = delivered == 0 ? 1 : 0;
        EXPECT_GT(Difference(window, LogsImage(other), kMargin, kMargin), 0.05)
            << delivered << " logs look like " << other;
        if (HasFailure())
            dir->SaveArtefact("hud-logs-" + std::to_string(delivered), window, width, height);
    }
}

void Hud::ExpectTheBloodMeterFillsToTheLevelAndMarksTheLosingThreshold() {
    const int frameLeft = width - kMargin - kBloodWidth;
    const int trackLeft = frameLeft + kTrackLeft, trackY = kMargin + kTrackTop + kTrackHeight / 2;
    const int markX = static_cast<int>(std::lround(trackLeft + Game::PlayerRules::kLossBlood / kTrackFullBlood * kTrackWidth));
    struct Case {
        double blood;
        double filled; // fraction of the track
    };
    for (const Case& c : {Case{0.0, 0.0}, Case{0.1, 0.4}, Case{0.15, 0.6}, Case{0.5, 1.0}}) {
        handles.player->bloodLevel = c.blood;
        // The player's own operation lets the level decay a little each frame: one short frame.
        Frame(1);
        const std::vector<uint8_t> window = ReadWindowPixels(width, height);
        const int end = trackLeft + static_cast<int>(c.filled * kTrackWidth);
        if (c.filled > 0.0) {
            EXPECT_TRUE(IsRed(At(window, width, height, end - 4, trackY))) << "blood " << c.blood;
        }
        if (c.filled < 1.0) {
            EXPECT_FALSE(IsRed(At(window, width, height, end + 4, trackY))) << "blood " << c.blood;
        }
        // The mark: bright, over the fill or over the empty track alike.
        const Pixel mark = At(window, width, height, markX, trackY);
        EXPECT_GT(mark.r + mark.g + mark.b, 600) << "blood " << c.blood;
        if (HasFailure()) {
            dir->SaveArtefact("hud-blood", window, width, height);
            return;
        }
    }
}

TEST_F(Hud, TheBloodMeterFillsToTheLevelAndMarksTheLosingThreshold) {
    ExpectTheBloodMeterFillsToTheLevelAndMarksTheLosingThreshold();
}

namespace {
// The player's view drawn at half the window's size and scaled up (render_scale = 0.5).
class HudOverAHalfSizeView : public Hud {
protected:
    void ChooseSettings(Engine::PlayerSettings& settings) override { settings.renderScale = 0.5f; }
};
} // namespace

// The panels keep the window's corners and pixels, not the smaller view's.
TEST_F(HudOverAHalfSizeView, TheBloodMeterStaysInTheWindowsCornerAtItsPixels) {
    ASSERT_EQ(engine->playerCamera->width, width / 2);
    ExpectTheBloodMeterFillsToTheLevelAndMarksTheLosingThreshold();
}

TEST_F(Hud, ThePausedScreenCoversTheCentreOnlyWhilePausedAndAboveNewerScreens) {
    const int left = width / 2 - kPausedWidth / 2, top = height / 2 - kPausedHeight / 2;
    Frames(2);
    EXPECT_GT(Difference(ReadWindowPixels(width, height), kPausedScreen, left, top), 0.05);

    // The win screen is made while playing, after the paused screen: still the paused screen
    // lies on top of it.
    handles.player->woodDelivered = 6;
    Frames(3);
    ASSERT_TRUE(handles.player->wonScreenShown);
    engine->SetPaused(true);
    Frame();
    std::vector<uint8_t> window = ReadWindowPixels(width, height);
    EXPECT_LT(Difference(window, kPausedScreen, left, top), 0.02);
    // The HUD stays visible around it.
    EXPECT_LT(Difference(window, LogsImage(6), kMargin, kMargin), 0.02);
    if (HasFailure())
        dir->SaveArtefact("hud-paused", window, width, height);

    engine->SetPaused(false);
    Frame();
    window = ReadWindowPixels(width, height);
    EXPECT_GT(Difference(window, kPausedScreen, left, top), 0.05);
}

TEST_F(Hud, EveryPanelIsLaidOutBeforeTheFirstFrame) {
    // A game paused before it ran a frame still shows its paused screen in the middle.
    EXPECT_EQ(hud->pausedScreen->entity->transformation->WorldPosition(), glm::vec3(width / 2, height / 2, 0));
    for (int count = 0; count <= Game::PlayerRules::kLogsToWin; ++count)
        EXPECT_EQ(hud->logPanels[static_cast<size_t>(count)]->hidden, count != 0) << count;
    EXPECT_TRUE(hud->bloodFill->hidden);
    EXPECT_EQ(hud->bloodFrame->entity->transformation->WorldPosition(),
              glm::vec3(width - kMargin - kBloodWidth / 2, kMargin + kBloodHeight / 2, 0));
}
