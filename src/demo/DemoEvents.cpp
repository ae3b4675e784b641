/*
 * Translates between SDL events and the small records a demo stores, a kind with two integers.
 * ToDemoEvent also filters: an event outside its cases or ranges gives false and leaves the record
 * untouched. ToSdlEvent goes the other way and sets the event type and the fields that carry the
 * recorded values. The two switches mirror each other except for kRestart, which ToDemoEvent never
 * produces, so a new kind of input needs a case in both.
 */
#include "demo/DemoEvents.h"

#include "platform/InputState.h"

namespace Engine {

bool ToDemoEvent(const SDL_Event& event, DemoEvent& recorded) {
    switch (event.type) {
    case SDL_QUIT:
        recorded = {DemoEvent::Kind::kQuit, 0, 0};
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // A held key sends further key-down events marked as repeats; dropping them leaves one
        // press and one release. Scancodes run up to kKeyTableSize - 1.
        if (event.key.repeat || event.key.keysym.scancode >= kKeyTableSize)
            return false;
        recorded = {event.type == SDL_KEYDOWN ? DemoEvent::Kind::kKeyDown : DemoEvent::Kind::kKeyUp,
                    static_cast<int>(event.key.keysym.scancode), 0};
        return true;
    case SDL_MOUSEMOTION:
        recorded = {DemoEvent::Kind::kMouse, event.motion.xrel, event.motion.yrel};
        return true;
    case SDL_WINDOWEVENT:
        // Window events such as moving or resizing stop here.
        if (event.window.event != SDL_WINDOWEVENT_FOCUS_LOST)
            return false;
        recorded = {DemoEvent::Kind::kFocusLost, 0, 0};
        return true;
    case SDL_CONTROLLERAXISMOTION:
        // SDL's _MAX constants count the axes and buttons, so the highest valid index is one less.
        if (event.caxis.axis >= SDL_CONTROLLER_AXIS_MAX)
            return false;
        recorded = {DemoEvent::Kind::kPadAxis, event.caxis.axis, event.caxis.value};
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (event.cbutton.button >= SDL_CONTROLLER_BUTTON_MAX)
            return false;
        recorded = {event.type == SDL_CONTROLLERBUTTONDOWN ? DemoEvent::Kind::kPadDown : DemoEvent::Kind::kPadUp,
                    event.cbutton.button, 0};
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        // Which controller does not matter: the engine treats them all as one.
        recorded = {DemoEvent::Kind::kPadRemoved, 0, 0};
        return true;
    default:
        return false;
    }
}

// Timestamps, device ids and key symbols are not restored, so whoever handles these events must go
// by the scancode and not by keysym.sym.
SDL_Event ToSdlEvent(const DemoEvent& recorded) {
    SDL_Event event{};
    switch (recorded.kind) {
    case DemoEvent::Kind::kKeyDown:
    case DemoEvent::Kind::kKeyUp:
        event.type = recorded.kind == DemoEvent::Kind::kKeyDown ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.scancode = static_cast<SDL_Scancode>(recorded.a);
        break;
    case DemoEvent::Kind::kMouse:
        event.type = SDL_MOUSEMOTION;
        event.motion.xrel = recorded.a;
        event.motion.yrel = recorded.b;
        break;
    case DemoEvent::Kind::kFocusLost:
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        break;
    case DemoEvent::Kind::kQuit:
        event.type = SDL_QUIT;
        break;
    case DemoEvent::Kind::kRestart:
        // No device makes it: the engine acts on it itself (a new game), never as SDL's.
        event.type = SDL_FIRSTEVENT;
        break;
    case DemoEvent::Kind::kPadAxis:
        event.type = SDL_CONTROLLERAXISMOTION;
        event.caxis.axis = static_cast<Uint8>(recorded.a);
        // The demo parser accepts axis values from -32768 to 32767 only, so this cast loses
        // nothing for a loaded demo.
        event.caxis.value = static_cast<Sint16>(recorded.b);
        break;
    case DemoEvent::Kind::kPadDown:
    case DemoEvent::Kind::kPadUp:
        event.type = recorded.kind == DemoEvent::Kind::kPadDown ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        event.cbutton.button = static_cast<Uint8>(recorded.a);
        break;
    case DemoEvent::Kind::kPadRemoved:
        event.type = SDL_CONTROLLERDEVICEREMOVED;
        break;
    }
    return event;
}

} // namespace Engine
