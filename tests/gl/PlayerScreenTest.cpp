// The player's screens and blood tint with a real GL context: the intro appears at the bottom
// centre in the frame after the player operation made it, moves away when dismissed, the blood
// level tints the scene red, the lost screen is added over the picture (the intro too), the win
// screen covers the centre.

#include "GlTestSupport.h"
#include "SceneBuilders.h"
#include "TerrainTestFiles.h"

#include "engine/Entity.h"
#include "game/Player.h"
#include "game/WinTimes.h"
#include "physics/CameraMovement.h"
#include "render/RenderPass.h"

using namespace GlTest;

namespace {

class Player : public EngineTest {
protected:
    TemporaryWorkDir* dir = nullptr;
    Game::Player* player = nullptr;
    Game::CameraMovement detachedMovement; // fills the wire-up slot; movement is not under test here

    void SetUp() override {
        width = 320;
        height = 240;
        EngineTest::SetUp();
        dir = new TemporaryWorkDir();
        WriteImage("textures/intro1.png", 120, 40, 3, [](int, int) { return glm::u8vec4(0, 255, 0, 255); });
        WriteImage("textures/win.png", 100, 60, 3, [](int, int) { return glm::u8vec4(255, 255, 255, 255); });
        // The win's times, one image a character, laid out beside the small win screen here.
        for (char c : std::string("0123456789:."))
            WriteImage(Game::TimeGlyphFile(c), 24, 40, 3, [](int, int) { return glm::u8vec4(0, 0, 0, 255); });
        // The lost screen is drawn additively: its own alpha decides how much red it adds.
        WriteImage("textures/lost.png", 320, 240, 4, [](int, int) { return glm::u8vec4(255, 0, 0, 160); });

        AddSun(engine, 2.0f);
        AddModel(engine,
                 new GeneratedResource(
                     {HorizontalQuad(glm::vec3(0.0f), glm::vec2(400.0f), SolidTexture(150, 150, 150))}),
                 glm::vec3(0.0f), false);
        AddMainCamera(engine, glm::vec3(0.0f, 80.0f, 90.0f), glm::vec3(0.0f));
        player = new Game::Player();
        player->cameraMovement = &detachedMovement;
        engine->rootEntity->CreateChild()->AddComponent(player);
        StartScene();
    }
    void TearDown() override {
        EngineTest::TearDown();
        delete dir;
    }

    glm::vec3 PixelAt(const std::vector<uint8_t>& rgba, int x, int yFromTop) {
        const uint8_t* p = &rgba[(static_cast<size_t>(height - 1 - yFromTop) * width + x) * 4];
        return glm::vec3(p[0], p[1], p[2]);
    }
};

} // namespace

TEST_F(Player, TheIntroShowsAtTheBottomCentreUntilDismissed) {
    Frame();
    EXPECT_NE(player->introEntity, nullptr);
    Frame(); // the screen's model is initialised at the start of this frame
    std::vector<uint8_t> window = ReadWindowPixels(width, height);
    dir->SaveArtefact("player-intro", window, width, height);
    // Centred at (W / 2, H - 200) = (160, 40), 120 × 40 pixels.
    EXPECT_EQ(PixelAt(window, 160, 40), glm::vec3(0, 255, 0));
    EXPECT_EQ(PixelAt(window, 105, 25), glm::vec3(0, 255, 0));
    EXPECT_NE(PixelAt(window, 160, 70), glm::vec3(0, 255, 0)) << "below the intro: the scene";

    player->DismissIntro();
    Frame();
    window = ReadWindowPixels(width, height);
    EXPECT_NE(PixelAt(window, 160, 40), glm::vec3(0, 255, 0)) << "moved far off the screen";
    EXPECT_FALSE(player->introActive);
}

TEST_F(Player, TheBloodLevelTintsTheSceneAndTheLostScreenAddsRedOverIt) {
    player->DismissIntro();
    Frame();
    const glm::vec3 calm = PixelAt(ReadWindowPixels(width, height), 160, 160);

    player->bloodLevel = 0.15;
    Frame();
    const glm::vec3 watched = PixelAt(ReadWindowPixels(width, height), 160, 160);
    EXPECT_FLOAT_EQ(engine->renderPass->blood, static_cast<float>(player->bloodLevel));
    EXPECT_GT(watched.r - watched.g, calm.r - calm.g + 20.0f) << "the ground turns red";
    EXPECT_FALSE(player->lost);

    player->bloodLevel = 0.3;
    Frame(); // lost: the screen is made
    EXPECT_TRUE(player->lost);
    const glm::vec3 before = PixelAt(ReadWindowPixels(width, height), 160, 160);
    Frame(); // and drawn
    const std::vector<uint8_t> window = ReadWindowPixels(width, height);
    dir->SaveArtefact("player-lost", window, width, height);
    const glm::vec3 after = PixelAt(window, 160, 160);
    EXPECT_GT(after.r, before.r + 40.0f) << "the lost screen adds its red";
    EXPECT_NEAR(after.g, before.g, 3.0f) << "and nothing else";
}

TEST_F(Player, ALostScreenShownDuringTheIntroIsAddedOverTheIntro) {
    Frames(2); // the intro is made, then drawn
    const glm::vec3 intro = PixelAt(ReadWindowPixels(width, height), 160, 40);
    ASSERT_EQ(intro, glm::vec3(0, 255, 0));

    player->bloodLevel = 0.3;
    Frames(2); // lost: the screen is made, then drawn over the intro that is still up
    ASSERT_TRUE(player->lost);
    ASSERT_TRUE(player->introActive);
    const std::vector<uint8_t> window = ReadWindowPixels(width, height);
    dir->SaveArtefact("player-lost-over-intro", window, width, height);
    const glm::vec3 covered = PixelAt(window, 160, 40);
    EXPECT_NEAR(covered.r, 160.0f, 3.0f) << "the lost screen adds its red over the intro";
    EXPECT_EQ(covered.g, 255.0f) << "the intro beneath";
    EXPECT_EQ(covered.b, 0.0f);
}

TEST_F(Player, TheWinScreenCoversTheCentre) {
    player->DismissIntro();
    player->woodDelivered = 6;
    Frames(2);
    EXPECT_TRUE(player->won);
    const std::vector<uint8_t> window = ReadWindowPixels(width, height);
    dir->SaveArtefact("player-won", window, width, height);
    EXPECT_EQ(PixelAt(window, 160, 120), glm::vec3(255, 255, 255));
    EXPECT_EQ(PixelAt(window, 115, 95), glm::vec3(255, 255, 255));
    EXPECT_NE(PixelAt(window, 160, 160), glm::vec3(255, 255, 255)) << "below the win screen: the scene";
}
