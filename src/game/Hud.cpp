#include "game/Hud.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Entity.h"
#include "engine/GameEngine.h"
#include "engine/Pass.h"
#include "engine/Transformation.h"
#include "game/GameRules.h"
#include "game/HudLayout.h"
#include "game/Player.h"
#include "render/Camera.h"
#include "render/Model.h"
#include "resources/SpriteResource.h"
#include "resources/TextureResource.h"

namespace Game {

using namespace HudLayout;
using PlayerRules::kLogsToWin;

namespace {
// A HUD image at its own pixel size; placed by the operation every frame.
Engine::Model* MakePanel(Engine::Entity* parent, const std::string& image) {
    Engine::Entity* panel = parent->CreateChild();
    auto* texture = Engine::TextureResource::Shared(image, true);
    auto* model = new Engine::Model(Engine::SpriteResource::Shared(texture), false, true);
    panel->AddComponent(model);
    return model;
}

// Puts a panel's centre at (x, y) in the main view's pixels (origin top left, y down),
// stretched by `stretchX` along x and scaled by `scale` along both.
void Place(Engine::Model* panel, float x, float y, float stretchX = 1.0f, float scale = 1.0f) {
    Engine::Transformation* transformation = panel->entity->transformation;
    transformation->localMatrix = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(x, y, 0.0f)),
                                             glm::vec3(stretchX * scale, scale, 1.0f));
    transformation->Update();
}

// Shows the current count and places every panel for a main view of this size; the game's
// state decides which count shows and how far the blood fill reaches.
void LayOut(Hud* hud, float width, float height) {
    // The panels keep their pixel size, margins and all, unless the window is too narrow for
    // both side by side: then all of it shrinks evenly, so nothing overlaps or is cut off.
    const float s = std::min(1.0f, width / static_cast<float>(kNarrowestFullSize));
    const int shown = std::clamp(hud->player->woodDelivered, 0, kLogsToWin);
    for (int count = 0; count <= kLogsToWin; ++count) {
        Engine::Model* panel = hud->logPanels[static_cast<size_t>(count)];
        panel->hidden = count != shown;
        if (!panel->hidden)
            Place(panel, s * (kMargin + kLogsWidth / 2.0f), s * (kMargin + kLogsHeight / 2.0f), 1.0f, s);
    }

    const float frameLeft = width - s * (kMargin + kBloodWidth);
    const float trackLeft = frameLeft + s * kTrackLeft;
    const float trackMiddle = s * (kMargin + kTrackTop + kTrackHeight / 2.0f);
    Place(hud->bloodFrame, frameLeft + s * kBloodWidth / 2.0f, s * (kMargin + kBloodHeight / 2.0f), 1.0f, s);
    const float fraction =
        static_cast<float>(std::clamp(hud->player->bloodLevel / kTrackFullBlood, 0.0, 1.0));
    // The fill grows from the track's left end; an empty meter shows no sliver at all.
    hud->bloodFill->hidden = fraction * kTrackWidth < 0.5f;
    if (!hud->bloodFill->hidden)
        Place(hud->bloodFill, trackLeft + s * fraction * kTrackWidth / 2.0f, trackMiddle, fraction, s);
    const float threshold = static_cast<float>(PlayerRules::kLossBlood / kTrackFullBlood);
    Place(hud->bloodMark, std::round(trackLeft + s * threshold * kTrackWidth), trackMiddle, 1.0f, s);

    // Whole pixels for the centre of an even-sized image: its texels fall on the screen's pixels.
    // A window smaller than the paused screen shows all of it, smaller, never cut or stretched.
    const float fit = std::min({1.0f, width / kPausedWidth, height / kPausedHeight});
    Place(hud->pausedScreen, std::floor(width / 2.0f), std::floor(height / 2.0f), 1.0f, fit);
}
} // namespace

void Hud::CreatePanels() {
    // Made in the order they stack: the newest screen lies on top, so the fill covers the
    // track and the mark the fill.
    for (int count = 0; count <= kLogsToWin; ++count)
        logPanels.push_back(MakePanel(entity, kLogsPrefix + std::to_string(count) + kLogsSuffix));
    bloodFrame = MakePanel(entity, kBloodFrame);
    bloodFill = MakePanel(entity, kBloodFill);
    bloodMark = MakePanel(entity, kBloodMark);
    pausedScreen = MakePanel(entity, kPausedScreen);
    pausedScreen->hidden = true;
    pausedScreen->staysOnTop = true;
    entity->engine->pausedScreen = pausedScreen;
    // Laid out now as well as every frame: a game paused before its first frame of play shows
    // the paused screen where it belongs, and only the current count.
    LayOut(this, static_cast<float>(entity->engine->width), static_cast<float>(entity->engine->height));
}

void Hud::Init() { entity->engine->logicPass->AddOperation(new HudOperation(this)); }

void Hud::OnViewResized(int width, int height) {
    if (pausedScreen) // the panels exist
        LayOut(this, static_cast<float>(width), static_cast<float>(height));
}

void HudOperation::Execute() {
    Hud* hud = static_cast<Hud*>(component);
    Engine::GameEngine* engine = hud->entity->engine;
    // In the window's pixels, like every screen: the player's view may be drawn smaller.
    LayOut(hud, static_cast<float>(engine->width), static_cast<float>(engine->height));
}

} // namespace Game
