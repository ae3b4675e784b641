#pragma once
// AudioDevice: the game's one connection to the sound card, through SDL_mixer. Owned by the
// engine: opened after the window, closed at shutdown, paused with the game. Sound is never
// essential: without a device it says so in one line and every call does nothing, and a
// sound file that cannot be read is reported once, by name, and stays silent.

#include <iosfwd>
#include <map>
#include <string>

struct Mix_Chunk;

namespace Engine {

class AudioDevice {
public:
    // The device's format: CD rate, 16-bit stereo. The disk audio driver writes exactly this
    // format, which the end-to-end tests read back.
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;
    static constexpr int kBufferFrames = 1024; // about 23 ms of latency
    static constexpr int kMixingChannels = 32; // sounds playing at once

    AudioDevice() = default;
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens SDL's audio and the mixer at the device's format. On failure prints
    // "Sound: no audio device (<why>); playing silent" to `log` and stays closed.
    bool Open(std::ostream& log);
    void Close();
    bool IsOpen() const { return open; }

    // The player's master volume, 0 … 1; applied to every level given from now on.
    void SetMasterVolume(float volume);
    float MasterVolume() const { return master; }

    // Loads a sound file once (later calls find it loaded). A missing or unreadable file is
    // reported to `log` once, naming the file and what is wrong; it returns null then, as it
    // does while the device is closed.
    Mix_Chunk* Load(const std::string& file, std::ostream& log);

    // Starts `sound` on a free mixing channel at `level` (0 … 1, before the master volume)
    // with `pan` (−1 left … 1 right), once or for ever (`loop`). Returns the channel, or −1
    // when nothing plays (closed, no sound, no free channel).
    int Play(Mix_Chunk* sound, float level, float pan, bool loop);
    // Changes the level and pan of a playing channel; a negative channel is ignored.
    void SetLevel(int channel, float level, float pan);
    void Stop(int channel);
    // Silences every channel (a new game starts in silence); loaded sounds stay loaded.
    void StopAll();
    bool IsPlaying(int channel) const;

    // Holds every channel where it is and lets it go on again (the game's pause).
    void Pause();
    void Resume();
    bool IsPaused() const { return paused; }

private:
    bool open = false;
    bool paused = false;
    bool audioSubsystem = false; // SDL_INIT_AUDIO was initialised by Open()
    float master = 1.0f;
    std::map<std::string, Mix_Chunk*> chunks; // by file name; null for a file that failed

    void Apply(int channel, float level, float pan);
};

} // namespace Engine
