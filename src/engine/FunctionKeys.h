#pragma once
// The function keys: F1 help, F2 to F9 the debug settings, F10 the eye's position, F12 a
// screenshot, and P to pause. Each key acts once per press and prints what it did.

namespace Engine {

class GameEngine;

// Acts on every function key pressed since the last call and clears its press.
void HandleFunctionKeys(GameEngine& engine);

} // namespace Engine
