#pragma once
// GameControllers: the game controllers plugged in, opened through SDL's game-controller API,
// whose mapping database makes every known pad report the same sticks and buttons (south,
// west, start, back …) whatever its make. Devices come and go while the game runs: each
// arrival and departure is said in one line; a joystick SDL has no mapping for is named once
// and left alone. The engine owns one and hands it the device events; what the controllers do
// arrives as their own axis and button events.

#include <SDL.h>

#include <iosfwd>
#include <string>
#include <vector>

namespace Engine {

class GameControllers {
public:
    GameControllers() = default;
    ~GameControllers() { CloseAll(); }
    GameControllers(const GameControllers&) = delete;
    GameControllers& operator=(const GameControllers&) = delete;

    // Opens, closes or names a device for SDL's device events (joystick or controller added,
    // controller removed); every other event is ignored. Messages go to `out`. False for an
    // event the game must not act on: the removal of a device that was never one of its
    // controllers (SDL reports those as a controller's removal too).
    bool HandleDeviceEvent(const SDL_Event& event, std::ostream& out);
    // Adds the mappings of an optional file in SDL's gamecontrollerdb.txt format, for pads
    // SDL's own database does not know (needs SDL's controller subsystem). A missing file is
    // no problem; one that cannot be read, or holds no mapping for this system, is reported
    // in one line and SDL's own mappings still work.
    void LoadMappings(const std::string& path, std::ostream& out);
    // Closes every controller (before SDL quits).
    void CloseAll();
    size_t Count() const { return open.size(); }

private:
    std::vector<SDL_GameController*> open;
};

} // namespace Engine
