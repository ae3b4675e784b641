#pragma once
// Hud: what the player must know at a glance, on the main view only: the logs delivered
// ("n / kLogsToWin", top left) and the blood meter with the losing threshold marked (top
// right). It also makes the paused screen, hidden until the engine pauses. Its operation
// follows the player's state in the logic pass, so a paused game keeps its last figures.

#include <vector>

#include "engine/Component.h"
#include "engine/Operation.h"

namespace Engine {
class Model;
} // namespace Engine

namespace Game {

class Player;

class Hud : public Engine::Component {
public:
    Player* player;                            // whose state is shown (not owned)
    std::vector<Engine::Model*> logPanels;     // one per count 0 … kLogsToWin; only the current one shows
    Engine::Model* bloodFrame = nullptr;
    Engine::Model* bloodFill = nullptr;        // stretched along the track by the blood level
    Engine::Model* bloodMark = nullptr;        // the losing threshold
    Engine::Model* pausedScreen = nullptr;     // handed to the engine, which shows it while paused

    explicit Hud(Player* player) : player(player) {}

    // Makes the HUD's screens as children of this component's entity (call once attached).
    void CreatePanels();
    void Init() override;
    // Lays the panels out for the new size at once: a paused game runs no operation, and its
    // paused screen must still sit in the middle.
    void OnViewResized(int width, int height) override;
};

class HudOperation : public Engine::Operation {
public:
    explicit HudOperation(Hud* hud) : Operation(hud) {}
    void Execute() override;
};

} // namespace Game
