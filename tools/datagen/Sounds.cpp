// The game's sound effects, built from sines, seeded noise and a few filters. Each sound has
// its own seed, so changing one leaves the bytes of the others alone.
#include "Sounds.h"

#include "Files.h"
#include "Layout.h"
#include "Random.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>

namespace Datagen {

namespace {

using Buffer = std::vector<float>;

constexpr float kPi = 3.14159265358979f;
constexpr float kRate = static_cast<float>(kSoundRate);

int Samples(float seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

// A second-order filter (the audio cookbook's biquads), run sample by sample.
class Biquad {
public:
    static Biquad LowPass(float hz, float q) { return Make(hz, q, 0); }
    static Biquad HighPass(float hz, float q) { return Make(hz, q, 1); }
    static Biquad BandPass(float hz, float q) { return Make(hz, q, 2); }

    float Run(float x) {
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }

private:
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    static Biquad Make(float hz, float q, int kind) {
        const float w = 2.0f * kPi * hz / kRate, c = std::cos(w), alpha = std::sin(w) / (2.0f * q);
        const float a0 = 1.0f + alpha;
        Biquad f;
        if (kind == 0) {
            f.b0 = (1.0f - c) / 2.0f, f.b1 = 1.0f - c, f.b2 = (1.0f - c) / 2.0f;
        } else if (kind == 1) {
            f.b0 = (1.0f + c) / 2.0f, f.b1 = -(1.0f + c), f.b2 = (1.0f + c) / 2.0f;
        } else {
            f.b0 = alpha, f.b1 = 0.0f, f.b2 = -alpha;
        }
        f.a1 = -2.0f * c;
        f.a2 = 1.0f - alpha;
        f.b0 /= a0, f.b1 /= a0, f.b2 /= a0, f.a1 /= a0, f.a2 /= a0;
        return f;
    }
};

Buffer Noise(int count, Random& random) {
    Buffer noise(static_cast<size_t>(count));
    for (float& x : noise)
        x = random.Range(-1.0f, 1.0f);
    return noise;
}

void Filter(Buffer& buffer, Biquad filter) {
    for (float& x : buffer)
        x = filter.Run(x);
}

// Filters a loop as if it had always been playing: a first lap only settles the filter's
// state, the second lap is kept, so the filtered end runs on into the filtered start.
void FilterAround(Buffer& loop, Biquad filter) {
    for (float x : loop)
        filter.Run(x);
    Filter(loop, filter);
}

// 0 → 1 over `attack` seconds, then an exponential decay with time constant `decay` seconds.
float Strike(float t, float attack, float decay) {
    if (t < 0.0f)
        return 0.0f;
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) / decay);
}

// A struck resonance: a sine of `hz` decaying with `decay`, starting at `start` seconds.
void AddMode(Buffer& out, float start, float hz, float amplitude, float decay, float attack = 0.002f) {
    const int first = Samples(start);
    const int last = std::min(static_cast<int>(out.size()), first + Samples(decay * 8.0f));
    for (int i = std::max(first, 0); i < last; ++i) {
        const float t = static_cast<float>(i - first) / kRate;
        out[i] += amplitude * Strike(t, attack, decay) * std::sin(2.0f * kPi * hz * t);
    }
}

// A bell-like note: a few partials, the higher ones dying sooner.
void AddBell(Buffer& out, float start, float hz, float amplitude, float decay) {
    AddMode(out, start, hz, amplitude, decay, 0.004f);
    AddMode(out, start, hz * 2.0f, amplitude * 0.35f, decay * 0.6f, 0.004f);
    AddMode(out, start, hz * 3.01f, amplitude * 0.15f, decay * 0.35f, 0.004f);
}

// Short linear ramps at both ends, so a one-shot starts and stops without a click.
void FadeEnds(Buffer& buffer, float inSeconds, float outSeconds) {
    const int in = std::min(Samples(inSeconds), static_cast<int>(buffer.size()));
    const int out = std::min(Samples(outSeconds), static_cast<int>(buffer.size()));
    for (int i = 0; i < in; ++i)
        buffer[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (int i = 0; i < out; ++i)
        buffer[buffer.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

// Scales to the given peak (a fraction of full scale) and rounds to 16 bits.
std::vector<int16_t> ToPcm(const Buffer& buffer, float peak) {
    float largest = 1e-9f;
    for (float x : buffer)
        largest = std::max(largest, std::fabs(x));
    std::vector<int16_t> pcm(buffer.size());
    const float scale = peak * 32767.0f / largest;
    for (size_t i = 0; i < buffer.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(buffer[i] * scale, -32767.0f, 32767.0f)));
    return pcm;
}

// --- the loops ---

// The main rotor's blade passes, 15 a second (1470 samples each, so a one-second loop holds
// exactly 15), a tail-rotor buzz at 5 times that rate and a faint turbine whine whose
// frequency has a whole number of cycles in the loop.
std::vector<int16_t> Rotor() {
    Random random(0x5201);
    const int count = kSoundRate;
    const int period = kSoundRate / 15;
    Buffer chop = Noise(count, random);
    FilterAround(chop, Biquad::LowPass(500.0f, 0.9f));
    Buffer buzz = Noise(count, random);
    FilterAround(buzz, Biquad::BandPass(1100.0f, 1.5f));
    Buffer out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float phase = static_cast<float>(i % period) / static_cast<float>(period);
        // Each blade pass: a quick swell and a slower fall, over a steady floor.
        const float whop = phase < 0.06f ? phase / 0.06f : std::exp(-(phase - 0.06f) * 7.0f);
        // A smooth pulse, so the buzz swells and fades without a step at each tail-blade pass.
        const float tailWave = 0.5f + 0.5f * std::cos(2.0f * kPi * phase * 5.0f);
        const float tail = tailWave * tailWave * tailWave;
        out[i] = chop[i] * (0.25f + 1.6f * whop) + 0.6f * whop * std::sin(2.0f * kPi * 60.0f * t) +
                 0.35f * buzz[i] * tail + 0.05f * std::sin(2.0f * kPi * 1650.0f * t);
    }
    return ToPcm(out, 0.6f);
}

// Surf: low rumble and high hiss, swelling once in the three-second loop (quick rise, slow
// fall), the hiss brightest at the top of the swell.
std::vector<int16_t> Waves() {
    Random random(0x3A7E);
    const int count = 3 * kSoundRate;
    Buffer rumble = Noise(count, random);
    FilterAround(rumble, Biquad::LowPass(400.0f, 0.7f));
    Buffer hiss = Noise(count, random);
    FilterAround(hiss, Biquad::BandPass(2500.0f, 0.6f));
    Buffer out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const float phase = static_cast<float>(i) / static_cast<float>(count);
        const float crest = std::sin(kPi * std::sqrt(phase));
        const float swell = 0.3f + 0.7f * crest * crest;
        out[i] = rumble[i] * swell * 1.5f + hiss[i] * swell * swell * 0.8f;
    }
    return ToPcm(out, 0.6f);
}

// --- footsteps: two variants per ground, told apart by their seeds ---

std::vector<int16_t> StepSand(uint64_t seed) {
    Random random(seed);
    Buffer out = Noise(Samples(0.26f), random);
    Filter(out, Biquad::LowPass(random.Range(700.0f, 1000.0f), 0.7f));
    // The heel sinks in, then the toe scuffs a little later.
    const float scuff = random.Range(0.07f, 0.09f);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        out[i] *= Strike(t, 0.018f, 0.045f) + 0.45f * Strike(t - scuff, 0.012f, 0.04f);
    }
    FadeEnds(out, 0.001f, 0.02f);
    return ToPcm(out, 0.7f);
}

std::vector<int16_t> StepGrass(uint64_t seed) {
    Random random(seed);
    const int count = Samples(0.24f);
    // Blades snapping: sparse crackles over a brushing hiss.
    Buffer out = Noise(count, random);
    for (float& x : out)
        x *= 0.35f;
    for (int k = 0; k < 40; ++k) {
        const int at = random.Int(Samples(0.14f));
        out[at] += random.Range(-1.5f, 1.5f);
    }
    Filter(out, Biquad::BandPass(random.Range(2200.0f, 3000.0f), 0.8f));
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        out[i] *= Strike(t, 0.006f, 0.06f);
    }
    FadeEnds(out, 0.001f, 0.02f);
    return ToPcm(out, 0.7f);
}

std::vector<int16_t> StepStone(uint64_t seed) {
    Random random(seed);
    const int count = Samples(0.2f);
    Buffer click = Noise(count, random);
    Filter(click, Biquad::HighPass(2000.0f, 0.7f));
    Buffer out(static_cast<size_t>(count), 0.0f);
    for (int i = 0; i < count; ++i)
        out[i] = click[i] * Strike(static_cast<float>(i) / kRate, 0.0005f, 0.004f);
    // The hard heel: a dull knock and two short rings of the rock.
    AddMode(out, 0.0f, random.Range(100.0f, 130.0f), 0.9f, 0.03f);
    AddMode(out, 0.001f, random.Range(1500.0f, 1900.0f), 0.3f, 0.012f);
    AddMode(out, 0.001f, random.Range(2700.0f, 3200.0f), 0.2f, 0.008f);
    FadeEnds(out, 0.0005f, 0.02f);
    return ToPcm(out, 0.75f);
}

// --- one-shots ---

// A body entering water: a falling rush of noise and a cloud of rising bubbles.
std::vector<int16_t> Splash() {
    Random random(0x5B1A);
    const int count = Samples(0.7f);
    Buffer rush = Noise(count, random);
    Biquad early = Biquad::LowPass(3500.0f, 0.7f), late = Biquad::LowPass(900.0f, 0.7f);
    Buffer out(static_cast<size_t>(count), 0.0f);
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float bright = std::exp(-t / 0.08f);
        const float x = bright * early.Run(rush[i]) + (1.0f - bright) * late.Run(rush[i]);
        out[i] = x * Strike(t, 0.01f, 0.14f);
    }
    for (int b = 0; b < 14; ++b) {
        const float start = random.Range(0.03f, 0.45f), hz = random.Range(500.0f, 1300.0f);
        const float length = random.Range(0.025f, 0.06f), amplitude = random.Range(0.08f, 0.22f);
        const int first = Samples(start), samples = Samples(length);
        float phase = 0.0f;
        for (int i = 0; i < samples && first + i < count; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(samples);
            phase += 2.0f * kPi * hz * (1.0f + 0.5f * u) / kRate; // a bubble's pitch rises as it closes
            out[first + i] += amplitude * std::sin(phase) * std::sin(kPi * u);
        }
    }
    FadeEnds(out, 0.002f, 0.05f);
    return ToPcm(out, 0.8f);
}

// Taking a log: the rope pulled taut with a short scrape, then the log knocks against it.
std::vector<int16_t> LogTaken() {
    Random random(0x7A4E);
    const int count = Samples(0.32f);
    Buffer out = Noise(count, random);
    Filter(out, Biquad::BandPass(900.0f, 2.0f));
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        out[i] *= 0.5f * std::sin(kPi * std::min(t / 0.14f, 1.0f));
    }
    AddMode(out, 0.12f, 240.0f, 0.8f, 0.04f);
    AddMode(out, 0.12f, 590.0f, 0.45f, 0.025f);
    AddMode(out, 0.12f, 1130.0f, 0.2f, 0.015f);
    FadeEnds(out, 0.002f, 0.03f);
    return ToPcm(out, 0.75f);
}

// Dropping a log: a heavy thud whose pitch sags, with the wood's own rings.
std::vector<int16_t> LogDropped() {
    Random random(0xD409);
    const int count = Samples(0.5f);
    Buffer out(static_cast<size_t>(count), 0.0f);
    float phase = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        phase += 2.0f * kPi * (55.0f + 40.0f * std::exp(-t / 0.03f)) / kRate;
        out[i] = std::sin(phase) * Strike(t, 0.002f, 0.11f);
    }
    Buffer knock = Noise(Samples(0.06f), random);
    Filter(knock, Biquad::LowPass(1500.0f, 0.7f));
    for (size_t i = 0; i < knock.size(); ++i)
        out[i] += 0.5f * knock[i] * Strike(static_cast<float>(i) / kRate, 0.001f, 0.012f);
    AddMode(out, 0.0f, 185.0f, 0.45f, 0.07f);
    AddMode(out, 0.0f, 415.0f, 0.3f, 0.05f);
    AddMode(out, 0.0f, 760.0f, 0.15f, 0.03f);
    FadeEnds(out, 0.001f, 0.05f);
    return ToPcm(out, 0.8f);
}

// A log at the collecting place: two bell notes going up a fifth.
std::vector<int16_t> LogDelivered() {
    Buffer out(static_cast<size_t>(Samples(0.8f)), 0.0f);
    AddBell(out, 0.0f, 783.99f, 0.8f, 0.2f);  // G5
    AddBell(out, 0.12f, 1174.7f, 0.8f, 0.25f); // D6
    FadeEnds(out, 0.002f, 0.08f);
    return ToPcm(out, 0.7f);
}

// One beep of the alarm; the game repeats it faster as the blood level climbs.
std::vector<int16_t> Alarm() {
    const int count = Samples(0.14f);
    Buffer out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate, w = 2.0f * kPi * 1320.0f * t;
        // The first odd harmonics of a square: piercing without being harsh.
        out[i] = std::sin(w) + std::sin(3.0f * w) / 3.0f + std::sin(5.0f * w) / 5.0f;
    }
    FadeEnds(out, 0.005f, 0.02f);
    return ToPcm(out, 0.7f);
}

// Winning: a rising major arpeggio, C5 E5 G5 C6, ringing on together.
std::vector<int16_t> WinStinger() {
    Buffer out(static_cast<size_t>(Samples(1.6f)), 0.0f);
    const float notes[] = {523.25f, 659.26f, 783.99f, 1046.5f};
    for (int n = 0; n < 4; ++n)
        AddBell(out, 0.14f * static_cast<float>(n), notes[n], n == 3 ? 0.8f : 0.55f, n == 3 ? 0.45f : 0.35f);
    FadeEnds(out, 0.002f, 0.15f);
    return ToPcm(out, 0.75f);
}

// Losing: a soft filtered saw falling through a minor triad to a long low note.
std::vector<int16_t> LostStinger() {
    const int count = Samples(1.8f);
    Buffer out(static_cast<size_t>(count), 0.0f);
    struct Note {
        float start, hz, length;
    };
    const Note notes[] = {{0.0f, 392.0f, 0.3f}, {0.28f, 311.13f, 0.3f}, {0.56f, 261.63f, 0.3f}, {0.84f, 130.81f, 0.95f}};
    for (const Note& note : notes) {
        const int first = Samples(note.start), samples = Samples(note.length);
        for (int i = 0; i < samples && first + i < count; ++i) {
            const float t = static_cast<float>(i) / kRate;
            const float vibrato = 1.0f + 0.004f * std::sin(2.0f * kPi * 5.0f * t);
            const float saw = 2.0f * std::fmod(note.hz * vibrato * t, 1.0f) - 1.0f;
            const float envelope = std::min(t / 0.03f, 1.0f) * std::exp(-t / (note.length * 0.6f));
            out[first + i] += saw * envelope * 0.6f;
        }
    }
    Filter(out, Biquad::LowPass(1200.0f, 0.7f));
    FadeEnds(out, 0.002f, 0.2f);
    return ToPcm(out, 0.75f);
}

void PutLittleEndian(std::string& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

} // namespace

std::string WavBytes(const std::vector<int16_t>& samples, int rate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string bytes;
    bytes.reserve(44 + dataBytes);
    bytes += "RIFF";
    PutLittleEndian(bytes, 36 + dataBytes, 4);
    bytes += "WAVEfmt ";
    PutLittleEndian(bytes, 16, 4);                            // format chunk size
    PutLittleEndian(bytes, 1, 2);                             // PCM
    PutLittleEndian(bytes, 1, 2);                             // mono
    PutLittleEndian(bytes, static_cast<uint32_t>(rate), 4);
    PutLittleEndian(bytes, static_cast<uint32_t>(rate) * 2, 4); // bytes per second
    PutLittleEndian(bytes, 2, 2);                             // bytes per frame
    PutLittleEndian(bytes, 16, 2);                            // bits per sample
    bytes += "data";
    PutLittleEndian(bytes, dataBytes, 4);
    for (int16_t sample : samples)
        PutLittleEndian(bytes, static_cast<uint16_t>(sample), 2);
    return bytes;
}

bool WriteSounds(const std::string& out) {
    if (!MakeFolders(out + "/sounds"))
        return false;
    const std::pair<const char*, std::function<std::vector<int16_t>()>> sounds[] = {
        {Layout::kRotorSound, Rotor},
        {Layout::kWavesSound, Waves},
        {Layout::kSandSteps[0], [] { return StepSand(0x5A01); }},
        {Layout::kSandSteps[1], [] { return StepSand(0x5A02); }},
        {Layout::kGrassSteps[0], [] { return StepGrass(0x6A01); }},
        {Layout::kGrassSteps[1], [] { return StepGrass(0x6A02); }},
        {Layout::kStoneSteps[0], [] { return StepStone(0x7A01); }},
        {Layout::kStoneSteps[1], [] { return StepStone(0x7A02); }},
        {Layout::kSplashSound, Splash},
        {Layout::kLogTakenSound, LogTaken},
        {Layout::kLogDroppedSound, LogDropped},
        {Layout::kLogDeliveredSound, LogDelivered},
        {Layout::kAlarmSound, Alarm},
        {Layout::kWinSound, WinStinger},
        {Layout::kLostSound, LostStinger},
    };
    bool ok = true;
    for (const auto& [file, make] : sounds)
        ok = WriteTextFile(out + "/" + file, WavBytes(make(), kSoundRate)) != WriteResult::Failed && ok;
    return ok;
}

} // namespace Datagen
