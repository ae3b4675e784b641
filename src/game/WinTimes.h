#pragma once
// The playing time and the best time on the win screen, laid over its time box one glyph image
// a character (HudLayout). Shown once, the frame the game is won, and never changed.

#include <cstdint>
#include <string>

namespace Engine {
class GameEngine;
}

namespace Game {

// "m:ss.t": minutes, seconds and tenths, the tenths truncated (1:05.3 for 65 399 ms).
std::string FormatPlayingTime(uint64_t ms);
// The glyph image that shows one character of such a time.
std::string TimeGlyphFile(char c);
// Lays out both times over the win screen, centred at `centreX`, `centreY` in the main view.
void ShowWinTimes(Engine::GameEngine* engine, int centreX, int centreY, uint64_t timeMs, uint64_t bestMs);

} // namespace Game
