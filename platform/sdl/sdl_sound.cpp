// SPDX-License-Identifier: MIT
// SDL backend of the seam: sound cues from the built-in WAVE resources, one at a time.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <vector>

#include "app/options.h"
#include "platform/sdl/sdl_backend.h"
#include "res/embedded.h"

namespace {

constexpr int kRate = 22050;

struct Cue {
    int32_t id;
    std::vector<int16_t> samples;
};

SDL_AudioDeviceID g_device = 0;
std::deque<Cue> g_cues;  // a deque: adding a cue moves none the audio thread may be playing

// Shared with the audio thread, under the device's lock.
const std::vector<int16_t>* g_playing = nullptr;
size_t g_position = 0;

void Mix(void*, Uint8* stream, int length)
{
    auto* out = reinterpret_cast<int16_t*>(stream);
    const size_t wanted = static_cast<size_t>(length) / sizeof(int16_t);
    for (size_t i = 0; i < wanted; ++i) {
        if (g_playing != nullptr && g_position < g_playing->size())
            out[i] = (*g_playing)[g_position++];
        else
            out[i] = 0;
    }
}

// The cue's samples, decoded the first time it is played; empty when it cannot be.
const std::vector<int16_t>* Find(int32_t id)
{
    for (const Cue& cue : g_cues)
        if (cue.id == id)
            return &cue.samples;
    const auto file = LookUpResource(ResourceType::kWave, id);
    g_cues.push_back({id, DecodeWave(file)});
    ForgetResourcePages(file);
    return &g_cues.back().samples;
}

void IgnoreAlsaReport(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints its search for a device line by line on standard error; a player without one
// needs a single line, so the sound library's reports go nowhere. The library is found at run
// time (SDL loads the same one, and finds the handler set): the game does not link it.
void QuietAlsa()
{
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr)
        return;
    using Report = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetReport = int (*)(Report);
    const auto setReport = reinterpret_cast<SetReport>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setReport != nullptr)
        setReport(IgnoreAlsaReport);
}

// The audio thread must stop before the cues it reads are destroyed at exit.
void CloseSound()
{
    if (g_device != 0)
        SDL_CloseAudioDevice(g_device);
    g_device = 0;
}

void PlaySilently()
{
    SDL_QuitSubSystem(SDL_INIT_AUDIO);  // no thread left looking for a device meanwhile
    std::fprintf(stderr, "Lodestack: no sound device; the game plays silently\n");
}

}  // namespace

std::vector<int16_t> DecodeWave(std::span<const uint8_t> file)
{
    if (file.empty())
        return {};
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (SDL_LoadWAV_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1, &spec, &buffer,
                       &bytes) == nullptr)
        return {};
    SDL_AudioCVT convert;
    if (SDL_BuildAudioCVT(&convert, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 1, kRate) < 0) {
        SDL_FreeWAV(buffer);
        return {};
    }
    std::vector<Uint8> work(static_cast<size_t>(bytes) * static_cast<size_t>(convert.len_mult));
    SDL_memcpy(work.data(), buffer, bytes);
    SDL_FreeWAV(buffer);
    convert.buf = work.data();
    convert.len = static_cast<int>(bytes);
    if (convert.needed != 0 && SDL_ConvertAudio(&convert) != 0)
        return {};
    const size_t count = static_cast<size_t>(convert.needed != 0 ? convert.len_cvt : convert.len) / 2;
    std::vector<int16_t> samples(count);
    SDL_memcpy(samples.data(), work.data(), count * 2);
    return samples;
}

void OpenSound()
{
    // A replay played for its checksums is heard by nobody.
    if (PlaysForChecksums())
        return;
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        PlaySilently();
        return;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    wanted.callback = Mix;
    g_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (g_device == 0) {
        PlaySilently();
        return;
    }
    std::atexit(CloseSound);
    SDL_PauseAudioDevice(g_device, 0);
}

void PlayCue(int32_t soundId)
{
    if (g_device == 0)
        return;
    const std::vector<int16_t>* samples = Find(soundId);
    SDL_LockAudioDevice(g_device);
    g_playing = samples;
    g_position = 0;
    SDL_UnlockAudioDevice(g_device);
}

void StopSound()
{
    if (g_device == 0)
        return;
    SDL_LockAudioDevice(g_device);
    g_playing = nullptr;
    SDL_UnlockAudioDevice(g_device);
}
