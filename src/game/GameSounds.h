#pragma once
// GameSounds: everything the island sounds like, heard at the player's eye. It only watches
// the game's state once a frame, after every rule has run, and plays what changed: a rotor loop
// per flying helicopter placed by distance and direction, footsteps by the ground underfoot
// (sand, grass, stone), a splash on entering the sea, the surf louder near the shore, the log
// being taken, dropped and delivered, an alarm that beeps faster as the blood level climbs
// while a helicopter sees the player, and a stinger when the game is won or lost. The rules
// never call it, so a game without sound plays the same.

#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/Operation.h"

struct Mix_Chunk;

namespace Engine {
class AudioDevice;
class HeightMapResource;
} // namespace Engine

namespace Game {

class HelicopterBehaviour;
class Player;
class WoodInteraction;

enum class Ground { kSand, kGrass, kStone };

// The ground underfoot by the terrain's height there (0 at the sea floor, 1 at the island's
// top): the painter's layer that dominates at that height.
Ground GroundAt(float normalisedHeight);
// Milliseconds between alarm beeps at a blood level: slow when first seen, fast near the loss.
int AlarmIntervalMs(double bloodLevel);

class GameSounds : public Engine::Component {
public:
    Player* player;                    // (not owned)
    Engine::HeightMapResource* terrain; // ground heights (not owned)

    GameSounds(Player* player, Engine::HeightMapResource* terrain) : player(player), terrain(terrain) {}

    // Loads the sounds, finds the flying helicopters and the shore, starts the loops.
    void Init() override;
    // One frame: compares the game's state with the last frame's and plays the differences.
    void Update();

private:
    struct Rotor {
        HelicopterBehaviour* helicopter; // (not owned)
        int channel;
    };
    Engine::AudioDevice* audio = nullptr; // the engine's (not owned)
    Mix_Chunk* rotorSound = nullptr;      // chunks are the device's (not owned)
    Mix_Chunk* wavesSound = nullptr;
    Mix_Chunk* steps[3][2] = {};          // by Ground, two variants each
    Mix_Chunk* splashSound = nullptr;
    Mix_Chunk* takenSound = nullptr;
    Mix_Chunk* droppedSound = nullptr;
    Mix_Chunk* deliveredSound = nullptr;
    Mix_Chunk* alarmSound = nullptr;
    Mix_Chunk* winSound = nullptr;
    Mix_Chunk* lostSound = nullptr;

    std::vector<Rotor> rotors;
    std::vector<glm::vec3> shore; // land points next to the sea, on the water plane
    int wavesChannel = -1;

    // Last frame's state.
    bool started = false;
    glm::vec3 lastEye{0.0f};
    bool feetWet = false, eyeWet = false;
    WoodInteraction* lastCarried = nullptr;
    int lastDelivered = 0;
    unsigned lastSpotted = 0;
    bool wonHeard = false, lostHeard = false;
    float stride = 0.0f;  // units walked since the last footstep
    int stepVariant = 0;
    int sinceBeepMs = 0;  // game ms since the last alarm beep

    void FindShore();
    void Footsteps(const glm::vec3& eye, int frameMs);
};

class GameSoundsOperation : public Engine::Operation {
public:
    explicit GameSoundsOperation(GameSounds* sounds) : Operation(sounds) {}
    void Execute() override { static_cast<GameSounds*>(component)->Update(); }
    // After every rule of the frame: the sounds follow what the frame decided.
    int GetOrder() override { return 1000; }
};

} // namespace Game
