// Sounds: the game's sound effects, synthesised from oscillators and seeded noise (no
// recordings), written as 16-bit PCM mono WAV files at kSoundRate. Loops (rotor, waves) hold
// a whole number of every period in them and their noise is filtered around the loop, so the
// last sample runs on into the first without a click.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Datagen {

constexpr int kSoundRate = 22050; // samples per second

// A RIFF/WAVE file of 16-bit mono PCM at `rate`.
std::string WavBytes(const std::vector<int16_t>& samples, int rate);

// Every file under sounds/; false (after printing why) if one could not be written.
bool WriteSounds(const std::string& out);

} // namespace Datagen
