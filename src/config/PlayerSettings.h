#pragma once
// The player's own settings, the optional "config/settings.txt": lines "key = value", blank
// lines and "#" comments allowed. A missing file means every default. A line that cannot be
// used (an unknown key, a value out of range or of the wrong kind) is reported in one line
// naming the file and the line, and that setting keeps its default: a typo never stops the game.

#include <iosfwd>
#include <string>

namespace Engine {

struct PlayerSettings {
    static constexpr float kDefaultFieldOfView = 80.0f; // degrees, vertical

    float mouseSensitivity = 1.0f;              // degrees of turn per pixel of mouse motion; 0.1 … 10
    bool invertMouseY = false;                  // moving the mouse forward looks down
    float fieldOfView = kDefaultFieldOfView;    // 60 … 110
    bool vsync = false;                         // wait for the display's refresh to swap
    // Switching to another window pauses the game. Off for players who watch it beside another
    // window, and for tests whose windows share one display and take its focus in turns.
    bool pauseOnFocusLoss = true;
    // The sea's reflection and refraction pictures, as a fraction of the window's size (0.25 …
    // 1): a slow machine trades their sharpness for frame rate.
    float waterResolution = 1.0f;
    // The player's view of the island, drawn at this fraction of the window's size (0.5 … 1)
    // and scaled up to it; the HUD and every screen stay at the window's own pixels. A slow
    // machine trades the picture's sharpness for frame rate: the cost of a frame follows its
    // pixels. The sea's pictures shrink with it.
    float renderScale = 1.0f;
    // How much of the scene the sea's pictures draw. They reach the screen only through the
    // waves and the Fresnel mix, so the fast path draws them at half that size again, leaves
    // out meshes a few pixels across and lights only large draws with the lamps; the full path
    // draws everything at the size above, for comparison.
    enum class Detail { kFast, kFull };
    using WaterDetail = Detail;
    WaterDetail waterDetail = Detail::kFast;
    // The palms beyond a few hundred units: the fast path draws them from a coarser cut of the
    // same outline, the full path from the near model, for comparison.
    Detail palmDetail = Detail::kFast;
    // The island's and the sea's blocks beyond a few hundred units: the fast path draws them from
    // a cut at half the resolution inside each block, the full path at the height map's own.
    Detail terrainDetail = Detail::kFast;
    // The ground's fine detail near the eye (on), or only the painted texture (off): for
    // comparison, and for the slowest machines.
    bool groundDetail = true;
    float volume = 100.0f; // the sound's master volume in percent, 0 (silent) … 100
    // A game controller's right stick at full tilt turns the view this fast, degrees per
    // second (10 … 720); the left and right sticks ignore deflections up to the dead zone, a
    // fraction of full tilt (0 … 0.9).
    float controllerLookSpeed = 180.0f;
    float controllerDeadZone = 0.2f;

    // Reads `in` (the contents of `fileName`), reporting unusable lines to `problems`.
    void Read(std::istream& in, std::ostream& problems, const std::string& fileName);
};

} // namespace Engine
