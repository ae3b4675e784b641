#pragma once
// F12's screenshots: the window's picture as a PNG in "screenshots/", named by the local date
// and time, never over an earlier one.

#include <ctime>
#include <functional>
#include <string>

namespace Engine {

// "<folder>/kestrova-YYYYMMDD-HHMMSS.png" for `when` (local time); if that name is taken (by
// `taken`), the first of "...-2.png", "...-3.png" … that is not.
std::string ScreenshotPath(const std::string& folder, std::time_t when,
                           const std::function<bool(const std::string&)>& taken);

// Reads the current frame of the bound framebuffer (width × height pixels) and writes it to
// a new file in `folder`, creating the folder. Returns the file's path, or an empty string
// with the reason in `error`.
std::string SaveScreenshot(const std::string& folder, int width, int height, std::string& error);

} // namespace Engine
