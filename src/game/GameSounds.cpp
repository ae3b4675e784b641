#include "game/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "audio/AudioDevice.h"
#include "audio/SoundPositioning.h"
#include "engine/EngineConstants.h"
#include "engine/Entity.h"
#include "engine/GameEngine.h"
#include "engine/Pass.h"
#include "engine/Transformation.h"
#include "game/GameFiles.h"
#include "game/GameRules.h"
#include "game/HelicopterBehaviour.h"
#include "game/Player.h"
#include "render/Camera.h"
#include "resources/HeightMapResource.h"

namespace Game {

namespace {
// The eye stands about 5 units above the ground (the controller's capsule); within this much
// it is on the ground, higher it is in a jump or a fall.
constexpr float kEyeAboveFeet = 5.0f;
constexpr float kOnGround = 8.0f;
constexpr float kStrideLength = 28.0f;     // units walked between footsteps: a step every ~0.45 s
constexpr float kFirstStepAfter = 6.0f;    // a walk's first step comes soon after it starts
constexpr float kLongestFrameMove = 100.0f; // farther in one frame is a teleport, not a walk
constexpr float kShoreGrid = 16.0f;        // spacing of the shore search, world units

// Levels of the sounds against one another, before distance and the master volume.
constexpr float kRotorLevel = 0.9f, kWavesLevel = 0.55f, kStepLevel = 0.6f, kSplashLevel = 0.9f;
constexpr float kLogLevel = 0.8f, kAlarmLevel = 0.7f, kStingerLevel = 1.0f;
// Distances (full level up to, nothing beyond) of the placed sounds.
constexpr float kRotorFull = 60.0f, kRotorRange = 1600.0f;
constexpr float kWavesFull = 40.0f, kWavesRange = 450.0f;

// The alarm's pace: one beep in this many ms when first seen, down to the fastest at the loss.
constexpr int kSlowestBeepMs = 800, kFastestBeepMs = 150;

void CollectHelicopters(Engine::Entity* entity, std::vector<HelicopterBehaviour*>& found) {
    for (Engine::Component* component : entity->components)
        if (auto* helicopter = dynamic_cast<HelicopterBehaviour*>(component))
            found.push_back(helicopter);
    for (Engine::Entity* child : entity->children)
        CollectHelicopters(child, found);
}
} // namespace

Ground GroundAt(float normalisedHeight) {
    // The island's painter blends sand into grass where their height bands overlap, and grass
    // into stone; the middle of each blend is where the look changes.
    using namespace Engine::World;
    if (normalisedHeight < static_cast<float>((kGrassHeights.bottom + kSandHeights.top) / 2))
        return Ground::kSand;
    if (normalisedHeight < static_cast<float>((kStoneHeights.bottom + kGrassHeights.top) / 2))
        return Ground::kGrass;
    return Ground::kStone;
}

int AlarmIntervalMs(double bloodLevel) {
    const double t = std::clamp(bloodLevel / PlayerRules::kLossBlood, 0.0, 1.0);
    return static_cast<int>(std::lround(kSlowestBeepMs + (kFastestBeepMs - kSlowestBeepMs) * t));
}

void GameSounds::Init() {
    Engine::GameEngine* engine = entity->engine;
    audio = engine->audio;
    engine->logicPass->AddOperation(new GameSoundsOperation(this));
    if (!audio || !audio->IsOpen())
        return;

    namespace S = Sounds;
    std::ostream& log = std::cout;
    rotorSound = audio->Load(S::kRotor, log);
    wavesSound = audio->Load(S::kWaves, log);
    for (int v = 0; v < 2; ++v) {
        steps[static_cast<int>(Ground::kSand)][v] = audio->Load(S::kSandSteps[v], log);
        steps[static_cast<int>(Ground::kGrass)][v] = audio->Load(S::kGrassSteps[v], log);
        steps[static_cast<int>(Ground::kStone)][v] = audio->Load(S::kStoneSteps[v], log);
    }
    splashSound = audio->Load(S::kSplash, log);
    takenSound = audio->Load(S::kLogTaken, log);
    droppedSound = audio->Load(S::kLogDropped, log);
    deliveredSound = audio->Load(S::kLogDelivered, log);
    alarmSound = audio->Load(S::kAlarm, log);
    winSound = audio->Load(S::kWin, log);
    lostSound = audio->Load(S::kLost, log);

    // The loops run from the start, silent until the first frame places them.
    std::vector<HelicopterBehaviour*> helicopters;
    CollectHelicopters(engine->rootEntity, helicopters);
    for (HelicopterBehaviour* helicopter : helicopters)
        if (!helicopter->landed)
            rotors.push_back({helicopter, audio->Play(rotorSound, 0.0f, 0.0f, true)});
    FindShore();
    if (!shore.empty())
        wavesChannel = audio->Play(wavesSound, 0.0f, 0.0f, true);
}

void GameSounds::FindShore() {
    if (!terrain)
        return;
    // Land points of a coarse grid with the sea beside them. Outside the island counts as sea.
    const float water = Engine::World::kWaterHeight;
    const int columns = static_cast<int>(terrain->size.x / kShoreGrid) + 1;
    const int rows = static_cast<int>(terrain->size.z / kShoreGrid) + 1;
    auto land = [&](int i, int j) {
        if (i < 0 || j < 0 || i >= columns || j >= rows)
            return false;
        return terrain->GetSurfaceHeight(static_cast<float>(i) * kShoreGrid, static_cast<float>(j) * kShoreGrid) > water;
    };
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j)
            if (land(i, j) && (!land(i - 1, j) || !land(i + 1, j) || !land(i, j - 1) || !land(i, j + 1)))
                shore.emplace_back(static_cast<float>(i) * kShoreGrid, water, static_cast<float>(j) * kShoreGrid);
}

void GameSounds::Footsteps(const glm::vec3& eye, int frameMs) {
    const float moved = glm::length(glm::vec2(eye.x - lastEye.x, eye.z - lastEye.z));
    const float ground = terrain ? terrain->GetSurfaceHeight(eye.x, eye.z) : -1.0f;
    const bool onGround = ground > Engine::World::kWaterHeight && eye.y - ground < kOnGround;
    const bool walking = frameMs > 0 && moved > 0.0f && moved < kLongestFrameMove && onGround;
    if (!walking) {
        // Standing still, in the air or in the sea: the next walk starts with a step soon.
        if (frameMs > 0)
            stride = kStrideLength - kFirstStepAfter;
        return;
    }
    stride += moved;
    if (stride < kStrideLength)
        return;
    stride -= kStrideLength;
    const int kind = static_cast<int>(GroundAt(ground / Engine::World::kIslandMaxHeight));
    audio->Play(steps[kind][stepVariant], kStepLevel, 0.0f, false);
    stepVariant = 1 - stepVariant;
}

void GameSounds::Update() {
    if (!audio || !audio->IsOpen())
        return;
    Engine::GameEngine* engine = entity->engine;
    const Engine::Camera* camera = engine->playerCamera;
    if (!camera)
        return;
    const glm::vec3 eye = camera->EyePosition();
    const glm::vec3 forward = camera->target - eye;
    const int frameMs = engine->frameMs;

    if (!started) {
        // The first frame only takes stock: nothing that already is so makes a sound.
        started = true;
        lastEye = eye;
        feetWet = eye.y - kEyeAboveFeet < Engine::World::kWaterHeight;
        eyeWet = eye.y < Engine::World::kWaterHeight;
        lastCarried = player->carriedWood;
        lastDelivered = player->woodDelivered;
        lastSpotted = player->spottedCount;
        sinceBeepMs = kSlowestBeepMs;
    }

    for (const Rotor& rotor : rotors) {
        const glm::vec3 at = rotor.helicopter->entity->transformation->WorldPosition();
        const Engine::SoundPlacement placed = Engine::PlaceSound(eye, forward, at, kRotorFull, kRotorRange);
        audio->SetLevel(rotor.channel, placed.level * kRotorLevel, placed.pan);
    }

    if (wavesChannel >= 0) {
        const glm::vec3* nearest = &shore.front();
        float best = glm::distance(eye, *nearest);
        for (const glm::vec3& point : shore) {
            const float d = glm::distance(eye, point);
            if (d < best)
                best = d, nearest = &point;
        }
        const Engine::SoundPlacement placed = Engine::PlaceSound(eye, forward, *nearest, kWavesFull, kWavesRange);
        audio->SetLevel(wavesChannel, placed.level * kWavesLevel, placed.pan);
    }

    const bool playing = !player->won && !player->lost;
    if (playing)
        Footsteps(eye, frameMs);
    lastEye = eye;

    // Into the sea: once when the feet go in, again when the head goes under.
    const bool feetNowWet = eye.y - kEyeAboveFeet < Engine::World::kWaterHeight;
    const bool eyeNowWet = eye.y < Engine::World::kWaterHeight;
    if ((feetNowWet && !feetWet) || (eyeNowWet && !eyeWet))
        audio->Play(splashSound, kSplashLevel, 0.0f, false);
    feetWet = feetNowWet;
    eyeWet = eyeNowWet;

    // The log: a delivery also lets the log go, so it is no drop; it may take the next log in
    // the same frame.
    const bool delivered = player->woodDelivered != lastDelivered;
    if (delivered)
        audio->Play(deliveredSound, kLogLevel, 0.0f, false);
    if (player->carriedWood && player->carriedWood != lastCarried)
        audio->Play(takenSound, kLogLevel, 0.0f, false);
    else if (!player->carriedWood && lastCarried && !delivered)
        audio->Play(droppedSound, kLogLevel, 0.0f, false);
    lastCarried = player->carriedWood;
    lastDelivered = player->woodDelivered;

    // The alarm while seen: its first beep at once, then at the pace of the blood level.
    const bool seen = player->spottedCount != lastSpotted;
    lastSpotted = player->spottedCount;
    sinceBeepMs = std::min(sinceBeepMs + frameMs, kSlowestBeepMs);
    if (seen && playing && sinceBeepMs >= AlarmIntervalMs(player->bloodLevel)) {
        audio->Play(alarmSound, kAlarmLevel, 0.0f, false);
        sinceBeepMs = 0;
    }

    if (player->won && !wonHeard) {
        wonHeard = true;
        audio->Play(winSound, kStingerLevel, 0.0f, false);
    }
    if (player->lost && !lostHeard) {
        lostHeard = true;
        audio->Play(lostSound, kStingerLevel, 0.0f, false);
    }
}

} // namespace Game
