#pragma once
// Cheats: the function keys' shortcuts through the game's rules, for trying the game out and
// showing it. The engine owns them (FunctionKeys switches them); the game's operations read them.

namespace Engine {

struct Cheats {
    bool godMode = false;          // F6: being seen by a helicopter does not hurt the player
    bool helicopterCalled = false; // F7: the first flying helicopter chases whenever it picks a new state
};

} // namespace Engine
