// The game's sound as it leaves the real binary: SDL's disk audio driver writes the mixed
// output to a file in the working directory, which the tests read back. The game opens its
// device at 44100 Hz, signed 16-bit, stereo (Engine::AudioDevice), and the disk driver writes that
// format as it is: interleaved left and right samples, little-endian. The driver paces itself
// like a sound card (it sleeps a buffer's length after writing one; SDL_DISKAUDIODELAY would
// change that), so the file grows at about 176 400 bytes a second and a byte's offset tells
// roughly when it was mixed.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <fstream>
#include <thread>

#include "GameProcess.h"

using namespace E2E;
using namespace std::chrono_literals;

namespace {

constexpr int kObjectMapSide = 256; // 8 world units a pixel
constexpr std::uintmax_t kBytesPerSecond = 44100 * 2 * 2;

struct Levels {
    double left = 0.0, right = 0.0; // RMS, fractions of full scale
    double Both() const { return std::sqrt((left * left + right * right) / 2.0); }
};

std::uintmax_t FileSize(const fs::path& file) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    return error ? 0 : size;
}

// The RMS of each channel over the frames between two byte offsets. With `smoothing`, each
// channel first goes through two running means of that many frames: what is left is the low
// rumble of the rotor, and a beep of the alarm far above it is all but gone.
Levels Measure(const fs::path& file, std::uintmax_t from, std::uintmax_t to, int smoothing = 0) {
    from -= from % 4;
    to -= to % 4;
    std::ifstream in(file, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from));
    std::vector<int16_t> samples((to - from) / 2);
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    samples.resize(static_cast<size_t>(in.gcount()) / 2 / 2 * 2);
    Levels levels;
    for (int side = 0; side < 2; ++side) {
        std::vector<double> channel;
        for (size_t i = side; i < samples.size(); i += 2)
            channel.push_back(samples[i] / 32768.0);
        for (int pass = 0; smoothing > 0 && pass < 2; ++pass) {
            std::vector<double> mean(channel.size(), 0.0);
            double sum = 0.0;
            for (size_t i = 0; i < channel.size(); ++i) {
                sum += channel[i];
                if (i >= static_cast<size_t>(smoothing))
                    sum -= channel[i - smoothing];
                mean[i] = sum / smoothing;
            }
            channel.swap(mean);
        }
        double squares = 0.0;
        for (double x : channel)
            squares += x * x;
        (side == 0 ? levels.left : levels.right) = channel.empty() ? 0.0 : std::sqrt(squares / channel.size());
    }
    return levels;
}

// The real game on a flat island well above the sea (no surf within earshot) with only the
// objects the test puts on its object map, sound going to audio.raw in its working directory.
class Sound : public ::testing::Test {
protected:
    XServer x;
    WorkDir dir;
    fs::path raw;

    void SetUp() override { raw = dir.Path() / "audio.raw"; }

    // The whole game's data, its sounds included.
    void CopyGameDataAndSounds() {
        dir.CopyGameData();
        dir.WriteConfig(640, 480);
    }

    void WriteFlatIsland(const std::function<uint32_t(int, int)>& objects) {
        CopyGameDataAndSounds();
        dir.WriteTerrain(64, [](int, int) { return 100; }); // 50 units high: sand underfoot
        dir.WriteRgbPng("textures/objectmap.png", kObjectMapSide, kObjectMapSide, objects);
    }

    std::vector<std::string> DiskAudio() const {
        return {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw.string()};
    }

    // Lets at least `duration` of sound be written; returns the file's size then.
    std::uintmax_t Listen(std::chrono::milliseconds duration) {
        std::this_thread::sleep_for(duration);
        return FileSize(raw);
    }
};

TEST_F(Sound, FootstepsAreHeardWhileWalkingAndSilenceWhileStandingStill) {
    WriteFlatIsland([](int a, int b) -> uint32_t { return a == 128 && b == 128 ? kStart : 0; });
    GameProcess game(x, dir, DiskAudio());
    ASSERT_TRUE(game.WaitForWindow(300s)) << game.Output();
    game.Tap("F2");
    ASSERT_TRUE(game.WaitForOutput("FPS: ", 120s, 5)) << game.Output();
    game.Hold("Return", 1500ms);
    ASSERT_TRUE(WaitFrames(game, 30)) << game.Output(); // landed

    const std::uintmax_t standingFrom = FileSize(raw);
    const std::uintmax_t standingTo = Listen(3s);
    game.KeyDown("w");
    ASSERT_TRUE(WaitFrames(game, 5));
    const std::uintmax_t walkingFrom = FileSize(raw);
    ASSERT_TRUE(WaitFrames(game, 20));
    const std::uintmax_t walkingTo = Listen(3s);
    game.KeyUp("w");

    // The device plays all along: the file grows by about real time.
    EXPECT_GT(standingTo - standingFrom, kBytesPerSecond);
    EXPECT_GT(walkingTo - walkingFrom, kBytesPerSecond);
    const Levels standing = Measure(raw, standingFrom, standingTo);
    const Levels walking = Measure(raw, walkingFrom, walkingTo);
    RecordProperty("standing_rms", std::to_string(standing.Both()));
    RecordProperty("walking_rms", std::to_string(walking.Both()));
    EXPECT_LT(standing.Both(), 1e-4) << "nothing sounds on a still, empty island";
    EXPECT_GT(walking.Both(), 0.005) << "footsteps";
    // Steps are heard straight from below: both ears alike.
    EXPECT_NEAR(walking.left, walking.right, 0.1 * walking.Both());

    const std::string out = game.Output();
    EXPECT_EQ(Count(out, "Sound:"), 0) << "the device opened and every file loaded:\n" << out;
    EXPECT_EQ(game.QuitWithEscape(120s), 0) << out;
}

TEST_F(Sound, TheCalledHelicopterIsHeardOnItsSideAndLouderAsItComes) {
    // The player looks along +x at the start, so the helicopter 800 units towards +z is on the
    // right.
    WriteFlatIsland([](int a, int b) -> uint32_t {
        if (a == 128 && b == 128)
            return kStart;
        return a == 128 && b == 228 ? kFlyingHelicopter : 0;
    });
    GameProcess game(x, dir, DiskAudio());
    ASSERT_TRUE(game.WaitUntilPlaying(300s)) << game.Output();
    // God mode: the helicopter's gaze never ends the game, so nothing but the rotor and the
    // alarm sounds; F7 sends the helicopter after the player at 50 units a second.
    game.Tap("F6");
    game.Tap("F7");
    ASSERT_TRUE(game.WaitForOutput("F7: Call Helicopter", 120s)) << game.Output();

    const std::uintmax_t farFrom = FileSize(raw);
    const std::uintmax_t farTo = Listen(3s);
    // Over 800 units at 50 a second, and time to turn and settle above the player.
    std::this_thread::sleep_for(25s);
    const std::uintmax_t nearFrom = FileSize(raw);
    const std::uintmax_t nearTo = Listen(3s);

    const int smoothing = 40; // frames: about 1 ms, which keeps the rotor's low thud
    const Levels far = Measure(raw, farFrom, farTo, smoothing);
    const Levels nearby = Measure(raw, nearFrom, nearTo, smoothing);
    RecordProperty("far", std::to_string(far.left) + " " + std::to_string(far.right));
    RecordProperty("near", std::to_string(nearby.left) + " " + std::to_string(nearby.right));
    EXPECT_GT(far.Both(), 1e-4) << "heard from afar";
    EXPECT_GT(far.right, 2.0 * far.left) << "on the right";
    EXPECT_GT(nearby.Both(), 3.0 * far.Both()) << "louder when near";

    EXPECT_EQ(game.QuitWithEscape(120s), 0) << game.Output();
}

TEST_F(Sound, ThePauseHoldsEverySoundAndResumingLetsItGoOn) {
    // A helicopter 100 units away keeps its rotor loud the whole time.
    WriteFlatIsland([](int a, int b) -> uint32_t {
        if (a == 128 && b == 128)
            return kStart;
        return a == 128 && b == 140 ? kFlyingHelicopter : 0;
    });
    GameProcess game(x, dir, DiskAudio());
    ASSERT_TRUE(game.WaitUntilPlaying(300s)) << game.Output();
    const std::uintmax_t playingFrom = FileSize(raw);
    const std::uintmax_t playingTo = Listen(2s);

    game.Tap("p");
    ASSERT_TRUE(game.WaitForOutput("Paused", 120s)) << game.Output();
    // Past what was mixed before the pause and not yet written out.
    const std::uintmax_t pausedFrom = Listen(500ms);
    const std::uintmax_t pausedTo = Listen(2s);

    game.Tap("p");
    ASSERT_TRUE(game.WaitForOutput("Resumed", 120s)) << game.Output();
    const std::uintmax_t resumedFrom = Listen(500ms);
    const std::uintmax_t resumedTo = Listen(2s);

    const Levels playing = Measure(raw, playingFrom, playingTo);
    const Levels paused = Measure(raw, pausedFrom, pausedTo);
    const Levels resumed = Measure(raw, resumedFrom, resumedTo);
    EXPECT_GT(pausedTo - pausedFrom, kBytesPerSecond) << "the device runs on, silent";
    EXPECT_GT(playing.Both(), 0.005);
    EXPECT_EQ(paused.Both(), 0.0);
    EXPECT_GT(resumed.Both(), 0.005);
    EXPECT_EQ(game.QuitWithEscape(120s), 0) << game.Output();
}

TEST_F(Sound, WithoutAnAudioDeviceTheGameSaysSoOnceAndPlaysSilent) {
    CopyGameDataAndSounds();
    dir.WriteSmallTerrain();
    GameProcess game(x, dir, {"SDL_AUDIODRIVER=kestrova-no-such-driver"});
    ASSERT_TRUE(game.WaitUntilPlaying(300s)) << game.Output();
    game.Hold("w", 1000ms);
    ASSERT_TRUE(game.WaitUntilPlaying(120s)) << game.Output();
    const std::string out = game.Output();
    EXPECT_EQ(Count(out, "Sound: no audio device ("), 1) << out;
    EXPECT_EQ(Count(out, "; playing silent\n"), 1) << out;
    EXPECT_EQ(Count(out, "Sound:"), 1) << "no file is even read without a device:\n" << out;
    EXPECT_EQ(game.QuitWithEscape(120s), 0) << game.Output();
}

TEST_F(Sound, AMissingAndACorruptSoundFileAreNamedAndTheGamePlaysOn) {
    CopyGameDataAndSounds();
    dir.WriteSmallTerrain();
    fs::remove(dir.Path() / "sounds/rotor.wav");
    dir.Write("sounds/splash.wav", "this is no sound at all");
    GameProcess game(x, dir, DiskAudio());
    ASSERT_TRUE(game.WaitUntilPlaying(300s)) << game.Output();
    const std::string out = game.Output();
    EXPECT_EQ(Count(out, "Sound: cannot open sounds/rotor.wav ("), 1) << out;
    EXPECT_EQ(Count(out, "Sound: sounds/splash.wav is not a sound file SDL_mixer can read ("), 1) << out;
    EXPECT_EQ(Count(out, "Sound:"), 2) << out;
    EXPECT_GT(Listen(1s), 0u) << "the other sounds still play";
    EXPECT_EQ(game.QuitWithEscape(120s), 0) << game.Output();
}

} // namespace
