#pragma once
// The input events a demo records, converted to and from SDL's: exactly the events the
// engine acts on (keys without repeats, mouse motion, losing the focus, the close button, a
// game controller's axes and buttons and its removal).

#include <SDL.h>

#include "demo/DemoFile.h"

namespace Engine {

// The demo's form of `event`; false for an event the engine ignores, which is not recorded.
bool ToDemoEvent(const SDL_Event& event, DemoEvent& recorded);
// The SDL event a recorded one stands for, with the fields the engine reads filled in.
SDL_Event ToSdlEvent(const DemoEvent& recorded);

} // namespace Engine
