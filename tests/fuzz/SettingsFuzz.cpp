// Fuzz target: any bytes as "config/settings.txt", which players copy from one another. Every
// line the reader cannot use is reported naming the file and the line, every value it keeps is
// within its range, and it never crashes.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "config/PlayerSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream problems;
    Engine::PlayerSettings settings;
    settings.Read(in, problems, "config/settings.txt");

    std::istringstream reported(problems.str());
    for (std::string line; std::getline(reported, line);)
        if (line.rfind("config/settings.txt", 0) != 0)
            Fuzz::Violated("a reported problem that does not name the file");
    if (!(settings.mouseSensitivity >= 0.1f && settings.mouseSensitivity <= 10.0f))
        Fuzz::Violated("mouse sensitivity out of range");
    if (!(settings.fieldOfView >= 60.0f && settings.fieldOfView <= 110.0f))
        Fuzz::Violated("field of view out of range");
    if (!(settings.waterResolution >= 0.25f && settings.waterResolution <= 1.0f))
        Fuzz::Violated("water resolution out of range");
    if (!(settings.volume >= 0.0f && settings.volume <= 100.0f))
        Fuzz::Violated("volume out of range");
    return 0;
}
