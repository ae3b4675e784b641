#pragma once
// Random: the one source of every random choice the game makes (object turns and sizes, palm
// variants, the helicopters' states and durations). Seeded, so that a demo replays the same
// choices. It is the C library's rand() algorithm (the additive feedback generator of glibc),
// so with seed 1 it draws exactly what the game drew from an unseeded rand() before it had a
// generator of its own: the level looks as it always did.

#include <cstdint>

namespace Engine {

class Random {
public:
    static constexpr int kMax = 2147483647; // Next() lies in [0, kMax]

    explicit Random(uint32_t seed = 1) { Seed(seed); }

    void Seed(uint32_t seed);
    uint32_t GetSeed() const { return seed; }
    int Next();
    // A draw in [0, n) for n ≥ 1, as `rand() % n`.
    int Below(int n) { return Next() % n; }

private:
    static constexpr int kDegree = 31, kSeparation = 3;
    uint32_t seed = 1;
    int32_t state[kDegree] = {};
    int front = kSeparation; // the two taps, kSeparation apart, walk round the state
    int rear = 0;
};

} // namespace Engine
