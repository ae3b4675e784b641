/*
 * Applies "key = value" lines to the player's settings, one at a time in file order.
 * PlayerSettings::Read strips comments and blanks, splits the line at its equals sign and looks
 * the key up in tables that tie keys to the fields they set; ground_detail has its own branch. A
 * value that passes its check is stored at once, otherwise a message names the value still in
 * force. The last usable line for a key therefore wins.
 */
#include "config/PlayerSettings.h"

#include <cmath>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <utility>

#include "config/GameConfig.h"

namespace Engine {

namespace {

// '\r' counts as blank here, so lines ending in "\r\n" read the same. Text made only of blanks
// comes back empty.
std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// A decimal number and nothing else ("1", "0.5", "-2", "1e1"); not "1.5x" or "nan".
bool ParseNumber(const std::string& text, float& value) {
    // On empty text strtod stops where it starts, which is also the end of the text, so the test
    // below would accept "volume =" as 0.
    if (text.empty())
        return false;
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(parsed))
        return false;
    // Callers compare this float, not the double, with their float limits. The double 0.1 lies
    // slightly below 0.1f, so comparing it directly would refuse the lower limit of
    // mouse_sensitivity.
    value = static_cast<float>(parsed);
    return true;
}

// Both limits are allowed values themselves. The target points into the settings object being
// read, so it must outlive the table.
struct NumberSetting {
    const char* key;
    float* target;
    float low, high;
};

struct SwitchSetting {
    const char* key;
    bool* target;
};

} // namespace

void PlayerSettings::Read(std::istream& in, std::ostream& problems, const std::string& fileName) {
    const NumberSetting numbers[] = {
        {"mouse_sensitivity", &mouseSensitivity, 0.1f, 10.0f},
        {"field_of_view", &fieldOfView, 60.0f, 110.0f},
        {"water_resolution", &waterResolution, 0.25f, 1.0f},
        {"render_scale", &renderScale, 0.5f, 1.0f},
        {"volume", &volume, 0.0f, 100.0f},
        {"controller_look_speed", &controllerLookSpeed, 10.0f, 720.0f},
        {"controller_dead_zone", &controllerDeadZone, 0.0f, 0.9f},
    };
    const SwitchSetting switches[] = {
        {"invert_mouse_y", &invertMouseY},
        {"vsync", &vsync},
        {"pause_on_focus_loss", &pauseOnFocusLoss},
    };

    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // the line in the file.
        ++lineNumber;
        // Without a '#', find returns npos and substr keeps the whole line. "volume = 50 # quiet"
        // becomes "volume = 50".
        const std::string content = Trim(line.substr(0, line.find('#')));
        if (content.empty())
            continue;
        const std::string where = fileName + " line " + std::to_string(lineNumber) + ": ";
        // Only the first '=' splits the line: "volume = 5 = 6" gives the value "5 = 6", which
        // ParseNumber refuses.
        const size_t equals = content.find('=');
        if (equals == std::string::npos) {
            problems << where << "expected \"key = value\", not \"" << content << "\"; ignored" << std::endl;
            continue;
        }
        const std::string key = Trim(content.substr(0, equals));
        const std::string value = Trim(content.substr(equals + 1));

        // The searches below do not stop at a match. No key occurs twice among them, so a line
        // sets at most one field and causes at most one message; a new key must keep that so.
        bool known = false;
        for (const NumberSetting& setting : numbers) {
            if (key != setting.key)
                continue;
            known = true;
            float parsed = 0.0f;
            if (ParseNumber(value, parsed) && parsed >= setting.low && parsed <= setting.high)
                *setting.target = parsed;
            else
                problems << where << key << " must be a number from " << setting.low << " to " << setting.high
                         << ", not \"" << value << "\"; using " << *setting.target << std::endl;
        }
        for (const SwitchSetting& setting : switches) {
            if (key != setting.key)
                continue;
            known = true;
            if (const std::optional<bool> parsed = ParseBool(value))
                *setting.target = *parsed;
            else
                problems << where << key << " must be true or false, not \"" << value << "\"; using "
                         << (*setting.target ? "true" : "false") << std::endl;
        }
        const std::pair<const char*, Detail*> details[] = {{"water_detail", &waterDetail},
                                                            {"palm_detail", &palmDetail},
                                                            {"terrain_detail", &terrainDetail}};
        for (const auto& [detailKey, target] : details) {
            if (key != detailKey)
                continue;
            known = true;
            if (value == "fast" || value == "full")
                *target = value == "fast" ? Detail::kFast : Detail::kFull;
            else
                problems << where << key << " must be fast or full, not \"" << value << "\"; using "
                         << (*target == Detail::kFast ? "fast" : "full") << std::endl;
        }
        if (key == "ground_detail") {
            known = true;
            if (value == "on" || value == "off")
                groundDetail = value == "on";
            else
                problems << where << key << " must be on or off, not \"" << value << "\"; using "
                         << (groundDetail ? "on" : "off") << std::endl;
        }
        if (!known)
            problems << where << "unknown setting \"" << key << "\"; ignored" << std::endl;
    }
}

} // namespace Engine
