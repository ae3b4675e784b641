#include "audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <ostream>

#include "audio/SoundPositioning.h"

namespace Engine {

namespace {

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// On a machine without a sound card ALSA prints its own errors to the standard error, seven
// lines of them, before SDL gives up and the game says so in its one line. ALSA's error
// handler is replaced by one that drops them. The library is looked up, not linked: it is the
// one SDL uses (already loaded with it, or loaded here and kept), and a system without it has
// nothing to silence.
void SilenceAlsaErrors() {
    static bool silenced = false;
    if (silenced)
        return;
    silenced = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NODELETE);
    if (!alsa)
        return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&IgnoreAlsaError);
    // The handle stays open for the life of the process (RTLD_NODELETE), as SDL's does.
}

} // namespace

AudioDevice::~AudioDevice() { Close(); }

bool AudioDevice::Open(std::ostream& log) {
    if (open)
        return true;
    SilenceAlsaErrors();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log << "Sound: no audio device (" << SDL_GetError() << "); playing silent" << std::endl;
        return false;
    }
    audioSubsystem = true;
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, kChannels, kBufferFrames) != 0) {
        log << "Sound: no audio device (" << Mix_GetError() << "); playing silent" << std::endl;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioSubsystem = false;
        return false;
    }
    Mix_AllocateChannels(kMixingChannels);
    open = true;
    paused = false;
    return true;
}

void AudioDevice::Close() {
    if (open) {
        Mix_HaltChannel(-1);
        // Chunks are freed only once no channel can still be reading them.
        for (auto& [file, chunk] : chunks)
            if (chunk)
                Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        open = false;
    }
    chunks.clear();
    if (audioSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioSubsystem = false;
    }
    paused = false;
}

void AudioDevice::SetMasterVolume(float volume) { master = std::clamp(volume, 0.0f, 1.0f); }

Mix_Chunk* AudioDevice::Load(const std::string& file, std::ostream& log) {
    if (!open)
        return nullptr;
    const auto known = chunks.find(file);
    if (known != chunks.end())
        return known->second;
    Mix_Chunk* chunk = nullptr;
    // Opening and decoding are told apart: a missing file and a damaged one need different mending.
    SDL_RWops* stream = SDL_RWFromFile(file.c_str(), "rb");
    if (!stream) {
        log << "Sound: cannot open " << file << " (" << SDL_GetError() << "); it stays silent" << std::endl;
    } else {
        chunk = Mix_LoadWAV_RW(stream, 1);
        if (!chunk)
            log << "Sound: " << file << " is not a sound file SDL_mixer can read (" << Mix_GetError()
                << "); it stays silent" << std::endl;
        else if (chunk->alen == 0) {
            log << "Sound: " << file << " holds no samples; it stays silent" << std::endl;
            Mix_FreeChunk(chunk);
            chunk = nullptr;
        }
    }
    chunks[file] = chunk;
    return chunk;
}

void AudioDevice::Apply(int channel, float level, float pan) {
    const StereoGains gains = Balance(pan);
    const float volume = std::clamp(level, 0.0f, 1.0f) * master;
    Mix_Volume(channel, static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f));
    Mix_SetPanning(channel, static_cast<Uint8>(gains.left * 255.0f + 0.5f), static_cast<Uint8>(gains.right * 255.0f + 0.5f));
}

int AudioDevice::Play(Mix_Chunk* sound, float level, float pan, bool loop) {
    if (!open || !sound)
        return -1;
    // The channel is chosen first so its level and pan are in place before its first sample:
    // a channel keeps what the sound before it was given.
    const int channel = Mix_GroupAvailable(-1);
    if (channel < 0)
        return -1;
    Apply(channel, level, pan);
    const int playing = Mix_PlayChannel(channel, sound, loop ? -1 : 0);
    if (playing >= 0 && paused)
        Mix_Pause(playing);
    return playing;
}

void AudioDevice::SetLevel(int channel, float level, float pan) {
    if (open && channel >= 0)
        Apply(channel, level, pan);
}

void AudioDevice::Stop(int channel) {
    if (open && channel >= 0)
        Mix_HaltChannel(channel);
}

void AudioDevice::StopAll() {
    if (open)
        Mix_HaltChannel(-1);
}

bool AudioDevice::IsPlaying(int channel) const { return open && channel >= 0 && Mix_Playing(channel) != 0; }

void AudioDevice::Pause() {
    paused = true;
    if (open)
        Mix_Pause(-1);
}

void AudioDevice::Resume() {
    paused = false;
    if (open)
        Mix_Resume(-1);
}

} // namespace Engine
