#include "demo/Random.h"

namespace Engine {

void Random::Seed(uint32_t newSeed) {
    // glibc treats seed 0 as 1.
    seed = newSeed == 0 ? 1 : newSeed;
    // The state is filled by the minimal standard generator, 16807 × word mod (2^31 − 1),
    // computed without overflow by Schrage's method, then stirred by 310 discarded draws.
    state[0] = static_cast<int32_t>(seed);
    for (int i = 1; i < kDegree; ++i) {
        const int32_t hi = state[i - 1] / 127773, lo = state[i - 1] % 127773;
        int32_t word = 16807 * lo - 2836 * hi;
        if (word < 0)
            word += 2147483647;
        state[i] = word;
    }
    front = kSeparation;
    rear = 0;
    for (int i = 0; i < 10 * kDegree; ++i)
        Next();
}

int Random::Next() {
    // Unsigned: the sum wraps as the C library's does.
    const uint32_t sum = static_cast<uint32_t>(state[front]) + static_cast<uint32_t>(state[rear]);
    state[front] = static_cast<int32_t>(sum);
    const int result = static_cast<int>(sum >> 1);
    if (++front >= kDegree)
        front = 0;
    if (++rear >= kDegree)
        rear = 0;
    return result;
}

} // namespace Engine
