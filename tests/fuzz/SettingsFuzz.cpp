// Fuzz target: any bytes as the player's settings file. Every setting ends within its
// documented range whatever the file says (a bad line keeps the default), each complaint is
// one line naming the file and the line, and nothing crashes.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "config/PlayerSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    std::ostringstream problems;
    Engine::PlayerSettings settings;
    settings.Read(in, problems, "settings.txt");

    if (!(settings.mouseSensitivity >= 0.1f && settings.mouseSensitivity <= 10.0f))
        Fuzz::Violated("mouse_sensitivity out of range");
    if (!(settings.fieldOfView >= 60.0f && settings.fieldOfView <= 110.0f))
        Fuzz::Violated("field_of_view out of range");
    if (!(settings.waterResolution >= 0.25f && settings.waterResolution <= 1.0f))
        Fuzz::Violated("water_resolution out of range");
    if (!(settings.volume >= 0.0f && settings.volume <= 100.0f))
        Fuzz::Violated("volume out of range");

    std::istringstream complaints(problems.str());
    std::string line;
    while (std::getline(complaints, line))
        if (line.rfind("settings.txt line ", 0) != 0)
            Fuzz::Violated("a complaint does not start with the file and the line");
    return 0;
}
