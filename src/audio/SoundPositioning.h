#pragma once
// Where a sound seems to come from: its level from the distance between the listener and the
// source, and its pan from the source's direction relative to where the listener looks. Pure
// math on the world's y-up coordinates, so it is tested without a sound card.

#include <glm/glm.hpp>

namespace Engine {

struct SoundPlacement {
    float level; // 0 … 1
    float pan;   // −1 hard left … 0 centre … 1 hard right
};

struct StereoGains {
    float left, right; // 0 … 1
};

// Full level up to `fullDistance`, falling with distance to nothing at `maxDistance` and
// beyond; a source behind the listener is a little quieter than one ahead. The pan is how far
// the source lies to the side, seen along the horizontal direction of `forward`; a source
// straight above, below, ahead or behind is centred, one high above near the centre.
SoundPlacement PlaceSound(const glm::vec3& listener, const glm::vec3& forward, const glm::vec3& source,
                          float fullDistance, float maxDistance);

// Channel gains for a pan: the centre at full level on both sides; a hard pan keeps a fifth
// in the far ear, as a head would hear it.
StereoGains Balance(float pan);

} // namespace Engine
