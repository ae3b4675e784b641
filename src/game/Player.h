#pragma once
// Player: the state of one game: intro, won or lost, logs delivered, the log being carried and
// the blood level that grows while helicopters watch. Its operation shows the intro, win and
// lost screens, decides the end of the game and hands the blood level to the scene pass. It
// counts the playing time, and a win shows it with the best time.

#include <cstdint>

#include "engine/Component.h"
#include "engine/Operation.h"
// The rules that decide this state (blood limits, deliveries to win) come with it.
#include "game/GameRules.h"

namespace Engine {
class Entity;
}

namespace Game {

class CameraMovement;
class TimeRecords;
class WoodInteraction;

class Player : public Engine::Component {
public:
    double bloodLevel = 0.0; // within [0, kBloodCeiling]; above kLossBlood the game is lost (PlayerRules)
    bool lost = false;
    bool lostScreenShown = false;
    bool won = false;
    bool wonScreenShown = false;
    bool introShown = false;
    bool introActive = true;
    int woodDelivered = 0;
    unsigned spottedCount = 0; // calls of OnSpotted() so far: a change means the player was seen
    // Game ms from the end of the intro to the win or the loss; a paused game adds none.
    uint64_t playingMs = 0;
    TimeRecords* records = nullptr;           // the level's best time; null: none kept (not owned)
    CameraMovement* cameraMovement = nullptr; // the entity's movement, found at wire-up (not owned)
    WoodInteraction* carriedWood = nullptr;   // the log being carried, or null (not owned)
    Engine::Entity* introEntity = nullptr;    // shows the intro screen (not owned)

    void WireUp() override;
    void Init() override;

    // While Return is held: the intro ends and its screen moves off by 10000 pixels per call.
    void DismissIntro();
    // A flying helicopter sees the player this frame.
    void OnSpotted();
};

class PlayerOperation : public Engine::Operation {
public:
    explicit PlayerOperation(Player* player) : Operation(player) {}
    void Execute() override;
};

} // namespace Game
