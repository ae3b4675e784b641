#pragma once
// What a game controller does in the game, as the engine hands its events on. The sticks and
// the south button are state that the movement reads (left stick walks, right stick looks,
// south jumps and, like Return, ends the intro); three buttons stand for a key press, so
// everything that reads those keys works the same with a controller: west for E (take or
// deliver a log), Start for P (pause), Back for F1 (the help). Pulling a controller pauses the
// game: a player who lost the pad is not playing.

#include <SDL.h>

namespace Engine {

class GameEngine;

// The key a controller button's press stands for; SDL_SCANCODE_UNKNOWN for none.
SDL_Scancode KeyForButton(int button);
// Axis motion, button presses and releases, a controller removed; other events are ignored.
void HandleControllerEvent(GameEngine& engine, const SDL_Event& event);

} // namespace Engine
