// Fuzz target: any bytes as a demo file. The reader either accepts a whole demo of this
// version, whose every value lies in its documented range and which writes back to the same
// text, or refuses it with a reason; it never crashes. The checksum line would stop almost
// every input at once, so an odd first byte makes the target close the rest of the input with
// its correct checksum, and the frames behind it are parsed too.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include "demo/DemoFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) {
        if (!text.empty() && text.back() != '\n')
            text += '\n';
        char checksum[32];
        std::snprintf(checksum, sizeof checksum, "checksum %016llx\n",
                      static_cast<unsigned long long>(Engine::Fnv1a(text.data(), text.size())));
        text += checksum;
    }
    Engine::DemoFile demo;
    std::string error;
    if (!demo.FromText(text, error)) {
        if (error.empty())
            Fuzz::Violated("a refused demo without a reason");
        return 0;
    }
    for (const Engine::DemoFrame& frame : demo.frames) {
        if (frame.elapsedMs < 0 || frame.elapsedMs > Engine::DemoFile::kMaxElapsedMs)
            Fuzz::Violated("an accepted frame time is out of range");
        for (const Engine::DemoEvent& event : frame.events) {
            const bool key = event.kind == Engine::DemoEvent::Kind::kKeyDown || event.kind == Engine::DemoEvent::Kind::kKeyUp;
            if (key && (event.a < 0 || event.a > Engine::DemoFile::kMaxScancode))
                Fuzz::Violated("an accepted scancode is outside the key table");
        }
    }
    // What was read writes back to a demo that reads as the same.
    Engine::DemoFile again;
    if (!again.FromText(demo.ToText(), error))
        Fuzz::Violated("an accepted demo does not read back after writing");
    if (again.level != demo.level || again.seed != demo.seed || again.frames != demo.frames)
        Fuzz::Violated("an accepted demo reads back different");
    return 0;
}
