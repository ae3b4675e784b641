// Fuzz target: any bytes as a demo file, which players download and share. The reader either
// accepts a whole demo within its limits, which writes back to the same text it came from, or
// says what is wrong; it never crashes, hangs or allocates for frames the text does not hold.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "demo/DemoFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Engine::DemoFile demo;
    std::string error;
    if (!demo.FromText(text, error)) {
        if (error.empty())
            Fuzz::Violated("a refused demo without a reason");
        return 0;
    }
    for (const Engine::DemoFrame& frame : demo.frames) {
        if (frame.elapsedMs < 0 || frame.elapsedMs > Engine::DemoFile::kMaxElapsedMs)
            Fuzz::Violated("an accepted frame time out of range");
        for (const Engine::DemoEvent& event : frame.events)
            if ((event.kind == Engine::DemoEvent::Kind::kKeyDown || event.kind == Engine::DemoEvent::Kind::kKeyUp) &&
                (event.a < 0 || event.a > Engine::DemoFile::kMaxScancode))
                Fuzz::Violated("an accepted scancode out of the key table");
    }
    // What was read is written again and reads back the same.
    Engine::DemoFile again;
    if (!again.FromText(demo.ToText(), error) || again.frames != demo.frames || again.level != demo.level ||
        again.seed != demo.seed)
        Fuzz::Violated("an accepted demo does not survive being written again");
    return 0;
}
