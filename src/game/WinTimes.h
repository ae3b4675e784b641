#pragma once
// The playing time and the best time on the win screen, laid over its time box one glyph image
// a character (HudLayout). Shown once, the frame the game is won, and never changed.

#include <cstdint>
#include <string>

namespace Engine {
class Entity;
}

namespace Game {

// "m:ss.t": minutes, seconds and tenths, the tenths truncated (1:05.3 for 65 399 ms).
std::string FormatPlayingTime(uint64_t ms);
// The glyph image that shows one character of such a time.
std::string TimeGlyphFile(char c);
// Lays out both times over the win screen, as children of its entity (whose origin is the
// screen's centre), so they stay part of it.
void ShowWinTimes(Engine::Entity* winScreen, uint64_t timeMs, uint64_t bestMs);

} // namespace Game
