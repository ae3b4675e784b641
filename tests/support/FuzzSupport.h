#pragma once
// Shared by the fuzz targets: the game's fatal path turned into an exception that a target
// catches, so a refused input ends one run instead of the whole fuzzing process, and a way to
// read the input as small integers followed by a byte payload.

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstdint>

#include "FatalErrorCatcher.h"

namespace Fuzz {

// Thrown by the fatal-error handler: the input was refused with a message, which is fine.
using Refused = TestFatal::FatalErrorThrown;

// Installs the throwing handler once per process; call at the start of every input.
inline void ThrowOnFatal() {
    static const bool installed = (TestFatal::ThrowOnFatalErrors(), true);
    (void)installed;
}

// Reads the input front to back: header bytes first, whatever is left is the payload.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data(data), size(size) {}

    // A value in [low, high] from the next byte (low when the input is used up).
    int Next(int low, int high) {
        const int byte = at < size ? data[at++] : 0;
        return low + byte % (high - low + 1);
    }
    // Takes the next `count` bytes; when fewer are left, what there is repeats (zeros when
    // nothing is), so every input gives a complete image.
    void Fill(uint8_t* out, size_t count) {
        const size_t taken = std::min(count, size - at);
        for (size_t i = 0; i < count; ++i)
            out[i] = taken == 0 ? 0 : data[at + i % taken];
        at += taken;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

// A broken invariant of the code under test: libFuzzer reports the abort with the input.
[[noreturn]] inline void Violated(const char* what) {
    std::fprintf(stderr, "fuzz invariant violated: %s\n", what);
    std::abort();
}

} // namespace Fuzz
