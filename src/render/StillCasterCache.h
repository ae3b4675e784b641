#pragma once
// StillCasterCache: a copy of a still light's shadow map holding only the casters that stay
// put. A parked helicopter's light looks at a grove of palms; while a flying helicopter
// crosses its cone the map must change every frame, but only where the flyer is. With this
// copy such a frame copies the grove's depth back and draws the flyer alone on top, instead
// of every palm again. Depth maps keep the nearest depth whatever the order of the draws, so
// the copy plus the rest is exactly the map a full draw makes.
//
// Owned by the shadow camera, whose depth pass keeps it; its GL objects are made the first
// time the light stays still over two drawn maps and released with the camera's target.

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

class Operation;

class StillCasterCache {
public:
    // One draw of a map: the operation at its place in the depth pass's list, the world
    // matrix it drew with, and which far cuts of its blocks (FarCutBlocks()).
    struct Caster {
        size_t index;
        const Operation* operation;
        glm::mat4 world;
        uint64_t farCuts;
    };

    // Whether a map of `light` (the digest of the light's projection, view, map size and
    // switches) with these casters, in pass order, can start from the copy: the copy is of the
    // same light, and every caster in it is still drawn at the place it was copied at. Then
    // `kept[k]` tells whether casters[k] is in the copy; otherwise `kept` is left empty.
    bool Covers(uint64_t light, const std::vector<Caster>& casters, std::vector<bool>& kept) const;

    // The casters of this map that the last map drawn for the same light drew at the same
    // place: those that stayed put over a frame and are worth keeping. Empty when the last
    // map was of another light.
    std::vector<bool> StayedPut(uint64_t light, const std::vector<Caster>& casters) const;

    // Remembers the map just drawn, for StayedPut() next time.
    void RememberDrawn(uint64_t light, const std::vector<Caster>& casters);

    // Copies the square `rect` (x, y, width, height) of the map in `mapFramebuffer`, which
    // holds the `kept` ones of `casters` and nothing else, into the copy, making the copy's GL
    // objects at the map's `size` first if needed. Leaves `mapFramebuffer` bound.
    void Keep(uint64_t light, const std::vector<Caster>& casters, const std::vector<bool>& kept,
              GLuint mapFramebuffer, int size, const glm::ivec4& rect);

    // Copies the copy's square `rect` into the map in `mapFramebuffer` and leaves that bound.
    void Restore(GLuint mapFramebuffer, const glm::ivec4& rect) const;

    // The copy no longer holds anything usable (its light moved).
    void Forget();

    // Deletes the GL objects (needs the context) and forgets everything.
    void Release();

    bool HoldsCopy() const { return copyLight != 0; }

private:
    GLuint framebuffer = 0;
    GLuint depthTexture = 0;
    int copySize = 0;
    uint64_t copyLight = 0;           // 0: no copy
    std::vector<Caster> copied;       // the casters in the copy, in pass order
    uint64_t drawnLight = 0;          // the light of the last map drawn, 0: none yet
    std::vector<Caster> drawn;        // that map's casters, in pass order

    static void Copy(GLuint from, GLuint to, const glm::ivec4& rect);
};

} // namespace Engine
