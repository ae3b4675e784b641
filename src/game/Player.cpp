#include "game/Player.h"

#include <iostream>
#include <string>

#include "engine/Entity.h"
#include "engine/GameEngine.h"
#include "engine/Pass.h"
#include "engine/Transformation.h"
#include "game/GameFiles.h"
#include "game/GameRules.h"
#include "game/TimeRecords.h"
#include "game/WinTimes.h"
#include "game/ScreenAnchor.h"
#include "physics/CameraMovement.h"
#include "render/Camera.h"
#include "render/Model.h"
#include "render/RenderPass.h"
#include "resources/ImageHeader.h"
#include "resources/SpriteResource.h"
#include "resources/TextureResource.h"

namespace Game {

namespace {
// A full-screen message: an image at its own pixel size, centred at its anchor's place in the
// main camera's screen coordinates (origin top left, y down), and kept there when the window
// is resized. The entity and its model are made while frames run, so the engine initialises
// them at the start of the next frame; an image is loaded once and shown again by every later
// game.
// The pixel size of a screen's image from its header, so that its anchor can fit it into a
// small window before the image is loaded; (0, 0) if the header cannot tell (the texture's
// loading then reports the file).
glm::vec2 ImageSize(const char* image) {
    const Engine::ImageHeader header = Engine::ImageHeader::ReadFile(image);
    return header.sizeKnown ? glm::vec2(static_cast<float>(header.width), static_cast<float>(header.height))
                            : glm::vec2(0.0f);
}

Engine::Entity* ShowScreen(Engine::GameEngine* engine, const char* image, ScreenAnchor* anchor, float alpha) {
    Engine::Entity* screen = engine->rootEntity->CreateChild();
    auto* texture = Engine::TextureResource::Shared(image, true);
    auto* sprite = Engine::SpriteResource::Shared(texture);
    auto* model = new Engine::Model(sprite, false, true);
    model->alpha = alpha;
    screen->AddComponent(model);
    screen->AddComponent(anchor);
    // Screens are placed in the window's pixels (the player's view may be drawn smaller).
    anchor->Place(engine->width, engine->height);
    return screen;
}
} // namespace

void Player::WireUp() {
    entity->WireUpComponent(cameraMovement);
}

void Player::Init() {
    entity->engine->logicPass->AddOperation(new PlayerOperation(this));
}

void Player::DismissIntro() {
    introActive = false;
    // The screen is never removed: it is pushed off to the right, further with every call.
    if (introEntity)
        introEntity->transformation->Translate(glm::vec3(PlayerRules::kIntroDismissStep, 0.0f, 0.0f));
}

void Player::OnSpotted() {
    Engine::GameEngine* engine = entity->engine;
    ++spottedCount;
    if (engine->cheats.godMode) {
        bloodLevel = 0.0;
        return;
    }
    // The rate is a float constant: the product is formed in float, the sum in double.
    const float gained = engine->frameMs * PlayerRules::kBloodPerMsSeen;
    bloodLevel += gained;
    if (bloodLevel > PlayerRules::kBloodCeiling)
        bloodLevel = PlayerRules::kBloodCeiling;
    engine->renderPass->SetBlood(static_cast<float>(bloodLevel));
}

void PlayerOperation::Execute() {
    Player* player = static_cast<Player*>(component);
    Engine::GameEngine* engine = player->entity->engine;

    const float decay = engine->frameMs * PlayerRules::kBloodDecayPerMs;
    player->bloodLevel -= decay;

    // Screen positions in the main camera's pixels: the intro centred kIntroAboveBottom above
    // the bottom edge, the end screens in the middle.
    const auto centred = [](const char* image) {
        return new ScreenAnchor({0.5f, 0.5f}, {0.0f, 0.0f}, ImageSize(image));
    };
    if (player->introActive && !player->introShown) {
        player->introShown = true;
        player->introEntity =
            ShowScreen(engine, Files::kIntroScreen,
                       new ScreenAnchor({0.5f, 1.0f}, {0.0f, -static_cast<float>(PlayerRules::kIntroAboveBottom)},
                                        ImageSize(Files::kIntroScreen)),
                       1.0f);
    }
    // The win is tested first: a frame that brings both the sixth log and the fatal look wins.
    // Either end is final, so neither test runs once a screen of the other is up.
    const bool ended = player->lostScreenShown || player->wonScreenShown;
    // The frame that ends the game still counts: its time passed before the end.
    if (!player->introActive && !ended)
        player->playingMs += static_cast<uint64_t>(engine->frameMs);
    if (player->woodDelivered >= PlayerRules::kLogsToWin && !ended) {
        player->won = player->wonScreenShown = true;
        engine->gameEnded = true;
        const uint64_t best =
            player->records ? player->records->Win(player->playingMs, std::cout) : player->playingMs;
        std::cout << "Time: " << FormatPlayingTime(player->playingMs) << ", best " << FormatPlayingTime(best)
                  << std::endl;
        Engine::Entity* winScreen = ShowScreen(engine, Files::kWinScreen, centred(Files::kWinScreen), 1.0f);
        ShowWinTimes(winScreen, player->playingMs, best);
    }
    if (player->bloodLevel > PlayerRules::kLossBlood && !player->lostScreenShown && !player->wonScreenShown) {
        player->lost = player->lostScreenShown = true;
        engine->gameEnded = true;
        ShowScreen(engine, Files::kLostScreen, centred(Files::kLostScreen), PlayerRules::kLostScreenAlpha);
    }
    if (player->bloodLevel < 0.0)
        player->bloodLevel = 0.0;
    engine->renderPass->SetBlood(static_cast<float>(player->bloodLevel));
}

} // namespace Game
