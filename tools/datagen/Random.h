// Random: the generator's own pseudo-random source.
// Every asset must come out byte-identical on every build, so nothing here touches
// rand(), the clock or the address space: a PCG32 stream seeded with fixed constants.
#pragma once

#include <cstdint>

namespace Datagen {

class Random {
public:
    explicit Random(uint64_t seed, uint64_t stream = 0x5851f42d4c957f2dULL) {
        increment = (stream << 1u) | 1u;
        Next();
        state += seed;
        Next();
    }

    // Uniform 32-bit value (PCG-XSH-RR).
    uint32_t Next() {
        uint64_t old = state;
        state = old * 6364136223846793005ULL + increment;
        uint32_t xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        uint32_t rot = static_cast<uint32_t>(old >> 59u);
        return (xorShifted >> rot) | (xorShifted << ((32u - rot) & 31u));
    }

    // Uniform in [0, 1).
    float Float() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
    // Uniform in [lo, hi).
    float Range(float lo, float hi) { return lo + (hi - lo) * Float(); }
    // Uniform integer in [0, n), n > 0.
    int Int(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

private:
    uint64_t state = 0;     // generator state
    uint64_t increment = 0; // odd stream selector
};

// A stateless hash of lattice coordinates; the noise functions build on it so that a
// value depends only on where it is asked for, never on the order of the asks.
inline uint32_t Hash3(int32_t x, int32_t y, int32_t z, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B9u;
    h ^= static_cast<uint32_t>(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(y) * 0xC2B2AE35u;
    h = (h << 17) | (h >> 15);
    h ^= static_cast<uint32_t>(z) * 0x27D4EB2Fu;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

inline float HashFloat(int32_t x, int32_t y, int32_t z, uint32_t seed) {
    return static_cast<float>(Hash3(x, y, z, seed) >> 8) * (1.0f / 16777216.0f);
}

} // namespace Datagen
