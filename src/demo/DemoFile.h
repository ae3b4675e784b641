#pragma once
// DemoFile: a recorded game. Everything a run depends on besides the level's files: the random
// seed, and for every frame its elapsed milliseconds and the input events it handled. Played
// back through the same frame code, it gives the same game on any machine at any speed.
//
// On disk it is text, so a bug report's demo can be read:
//     kestrova-demo 2
//     level 3f2a9c0d11e4b7a6        FNV-1a of the level's files (LevelIdentity)
//     seed 1
//     frames 812
//     16 D26 M3,-2                  one line a frame: elapsed ms, then its events
//     ...
//     checksum 9d0e4c3b2a1f7788     FNV-1a of every byte before this line
// Events: D<scancode> key down, U<scancode> key up, M<dx>,<dy> mouse motion, F focus lost,
// Q the window's close button; from version 2 on, R a new game started in this frame (after
// its keys), and a game controller's events: Ga<axis>,<value> axis motion, Gd<button> button
// down, Gu<button> button up, Gx a controller pulled out (axes and buttons by SDL's
// game-controller numbers). A version 1 demo, which has none of these, reads and plays as
// ever; any of them in one is damage.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/InputState.h"

namespace Engine {

struct DemoEvent {
    // The letters of the file. A controller's event is "G" and its kind's letter.
    enum class Kind : char {
        kKeyDown = 'D',
        kKeyUp = 'U',
        kMouse = 'M',
        kFocusLost = 'F',
        kQuit = 'Q',
        kRestart = 'R',
        kPadAxis = 'a',
        kPadDown = 'd',
        kPadUp = 'u',
        kPadRemoved = 'x',
    };
    Kind kind = Kind::kQuit;
    int a = 0, b = 0; // the scancode, the mouse's relative motion x and y, the controller's
                      // axis and its value, or its button

    bool operator==(const DemoEvent& other) const { return kind == other.kind && a == other.a && b == other.b; }
};

struct DemoFrame {
    int elapsedMs = 0;
    std::vector<DemoEvent> events;

    bool operator==(const DemoFrame& other) const { return elapsedMs == other.elapsedMs && events == other.events; }
};

class DemoFile {
public:
    static constexpr int kVersion = 2;               // written; version 2 added new games and controllers
    static constexpr int kOldestReadableVersion = 1; // read and played as they were recorded
    static constexpr int kFirstVersionWithController = 2;
    static constexpr int kFirstVersionWithRestart = 2;
    // Beyond these a file is damaged: no frame is a minute long, no scancode is past the
    // engine's key table, no mouse moves a million pixels in one event.
    static constexpr int kMaxElapsedMs = 60000;
    static constexpr int kMaxScancode = kKeyTableSize - 1;
    static constexpr int kMaxMouseMotion = 1000000;
    static constexpr int kMaxPadAxis = SDL_CONTROLLER_AXIS_MAX - 1, kMaxPadButton = SDL_CONTROLLER_BUTTON_MAX - 1;
    static constexpr size_t kMaxFrames = 50000000;

    uint64_t level = 0;
    uint32_t seed = 1;
    std::vector<DemoFrame> frames;

    std::string ToText() const;
    // Reads a demo; false with `error` (what is wrong, without the file's name) if the text is
    // not a whole, undamaged demo of a version this game reads.
    bool FromText(const std::string& text, std::string& error);

    // Writes beside `path` and renames, so a failed write never leaves half a demo under the
    // name; false with `error` naming the file.
    bool Save(const std::string& path, std::string& error) const;
    // Loads and checks a demo; false with `error` naming the file and what is wrong.
    bool Load(const std::string& path, std::string& error);
};

// 64-bit FNV-1a, continued from `hash`.
uint64_t Fnv1a(const void* data, size_t size, uint64_t hash = 0xcbf29ce484222325ull);
// The level's identity: FNV-1a over the bytes of its files, in order. False with `error` naming
// a file that cannot be read.
bool LevelIdentity(const std::vector<std::string>& files, uint64_t& identity, std::string& error);

} // namespace Engine
