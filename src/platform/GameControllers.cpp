#include "platform/GameControllers.h"

#include <algorithm>
#include <fstream>
#include <ostream>

namespace Engine {

namespace {
const char* NameOr(const char* name) { return name ? name : "(no name)"; }
} // namespace

bool GameControllers::HandleDeviceEvent(const SDL_Event& event, std::ostream& out) {
    switch (event.type) {
    case SDL_JOYDEVICEADDED:
        // Every device arrives as a joystick; one SDL can map also arrives as a controller.
        if (!SDL_IsGameController(event.jdevice.which))
            out << "Controller \"" << NameOr(SDL_JoystickNameForIndex(event.jdevice.which))
                << "\" has no mapping; ignored" << std::endl;
        break;
    case SDL_CONTROLLERDEVICEADDED: {
        SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
        if (!controller) {
            out << "Controller " << event.cdevice.which << " cannot be opened: " << SDL_GetError() << std::endl;
            break;
        }
        // Opening one already open only counts another reference (SDL may report a device
        // twice): give that back.
        if (std::find(open.begin(), open.end(), controller) != open.end()) {
            SDL_GameControllerClose(controller);
            break;
        }
        open.push_back(controller);
        out << "Controller connected: " << NameOr(SDL_GameControllerName(controller)) << std::endl;
        break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        // For a removal `which` is the instance id, not a device index.
        SDL_GameController* controller = SDL_GameControllerFromInstanceID(event.cdevice.which);
        const auto found = std::find(open.begin(), open.end(), controller);
        if (controller == nullptr || found == open.end())
            return false;
        out << "Controller disconnected: " << NameOr(SDL_GameControllerName(controller)) << std::endl;
        SDL_GameControllerClose(controller);
        open.erase(found);
        break;
    }
    default:
        break;
    }
    return true;
}

void GameControllers::LoadMappings(const std::string& path, std::ostream& out) {
    if (!std::ifstream(path))
        return;
    const int added = SDL_GameControllerAddMappingsFromFile(path.c_str());
    if (added < 0)
        out << path << ": " << SDL_GetError() << "; SDL's own controller mappings only" << std::endl;
    else if (added == 0)
        out << path << ": no controller mapping for this system in it; SDL's own mappings only" << std::endl;
}

void GameControllers::CloseAll() {
    for (SDL_GameController* controller : open)
        SDL_GameControllerClose(controller);
    open.clear();
}

} // namespace Engine
