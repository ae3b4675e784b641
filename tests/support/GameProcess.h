#pragma once
// End-to-end harness: runs the real kestrova binary in a temporary working directory on a
// private Xvfb display and drives it with real X input through xdotool.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "TempFolder.h"

namespace E2E {

// The object map's colours (0xRRGGBB) for what the game places.
inline constexpr uint32_t kStart = 0xFFFF00, kWood = 0xFFFFFF, kCollectingPlace = 0x00FFFF,
                          kFlyingHelicopter = 0x00FF00;

namespace fs = std::filesystem;

// Runs a program (searched on PATH) with arguments and extra environment ("NAME=value") and
// returns its exit status (-1 if it could not start or was killed); its standard output is
// captured when `output` is given. A program still running after `limit` is killed and the
// call throws std::runtime_error naming the command, so a hang fails the test at once with
// what it waited for.
int RunProgram(const std::vector<std::string>& args, std::chrono::seconds limit,
               std::string* output = nullptr, const std::vector<std::string>& env = {});

// A private X server (Xvfb) on a free display number, key auto-repeat off. Throws if it has
// not reported its display within half a minute.
class XServer {
public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    const std::string& Display() const { return display; }

private:
    pid_t pid = -1;
    std::string display;

    // Ends the server (killed if SIGTERM does not end it within seconds).
    void Stop();
};

// A fresh temporary working directory, removed again at the end of the test (kept when
// KESTROVA_KEEP_E2E_DIRS is set, to look at what the game wrote).
class WorkDir {
public:
    WorkDir();
    ~WorkDir();
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;

    const fs::path& Path() const { return folder.path; }
    void Write(const std::string& relative, const std::string& content);
    // Copies a file or folder of the build's ready working directory (build/run).
    void CopyFromRunDir(const std::string& relative);
    // The configuration file; windowed unless told otherwise.
    void WriteConfig(int width = 640, int height = 480, int brightnessTenths = 10, const std::string& fullscreen = "false");
    void CopyMaterials() { CopyFromRunDir("materials"); }
    // Everything the full game reads: config, materials, objects, sounds, textures.
    void CopyGameData();
    // An RGB PNG whose sample (a, b) — image row a, column b, the game's pixel addressing —
    // has the colour given by `colour(a, b)` as 0xRRGGBB.
    void WriteRgbPng(const std::string& relative, int width, int height, const std::function<uint32_t(int, int)>& colour);
    // The level's 256 × 256 object map with each thing at its offset (da, db) in samples from
    // the centre sample (centreA, centreB); every other sample is empty.
    struct Placed {
        int da, db;
        uint32_t colour;
    };
    void WriteObjectMapAround(int centreA, int centreB, const std::vector<Placed>& placed);
    // A small island that starts in seconds: a side × side height map (a multiple of 8) and a
    // tiny hand-made terrain cache ("<height map>.tex.png"), so nothing is painted; any cache
    // copied from the build is removed, since it belongs to the big island.
    void WriteSmallTerrain(int side = 64);
    // The same with heights of our own: sample (a, b) has the height byte heightByte(a, b)
    // (0 … 255, of 128 world units).
    void WriteTerrain(int side, const std::function<int(int, int)>& heightByte);
    // Makes a folder read-only for the game. Root ignores permissions, so a game started by root
    // then runs as the unprivileged user "nobody" (the whole directory is made readable to it).
    void MakeReadOnly(const std::string& relative);
    bool GameMustDropRoot() const { return dropRoot; }

private:
    TestFiles::TempFolder folder;
    std::vector<fs::path> readOnly; // made writable again before removal
    bool dropRoot = false;
};

class GameProcess {
public:
    // Starts the game in `dir` with these environment assignments ("NAME=value") and
    // command-line arguments.
    GameProcess(const XServer& x, const WorkDir& dir, std::vector<std::string> extraEnv = {},
                std::vector<std::string> arguments = {});
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Everything the game printed so far (standard output and error).
    std::string Output() const;
    // Waits until the output contains `text` at least `count` times; false on timeout or exit.
    bool WaitForOutput(const std::string& text, std::chrono::seconds timeout, int count = 1);
    // Waits until the game's window exists and has focus.
    bool WaitForWindow(std::chrono::seconds timeout);
    // Waits until the game runs frames (the window opens before the scene has loaded): turns
    // the frame-rate line on, waits for two of them, turns it off again. Held keys such as
    // Escape are only seen once frames run.
    bool WaitUntilPlaying(std::chrono::seconds timeout);

    // One press and release (xdotool key names: Return, Escape, F1, e, w, space …).
    void Tap(const std::string& key);
    // Holds a key long enough for several frames to see it held, then releases it.
    void Hold(const std::string& key, std::chrono::milliseconds duration);
    void KeyDown(const std::string& key);
    void KeyUp(const std::string& key);
    void MouseMoveRelative(int dx, int dy);
    // Gives the game's window a new size (needs WaitForWindow first).
    bool ResizeWindow(int width, int height);
    // Asks the window manager protocol to close the window (as the title bar's close button).
    void CloseWindow();
    // Saves a screenshot of the game's window as PNG.
    bool Screenshot(const fs::path& file);

    // Waits for the process to end; returns its exit status, or -1 on timeout (then kills it).
    int WaitForExit(std::chrono::seconds timeout);
    // Holds Escape until the game has ended (a frame must see it held, and a software-rendered
    // frame can take longer than any fixed hold); returns the exit status as WaitForExit.
    int QuitWithEscape(std::chrono::seconds timeout);
    bool Running();
    // The game's resident memory now (VmRSS), in kilobytes; -1 once it has ended.
    long ResidentKilobytes() const;

private:
    const XServer& x;
    fs::path workDir;
    bool dropRoot;
    std::vector<std::string> extraEnv;
    std::vector<std::string> arguments;
    fs::path outputFile;
    int launches = 0;
    pid_t pid = -1;
    int exitStatus = -1;
    std::string windowId;

    void Launch();
    // True when the game ended before its GL context existed because the X server dropped its
    // connection; it was then started again.
    bool RelaunchAfterDisplayHiccup();
    // xdotool on the game's display; throws (naming the call) when it hangs.
    int Xdo(const std::vector<std::string>& args, std::string* output = nullptr);
};

// A line that holds only a decimal number ("42" or "42.5").
bool IsNumberLine(const std::string& line);
// Lines that hold only a number: the distance the game prints when a log is first taken.
int CountDistanceLines(const std::string& output);
// Count of non-overlapping occurrences of `text` in `haystack`.
int Count(const std::string& haystack, const std::string& text);
// The last line of the output that starts with `prefix`; empty if there is none.
std::string LastLineStartingWith(const std::string& output, const std::string& prefix);
// Waits until `frames` more frames have printed their frame rate (F2 on).
bool WaitFrames(GameProcess& game, int frames);

// The six-log win of the test levels, played with real key presses (the frame-rate print on):
// waits until the player has come to rest after the start (F10 twice in a row at the same
// place: how far a fall has come after some frames depends on the machine's frame times),
// then presses E, a few frames apart, until the win's "Time: " line, at most `presses` times.
// E takes a log, and at the collecting place delivers it and takes the next in one frame. On
// the way back it reports F10 once more, so a failure shows where the player and the logs are.
void PlayTheSixLogWin(GameProcess& game, int presses = 30);
// Average RGB of a pixel block of a PNG file, via ImageMagick; {-1,-1,-1} if unreadable.
struct Rgb {
    double r, g, b;
};
Rgb AverageColour(const fs::path& png, int x, int y, int width, int height);
// Width and height of an image file, via ImageMagick; {-1, -1} if unreadable.
std::pair<int, int> ImageSize(const fs::path& image);

} // namespace E2E
