#pragma once
// A game controller's thumbstick as the game uses it: SDL's two axes (−32768 … 32767, y down)
// turned into a position within the unit circle, with a dead zone around the centre. A stick
// at rest never sits exactly at 0, so small deflections count as none; past the dead zone the
// position grows from 0 again, so the slowest walk or turn is as slow as the stick allows.

#include <cstdint>

#include <glm/glm.hpp>

namespace Engine {

// `deadZone` is a fraction of full deflection (0 … 1); the result has length 0 within it and
// at most 1 beyond it, in the stick's direction.
glm::vec2 StickPosition(int16_t x, int16_t y, float deadZone);

} // namespace Engine
