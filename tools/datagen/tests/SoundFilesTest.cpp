// Every sound the game plays, read back from the generator's files: the WAV layout SDL_mixer
// loads, lengths that keep the files small, audible but unclipped levels, loops that run on
// into themselves without a click, and one-shots that start and end at silence.
#include "GeneratedData.h"
#include "game/GameFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace DatagenTest {
namespace {

struct Wav {
    std::string error; // empty when the file is a 16-bit mono PCM WAV
    int rate = 0;
    std::vector<int16_t> samples;
};

uint32_t Little(const std::vector<uint8_t>& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | bytes[at + i];
    return value;
}

// The canonical 44-byte header and nothing else, as the generator writes it.
Wav ReadWav(const std::string& path) {
    Wav wav;
    const std::vector<uint8_t> bytes = ReadBytes(path);
    if (bytes.size() < 44)
        return wav.error = "shorter than a WAV header", wav;
    auto tag = [&](size_t at, const char* text) { return std::memcmp(&bytes[at], text, 4) == 0; };
    if (!tag(0, "RIFF") || !tag(8, "WAVE") || !tag(12, "fmt ") || !tag(36, "data"))
        return wav.error = "not a RIFF/WAVE file with fmt and data chunks", wav;
    if (Little(bytes, 4, 4) != bytes.size() - 8)
        return wav.error = "RIFF size does not match the file", wav;
    if (Little(bytes, 20, 2) != 1 || Little(bytes, 22, 2) != 1 || Little(bytes, 34, 2) != 16)
        return wav.error = "not 16-bit mono PCM", wav;
    wav.rate = static_cast<int>(Little(bytes, 24, 4));
    if (Little(bytes, 28, 4) != static_cast<uint32_t>(wav.rate) * 2 || Little(bytes, 32, 2) != 2)
        return wav.error = "byte rate or frame size inconsistent", wav;
    const uint32_t dataBytes = Little(bytes, 40, 4);
    if (dataBytes != bytes.size() - 44 || dataBytes % 2 != 0)
        return wav.error = "data size does not match the file", wav;
    for (size_t at = 44; at < bytes.size(); at += 2)
        wav.samples.push_back(static_cast<int16_t>(Little(bytes, at, 2)));
    return wav;
}

struct Figures {
    double seconds, rms, peak; // rms and peak as fractions of full scale
    double meanStep;           // mean |x[i+1] − x[i]|, fraction of full scale
    double wrapStep;           // |first − last|, fraction of full scale
    double edge;               // max |x| of the first and last sample: the step from silence
};

Figures Measure(const Wav& wav) {
    Figures f{};
    const auto& s = wav.samples;
    f.seconds = static_cast<double>(s.size()) / wav.rate;
    double sum = 0.0, steps = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        sum += double(s[i]) * s[i];
        f.peak = std::max(f.peak, std::fabs(double(s[i])));
        if (i + 1 < s.size())
            steps += std::fabs(double(s[i + 1]) - s[i]);
    }
    f.rms = std::sqrt(sum / s.size()) / 32768.0;
    f.peak /= 32768.0;
    f.meanStep = steps / (s.size() - 1) / 32768.0;
    f.wrapStep = std::fabs(double(s.front()) - s.back()) / 32768.0;
    f.edge = std::max(std::fabs(double(s.front())), std::fabs(double(s.back()))) / 32768.0;
    return f;
}

struct SoundCase {
    const char* file;
    bool loop;
    double minSeconds, maxSeconds;
};

const SoundCase kSounds[] = {
    {Game::Sounds::kRotor, true, 0.5, 1.5},
    {Game::Sounds::kWaves, true, 1.0, 4.0},
    {Game::Sounds::kSandSteps[0], false, 0.1, 0.4},
    {Game::Sounds::kSandSteps[1], false, 0.1, 0.4},
    {Game::Sounds::kGrassSteps[0], false, 0.1, 0.4},
    {Game::Sounds::kGrassSteps[1], false, 0.1, 0.4},
    {Game::Sounds::kStoneSteps[0], false, 0.1, 0.4},
    {Game::Sounds::kStoneSteps[1], false, 0.1, 0.4},
    {Game::Sounds::kSplash, false, 0.3, 1.2},
    {Game::Sounds::kLogTaken, false, 0.15, 0.6},
    {Game::Sounds::kLogDropped, false, 0.2, 0.8},
    {Game::Sounds::kLogDelivered, false, 0.3, 1.2},
    {Game::Sounds::kAlarm, false, 0.05, 0.3},
    {Game::Sounds::kWin, false, 0.8, 2.5},
    {Game::Sounds::kLost, false, 0.8, 2.5},
};

TEST(SoundFiles, AreShortAudibleUnclippedMonoPcmWithoutClicks) {
    std::printf("%-26s %7s %7s %7s %9s %9s %7s\n", "file", "seconds", "rms", "peak", "mean step", "wrap step",
                "edge");
    for (const SoundCase& sound : kSounds) {
        SCOPED_TRACE(sound.file);
        const Wav wav = ReadWav(FirstRun() + "/" + sound.file);
        ASSERT_EQ(wav.error, "");
        EXPECT_EQ(wav.rate, 22050);
        const Figures f = Measure(wav);
        std::printf("%-26s %7.3f %7.4f %7.4f %9.5f %9.5f %7.4f\n", sound.file, f.seconds, f.rms, f.peak, f.meanStep,
                    f.wrapStep, f.edge);
        EXPECT_GE(f.seconds, sound.minSeconds);
        EXPECT_LE(f.seconds, sound.maxSeconds);
        // Heard at all, and not a square wave of clipping.
        EXPECT_GT(f.rms, 0.03);
        EXPECT_LT(f.peak, 0.95);
        if (sound.loop) {
            // The jump from the last sample back to the first is an ordinary step of the sound,
            // not a click: within three times the mean step between neighbours.
            EXPECT_LT(f.wrapStep, 3.0 * f.meanStep);
            // A loop plays for as long as its source lasts: it stays up the whole time.
            EXPECT_GT(f.rms, 0.08);
        } else {
            // A one-shot fades in and out: it starts and ends at silence, no step from or to it.
            EXPECT_LT(f.edge, 0.002);
        }
    }
}

// The rotor loop pulses at its blade rate: its loudness envelope repeats every blade period
// (1/15 s) across the seam as well, so the loop boundary does not break the rhythm.
TEST(SoundFiles, TheRotorPulsesEvenlyAcrossTheLoopSeam) {
    const Wav wav = ReadWav(FirstRun() + "/" + Game::Sounds::kRotor);
    ASSERT_EQ(wav.error, "");
    const size_t period = static_cast<size_t>(wav.rate / 15);
    ASSERT_EQ(wav.samples.size() % period, 0u) << "a whole number of blade periods";
    const size_t blocks = wav.samples.size() / period, slice = period / 8;
    // Loudness of each eighth of a blade period, per period: every period, the last one
    // included, is loudest early on and quietest in its second half.
    std::vector<double> loud(8, 0.0);
    for (size_t b = 0; b < blocks; ++b) {
        std::vector<double> eighths(8, 0.0);
        for (size_t k = 0; k < 8; ++k)
            for (size_t i = 0; i < slice; ++i)
                eighths[k] += std::fabs(double(wav.samples[b * period + k * slice + i]));
        const size_t loudest = static_cast<size_t>(std::max_element(eighths.begin(), eighths.end()) - eighths.begin());
        const size_t quietest = static_cast<size_t>(std::min_element(eighths.begin(), eighths.end()) - eighths.begin());
        EXPECT_LE(loudest, 2u) << "period " << b;
        EXPECT_GE(quietest, 3u) << "period " << b;
        EXPECT_GT(eighths[loudest], 2.0 * eighths[quietest]) << "period " << b;
    }
}

} // namespace
} // namespace DatagenTest
