// The audio device on a real SDL_mixer, with SDL's disk driver standing in for a sound card:
// the mixed output lands in a file (44100 Hz, 16-bit stereo, as the device opens it), which
// the tests read back once the device is closed and the file complete.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "audio/AudioDevice.h"

using Engine::AudioDevice;

namespace {

constexpr size_t kBytesPerFrame = 4;
constexpr std::uintmax_t kOneBuffer = 1024 * kBytesPerFrame; // the device's buffer
// What was mixed before a change but is not in the file yet: the buffer being written and
// what the driver's stdio stream holds (8 KB). Bytes this far past the file's size at a change
// may still belong to the time before it.
constexpr std::uintmax_t kInFlight = 4 * kOneBuffer;

void PutLittleEndian(std::string& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

// Half a second of a 440 Hz sine at half of full scale: 16-bit mono PCM at 22050 Hz.
std::string ToneWav() {
    std::vector<int16_t> samples(11025);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(16384.0 * std::sin(2.0 * 3.14159265358979 * 440.0 * i / 22050.0));
    std::string bytes = "RIFF";
    PutLittleEndian(bytes, static_cast<uint32_t>(36 + samples.size() * 2), 4);
    bytes += "WAVEfmt ";
    PutLittleEndian(bytes, 16, 4);    // format chunk size
    PutLittleEndian(bytes, 1, 2);     // PCM
    PutLittleEndian(bytes, 1, 2);     // mono
    PutLittleEndian(bytes, 22050, 4); // frames per second
    PutLittleEndian(bytes, 44100, 4); // bytes per second
    PutLittleEndian(bytes, 2, 2);     // bytes per frame
    PutLittleEndian(bytes, 16, 2);    // bits per sample
    bytes += "data";
    PutLittleEndian(bytes, static_cast<uint32_t>(samples.size() * 2), 4);
    for (int16_t s : samples)
        PutLittleEndian(bytes, static_cast<uint16_t>(s), 2);
    return bytes;
}

struct Levels {
    double left = 0.0, right = 0.0; // RMS, fractions of full scale
};

class AudioDeviceOnDisk : public ::testing::Test {
protected:
    TestFiles::TempFolder folder{"kestrova-audio"};
    std::string output;

    void SetUp() override {
        output = folder.File("audio.raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }

    std::uintmax_t Written() const {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(output, error);
        return error ? 0 : size;
    }
    // Waits until the driver has written `bytes` more (it runs at about real time).
    std::uintmax_t WaitForMore(std::uintmax_t bytes) const {
        const std::uintmax_t target = Written() + bytes;
        while (Written() < target)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return Written();
    }

    Levels Measure(std::uintmax_t from, std::uintmax_t to) const {
        std::ifstream in(output, std::ios::binary);
        from -= from % kBytesPerFrame;
        in.seekg(static_cast<std::streamoff>(from));
        std::vector<int16_t> samples((to - from) / 2);
        in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
        samples.resize(static_cast<size_t>(in.gcount()) / 4 * 2);
        double left = 0.0, right = 0.0;
        for (size_t i = 0; i + 1 < samples.size(); i += 2) {
            left += double(samples[i]) * samples[i];
            right += double(samples[i + 1]) * samples[i + 1];
        }
        const double frames = std::max<double>(1.0, samples.size() / 2.0);
        return {std::sqrt(left / frames) / 32768.0, std::sqrt(right / frames) / 32768.0};
    }

    // Opens a device, plays the tone looping at `level` and `pan` under `master`, lets a
    // third of a second be written, and returns the levels of what was written after the start.
    Levels PlayTone(float master, float level, float pan) {
        AudioDevice audio;
        std::ostringstream log;
        EXPECT_TRUE(audio.Open(log)) << log.str();
        audio.SetMasterVolume(master);
        const std::string file = folder.Write("tone.wav", ToneWav());
        const int channel = audio.Play(audio.Load(file, log), level, pan, true);
        EXPECT_GE(channel, 0);
        const std::uintmax_t from = Written() + kInFlight;
        const std::uintmax_t to = WaitForMore(kInFlight + 44100 * kBytesPerFrame / 3);
        audio.Close();
        EXPECT_EQ(log.str(), "");
        return Measure(from, to);
    }
};

TEST_F(AudioDeviceOnDisk, LevelPanAndMasterVolumeReachTheOutput) {
    // The tone's RMS is 0.5 / √2 ≈ 0.354 at full level in both ears.
    struct Case {
        const char* name;
        float master, level, pan;
        double left, right; // expected RMS, ± 10 % of the full-level figure
    };
    const double full = 0.5 / std::sqrt(2.0);
    const Case cases[] = {
        {"full, centred", 1.0f, 1.0f, 0.0f, full, full},
        {"half level", 1.0f, 0.5f, 0.0f, full / 2, full / 2},
        {"half master volume", 0.5f, 1.0f, 0.0f, full / 2, full / 2},
        {"master volume 0", 0.0f, 1.0f, 0.0f, 0.0, 0.0},
        {"hard left", 1.0f, 1.0f, -1.0f, full, full * 0.2},
        {"hard right", 1.0f, 1.0f, 1.0f, full * 0.2, full},
    };
    for (const Case& c : cases) {
        const Levels levels = PlayTone(c.master, c.level, c.pan);
        EXPECT_NEAR(levels.left, c.left, 0.1 * full) << c.name;
        EXPECT_NEAR(levels.right, c.right, 0.1 * full) << c.name;
    }
}

TEST_F(AudioDeviceOnDisk, PauseHoldsEverySoundAndResumeLetsItGoOn) {
    AudioDevice audio;
    std::ostringstream log;
    ASSERT_TRUE(audio.Open(log)) << log.str();
    const int channel = audio.Play(audio.Load(folder.Write("tone.wav", ToneWav()), log), 1.0f, 0.0f, true);
    ASSERT_GE(channel, 0);
    const std::uintmax_t playingFrom = WaitForMore(kInFlight);
    const std::uintmax_t playingTo = WaitForMore(8 * kOneBuffer);
    audio.Pause();
    const std::uintmax_t pausedFrom = Written() + kInFlight;
    const std::uintmax_t pausedTo = WaitForMore(kInFlight + 8 * kOneBuffer);
    // A sound started while paused waits too.
    const int second = audio.Play(audio.Load(folder.File("tone.wav"), log), 1.0f, 0.0f, false);
    EXPECT_GE(second, 0);
    const std::uintmax_t stillPausedTo = WaitForMore(6 * kOneBuffer);
    EXPECT_TRUE(audio.IsPaused());
    audio.Resume();
    // The loop is measured once the half-second tone started while paused has played out: the
    // two tones together would add or cancel by their phase.
    const std::uintmax_t resumedFrom = WaitForMore(kInFlight + 44100 * kBytesPerFrame * 6 / 10);
    const std::uintmax_t resumedTo = WaitForMore(8 * kOneBuffer);
    EXPECT_TRUE(audio.IsPlaying(channel));
    audio.Close();

    EXPECT_GT(Measure(playingFrom, playingTo).left, 0.3);
    EXPECT_EQ(Measure(pausedFrom, stillPausedTo).left, 0.0);
    EXPECT_EQ(Measure(pausedFrom, pausedTo).right, 0.0);
    // The sound goes on after the pause.
    EXPECT_GT(Measure(resumedFrom, resumedTo).left, 0.3);
}

TEST_F(AudioDeviceOnDisk, ABadSoundFileIsNamedOnceWithWhatIsWrongAndStaysSilent) {
    struct Case {
        const char* name;
        const char* file;
        std::string content; // the file's bytes; the "missing" case writes none
        const char* message;
    };
    const std::string tone = ToneWav();
    const Case cases[] = {
        {"missing", "sounds/missing.wav", "", "Sound: cannot open "},
        {"empty", "sounds/empty.wav", std::string(), "is not a sound file SDL_mixer can read ("},
        {"text", "sounds/text.wav", "this is not a sound", "is not a sound file SDL_mixer can read ("},
        {"header cut short", "sounds/cut.wav", tone.substr(0, 30), "is not a sound file SDL_mixer can read ("},
        {"no samples", "sounds/nothing.wav", tone.substr(0, 40) + std::string(4, '\0'), "holds no samples"},
    };
    AudioDevice audio;
    std::ostringstream opening;
    ASSERT_TRUE(audio.Open(opening)) << opening.str();
    for (const Case& c : cases) {
        const std::string path = folder.File(c.file);
        if (std::string(c.name) != "missing")
            folder.Write(c.file, c.content);
        std::ostringstream log;
        EXPECT_EQ(audio.Load(path, log), nullptr) << c.name;
        const std::string said = log.str();
        EXPECT_NE(said.find(c.message), std::string::npos) << c.name << ": " << said;
        EXPECT_NE(said.find(path), std::string::npos) << c.name << ": the file is named: " << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.name << ": " << said;
        // Asked again: known bad, said once.
        std::ostringstream again;
        EXPECT_EQ(audio.Load(path, again), nullptr) << c.name;
        EXPECT_EQ(again.str(), "") << c.name;
        EXPECT_EQ(audio.Play(nullptr, 1.0f, 0.0f, false), -1) << c.name;
    }
    audio.Close();
}

TEST(AudioDevice, WithoutADeviceItSaysSoOnceAndEveryCallDoesNothing) {
    setenv("SDL_AUDIODRIVER", "kestrova-no-such-driver", 1);
    AudioDevice audio;
    std::ostringstream log;
    EXPECT_FALSE(audio.Open(log));
    unsetenv("SDL_AUDIODRIVER");
    const std::string said = log.str();
    EXPECT_EQ(said.rfind("Sound: no audio device (", 0), 0u) << said;
    EXPECT_NE(said.find("); playing silent\n"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_FALSE(audio.IsOpen());

    std::ostringstream quiet;
    EXPECT_EQ(audio.Load("sounds/rotor.wav", quiet), nullptr);
    EXPECT_EQ(audio.Play(nullptr, 1.0f, 0.0f, true), -1);
    audio.SetLevel(0, 1.0f, 0.0f);
    audio.Stop(0);
    EXPECT_FALSE(audio.IsPlaying(0));
    audio.Pause();
    audio.Resume();
    audio.Close();
    EXPECT_EQ(quiet.str(), "") << "nothing is read without a device";
}

} // namespace
