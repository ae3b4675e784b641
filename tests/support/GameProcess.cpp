#include "GameProcess.h"

#include <SDL_image.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace E2E {

namespace {
using namespace std::chrono_literals;

// The unprivileged user and group of Debian ("nobody", "nogroup").
constexpr uid_t kNobody = 65534;

// How long one xdotool call may take. It talks to the X server only, never waits for a frame
// of the game, and answers in milliseconds; a call that needs seconds has hung (the server
// stopped answering), and the test should say so rather than wait for ctest's timeout.
constexpr std::chrono::seconds kXdotoolLimit{20};
// Xvfb reports its display number well within a second of starting.
constexpr std::chrono::seconds kXvfbStartLimit{30};
// After SIGTERM Xvfb ends at once; if it does not, it is killed.
constexpr std::chrono::seconds kXvfbStopLimit{10};
// ImageMagick on one small picture (a screenshot, a crop) takes well under a second.
constexpr std::chrono::seconds kImageMagickLimit{60};

// The command as a reader would type it, for messages.
std::string CommandLine(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& arg : args)
        line += (line.empty() ? "" : " ") + arg;
    return line;
}

// Milliseconds left until `deadline` for poll(), at least 0.
int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

// Reads `fd` into `text` up to its end, or only up to the first newline when `lineOnly`
// (which is not kept). False if `deadline` passed first.
bool ReadUntil(int fd, std::chrono::steady_clock::time_point deadline, std::string* text, bool lineOnly) {
    char buffer[4096];
    for (;;) {
        pollfd readable{fd, POLLIN, 0};
        const int ready = poll(&readable, 1, MillisecondsUntil(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            return false;
        // A byte at a time for a line: what follows it is not ours to take.
        const ssize_t n = read(fd, buffer, lineOnly ? 1 : sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || (lineOnly && buffer[0] == '\n'))
            return true;
        text->append(buffer, static_cast<size_t>(n));
    }
}

// Waits for a child until `deadline`; true once it has ended (its status in `status`).
bool WaitForChild(pid_t child, std::chrono::steady_clock::time_point deadline, int* status) {
    for (;;) {
        const pid_t done = waitpid(child, status, WNOHANG);
        if (done == child || (done < 0 && errno != EINTR))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(2ms);
    }
}
} // namespace

int RunProgram(const std::vector<std::string>& args, std::chrono::seconds limit, std::string* output,
               const std::vector<std::string>& env) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int pipeFds[2] = {-1, -1};
    if (output && pipe(pipeFds) != 0)
        return -1;
    const pid_t child = fork();
    if (child < 0) {
        if (output) {
            close(pipeFds[0]);
            close(pipeFds[1]);
        }
        return -1;
    }
    if (child == 0) {
        for (const std::string& assignment : env)
            putenv(const_cast<char*>(assignment.c_str()));
        if (output) {
            dup2(pipeFds[1], STDOUT_FILENO);
            close(pipeFds[0]);
            close(pipeFds[1]);
        }
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    bool answered = true;
    if (output) {
        close(pipeFds[1]);
        answered = ReadUntil(pipeFds[0], deadline, output, false);
        close(pipeFds[0]);
    }
    int status = 0;
    if (!answered || !WaitForChild(child, deadline, &status)) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        throw std::runtime_error(CommandLine(args) + ": no answer within " + std::to_string(limit.count()) +
                                 " s");
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {
std::string Trim(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}
} // namespace

XServer::XServer() {
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        // -r: no key auto-repeat, so a held key produces exactly one press.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp", "-r",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // Xvfb writes the display number it chose once it accepts connections.
    std::string number;
    const bool answered = ReadUntil(fds[0], std::chrono::steady_clock::now() + kXvfbStartLimit, &number, true);
    close(fds[0]);
    if (!answered || number.empty()) {
        Stop();
        throw std::runtime_error(answered ? "Xvfb did not start (it ended without a display number)"
                                          : "Xvfb -displayfd: no display number within " +
                                                std::to_string(kXvfbStartLimit.count()) + " s");
    }
    display = ":" + number;
}

XServer::~XServer() { Stop(); }

void XServer::Stop() {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    if (!WaitForChild(pid, std::chrono::steady_clock::now() + kXvfbStopLimit, &status)) {
        std::fprintf(stderr, "Xvfb (pid %d) did not end within %lld s of SIGTERM; killing it\n",
                     static_cast<int>(pid), static_cast<long long>(kXvfbStopLimit.count()));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    pid = -1;
}

WorkDir::WorkDir() : folder("kestrova-e2e") {
    folder.keep = std::getenv("KESTROVA_KEEP_E2E_DIRS") != nullptr;
}

WorkDir::~WorkDir() {
    // Before `folder` removes everything: a folder without write permission keeps its files.
    std::error_code ignored;
    for (const fs::path& readOnlyFolder : readOnly)
        fs::permissions(readOnlyFolder, fs::perms::owner_write, fs::perm_options::add, ignored);
}

void WorkDir::Write(const std::string& relative, const std::string& content) {
    const fs::path file = folder.path / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

void WorkDir::CopyFromRunDir(const std::string& relative) {
    const fs::path source = fs::path(KESTROVA_RUN_DIR) / relative;
    const fs::path target = folder.path / relative;
    fs::create_directories(target.parent_path());
    fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void WorkDir::WriteConfig(int width, int height, int brightnessTenths, const std::string& fullscreen) {
    Write("config/vars.txt", std::to_string(width) + "\n" + std::to_string(height) + "\n" +
                                 std::to_string(brightnessTenths) + "\n" + fullscreen + "\n");
}

void WorkDir::CopyGameData() {
    CopyMaterials();
    CopyFromRunDir("config");
    CopyFromRunDir("objects");
    CopyFromRunDir("sounds");
    CopyFromRunDir("textures");
}

void WorkDir::WriteRgbPng(const std::string& relative, int width, int height,
                          const std::function<uint32_t(int, int)>& colour) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
    for (int a = 0; a < height; ++a) {
        auto* row = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(a) * surface->pitch;
        for (int b = 0; b < width; ++b) {
            const uint32_t rgb = colour(a, b);
            row[3 * b] = static_cast<uint8_t>(rgb >> 16);
            row[3 * b + 1] = static_cast<uint8_t>(rgb >> 8);
            row[3 * b + 2] = static_cast<uint8_t>(rgb);
        }
    }
    const fs::path file = folder.path / relative;
    fs::create_directories(file.parent_path());
    const int saved = IMG_SavePNG(surface, file.c_str());
    SDL_FreeSurface(surface);
    if (saved != 0)
        throw std::runtime_error("cannot write " + file.string());
}

void WorkDir::WriteObjectMapAround(int centreA, int centreB, const std::vector<Placed>& placed) {
    WriteRgbPng("textures/objectmap.png", 256, 256, [&](int a, int b) -> uint32_t {
        for (const Placed& thing : placed)
            if (a == centreA + thing.da && b == centreB + thing.db)
                return thing.colour;
        return 0;
    });
}

void WorkDir::WriteSmallTerrain(int side) {
    // A low hill in the middle, rising from the sea at the edges.
    WriteTerrain(side, [side](int a, int b) {
        const double da = (a - side / 2.0) / side, db = (b - side / 2.0) / side;
        return std::max(0, static_cast<int>(200 - 600 * (da * da + db * db)));
    });
}

void WorkDir::WriteTerrain(int side, const std::function<int(int, int)>& heightByte) {
    WriteRgbPng("textures/heightmap.png", side, side, [&heightByte](int a, int b) -> uint32_t {
        const int h = std::clamp(heightByte(a, b), 0, 255);
        return static_cast<uint32_t>(h) * 0x010101u;
    });
    std::error_code ignored;
    fs::remove(folder.path / "textures/heightmap.png.tex.bmp", ignored);
    WriteRgbPng("textures/heightmap.png.tex.png", 16, 16,
                [](int a, int b) -> uint32_t { return ((a + b) % 2) ? 0x6a8f3cu : 0xc2b280u; });
}

void WorkDir::MakeReadOnly(const std::string& relative) {
    const fs::path target = folder.path / relative;
    fs::permissions(target, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    readOnly.push_back(target);
    if (geteuid() == 0) {
        dropRoot = true;
        // TempFolder made the directory private to root (mkdtemp).
        fs::permissions(folder.path,
                        fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec,
                        fs::perm_options::add);
    }
}

GameProcess::GameProcess(const XServer& x, const WorkDir& dir, std::vector<std::string> extraEnv,
                         std::vector<std::string> arguments)
    : x(x), workDir(dir.Path()), dropRoot(dir.GameMustDropRoot()), extraEnv(std::move(extraEnv)),
      arguments(std::move(arguments)) {
    outputFile = workDir / "game-output.txt";
    Launch();
}

void GameProcess::Launch() {
    ++launches;
    pid = fork();
    if (pid == 0) {
        if (chdir(workDir.c_str()) != 0)
            _exit(126);
        setenv("DISPLAY", x.Display().c_str(), 1);
        // Without this SDL silently falls back to its offscreen driver when the X connection
        // fails, and the failure shows up later as a puzzling GLEW error.
        setenv("SDL_VIDEODRIVER", "x11", 0);
        for (std::string& assignment : extraEnv)
            putenv(assignment.data());
        // The fatal path reads one character: give it an empty standard input.
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        // The output file is open already; from here on the game has nobody's rights.
        if (dropRoot && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(125);
        std::vector<char*> argv{const_cast<char*>(KESTROVA_BINARY)};
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(KESTROVA_BINARY, argv.data());
        _exit(127);
    }
}

bool GameProcess::RelaunchAfterDisplayHiccup() {
    // Xvfb now and then resets a connection opened right after another one closed, and SDL
    // opens the display twice while it starts. That is the test server's hiccup, not the
    // game's fault: start the game again, keeping the failed attempt's output beside it.
    constexpr int kLaunches = 4;
    if (exitStatus != 1 || launches >= kLaunches)
        return false;
    const std::string out = Output();
    if (out.find("Using OpenGL Version") != std::string::npos)
        return false;
    const bool displayFailed = out.find("Engine Error: Unable to initialize SDL") != std::string::npos ||
                               out.find("Engine Error: Unable to create window") != std::string::npos ||
                               out.find("Engine Error: Unable to create an OpenGL") != std::string::npos ||
                               out.find("Engine Error: Glew init error") != std::string::npos;
    if (!displayFailed)
        return false;
    std::error_code ignored;
    fs::rename(outputFile, workDir / ("game-output-failed-start-" + std::to_string(launches) + ".txt"), ignored);
    std::this_thread::sleep_for(200ms);
    exitStatus = -1;
    Launch();
    return true;
}

GameProcess::~GameProcess() {
    // Not Running(): that would start the game again after a display hiccup, only to kill it.
    if (pid > 0 && exitStatus == -1) {
        kill(pid, SIGKILL); // harmless if it has ended already; waitpid reaps it either way
        waitpid(pid, nullptr, 0);
    }
}

std::string GameProcess::Output() const {
    std::ifstream file(outputFile, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

long GameProcess::ResidentKilobytes() const {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

bool GameProcess::Running() {
    if (pid <= 0 || exitStatus != -1)
        return false;
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == 0)
        return true;
    exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return RelaunchAfterDisplayHiccup();
}

bool GameProcess::WaitForOutput(const std::string& text, std::chrono::seconds timeout, int count) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (Count(Output(), text) >= count)
            return true;
        if (!Running())
            return Count(Output(), text) >= count;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

bool GameProcess::WaitForWindow(std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline && Running()) {
        std::string found;
        if (Xdo({"search", "--onlyvisible", "--name", "^Kestrova$"}, &found) == 0 && !Trim(found).empty()) {
            windowId = Trim(found);
            windowId = windowId.substr(0, windowId.find('\n'));
            // Without a window manager the window has focus once it is mapped; make sure.
            Xdo({"windowfocus", "--sync", windowId});
            return true;
        }
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

bool GameProcess::WaitUntilPlaying(std::chrono::seconds timeout) {
    if (!WaitForWindow(timeout))
        return false;
    const int before = Count(Output(), "FPS: ");
    Tap("F2");
    const bool playing = WaitForOutput("FPS: ", timeout, before + 2);
    Tap("F2");
    return playing;
}

int GameProcess::Xdo(const std::vector<std::string>& args, std::string* output) {
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), args.begin(), args.end());
    return RunProgram(command, kXdotoolLimit, output, {"DISPLAY=" + x.Display()});
}

void GameProcess::Tap(const std::string& key) { Xdo({"key", key}); }

void GameProcess::Hold(const std::string& key, std::chrono::milliseconds duration) {
    KeyDown(key);
    std::this_thread::sleep_for(duration);
    KeyUp(key);
}

void GameProcess::KeyDown(const std::string& key) { Xdo({"keydown", key}); }
void GameProcess::KeyUp(const std::string& key) { Xdo({"keyup", key}); }

void GameProcess::MouseMoveRelative(int dx, int dy) {
    // Relative mouse mode reads raw motion, which only relative moves produce.
    Xdo({"mousemove_relative", "--", std::to_string(dx), std::to_string(dy)});
}

bool GameProcess::ResizeWindow(int width, int height) {
    // As a window manager would after the player dragged the window's corner.
    return !windowId.empty() && Xdo({"windowsize", windowId, std::to_string(width), std::to_string(height)}) == 0;
}

void GameProcess::CloseWindow() {
    // What a window manager's close button sends: a WM_DELETE_WINDOW client message.
    Display* display = XOpenDisplay(x.Display().c_str());
    if (!display)
        return;
    Window window = static_cast<Window>(std::stoul(windowId));
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
}

bool GameProcess::Screenshot(const fs::path& file) {
    std::vector<std::string> command{"import", "-window", windowId.empty() ? "root" : windowId, file.string()};
    return RunProgram(command, kImageMagickLimit, nullptr, {"DISPLAY=" + x.Display()}) == 0 &&
           fs::exists(file);
}

int GameProcess::WaitForExit(std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!Running())
            return exitStatus;
        std::this_thread::sleep_for(50ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    exitStatus = -1;
    pid = -1;
    return -1;
}

int GameProcess::QuitWithEscape(std::chrono::seconds timeout) {
    KeyDown("Escape");
    const int status = WaitForExit(timeout);
    KeyUp("Escape");
    return status;
}

int Count(const std::string& haystack, const std::string& text) {
    if (text.empty())
        return 0;
    int count = 0;
    for (size_t at = haystack.find(text); at != std::string::npos; at = haystack.find(text, at + text.size()))
        ++count;
    return count;
}

Rgb AverageColour(const fs::path& png, int x, int y, int width, int height) {
    std::string output;
    const std::string crop = std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) +
                             "+" + std::to_string(y);
    RunProgram({"convert", png.string(), "-crop", crop, "+repage", "-resize", "1x1!", "-depth", "8", "-format",
                "%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]", "info:"},
               kImageMagickLimit, &output);
    Rgb rgb{-1, -1, -1};
    std::istringstream(output) >> rgb.r >> rgb.g >> rgb.b;
    return rgb;
}

std::pair<int, int> ImageSize(const fs::path& image) {
    std::string output;
    RunProgram({"identify", "-format", "%w %h", image.string()}, kImageMagickLimit, &output);
    std::pair<int, int> size{-1, -1};
    std::istringstream(output) >> size.first >> size.second;
    return size;
}

bool IsNumberLine(const std::string& line) {
    const size_t point = line.find('.');
    const std::string whole = line.substr(0, point);
    const std::string fraction = point == std::string::npos ? "1" : line.substr(point + 1);
    auto allDigits = [](const std::string& text) {
        return !text.empty() &&
               std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
    };
    return allDigits(whole) && allDigits(fraction);
}

int CountDistanceLines(const std::string& output) {
    int count = 0;
    std::string line;
    for (char c : output) {
        if (c != '\n') {
            line += c;
            continue;
        }
        count += IsNumberLine(line) ? 1 : 0;
        line.clear();
    }
    return count;
}

std::string LastLineStartingWith(const std::string& output, const std::string& prefix) {
    const size_t at = output.rfind("\n" + prefix);
    const size_t start = at == std::string::npos ? (output.rfind(prefix, 0) == 0 ? 0 : std::string::npos) : at + 1;
    if (start == std::string::npos)
        return "";
    return output.substr(start, output.find('\n', start) - start);
}

bool WaitFrames(GameProcess& game, int frames) {
    using namespace std::chrono_literals;
    return game.WaitForOutput("FPS: ", 120s, Count(game.Output(), "FPS: ") + frames);
}

void PlayTheSixLogWin(GameProcess& game, int presses) {
    using namespace std::chrono_literals;
    auto waitFrames = [&game](int frames) { return WaitFrames(game, frames); };
    auto position = [&game, &waitFrames] {
        const int seen = Count(game.Output(), "Position: ");
        game.Tap("F10");
        if (!game.WaitForOutput("Position: ", 120s, seen + 1))
            return std::string();
        waitFrames(1); // the whole line is out
        return LastLineStartingWith(game.Output(), "Position: ");
    };
    std::string last = position();
    for (int look = 0; look < 60; ++look) {
        waitFrames(2);
        const std::string now = position();
        if (now == last)
            break;
        last = now;
    }
    for (int press = 0; press < presses && game.Output().find("Time: ") == std::string::npos; ++press) {
        game.Tap("e");
        waitFrames(3);
    }
    waitFrames(5);
    position();
}

} // namespace E2E
