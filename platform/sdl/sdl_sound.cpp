// SPDX-License-Identifier: MIT
// SDL backend of the seam: sound cues from the built-in WAVE resources, one at a time.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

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
int32_t g_volumeTenths = kFullVolumeTenths;

void Mix(void*, Uint8* stream, int length)
{
    auto* out = reinterpret_cast<int16_t*>(stream);
    const size_t wanted = static_cast<size_t>(length) / sizeof(int16_t);
    for (size_t i = 0; i < wanted; ++i) {
        if (g_playing != nullptr && g_position < g_playing->size())
            out[i] = static_cast<int16_t>((*g_playing)[g_position++] * g_volumeTenths / kFullVolumeTenths);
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
// time (SDL loads the same one, and finds the handler set): the game does not link it. Null
// where there is no ALSA.
void* QuietAlsa()
{
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr)
        return nullptr;
    using Report = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetReport = int (*)(Report);
    const auto setReport = reinterpret_cast<SetReport>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setReport != nullptr)
        setReport(IgnoreAlsaReport);
    return alsa;
}

// Whether there is ALSA, and whether it can open for playing the device SDL's ALSA driver
// would open: the one AUDIODEV names, else the default.
AlsaState AskAlsa(void* alsa)
{
    using Open = int (*)(void**, const char*, int, int);
    using Close = int (*)(void*);
    constexpr int kPlayback = 0, kNonBlocking = 1;
    const auto open = alsa != nullptr ? reinterpret_cast<Open>(dlsym(alsa, "snd_pcm_open")) : nullptr;
    const auto close = alsa != nullptr ? reinterpret_cast<Close>(dlsym(alsa, "snd_pcm_close")) : nullptr;
    if (open == nullptr || close == nullptr)
        return AlsaState::kMissing;
    const char* named = SDL_getenv("AUDIODEV");
    void* device = nullptr;
    if (open(&device, named != nullptr ? named : "default", kPlayback, kNonBlocking) != 0)
        return AlsaState::kCannotPlay;
    close(device);
    return AlsaState::kCanPlay;
}

bool OpenDevice()
{
    SDL_AudioSpec wanted{};
    wanted.freq = kRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    wanted.callback = Mix;
    g_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    return g_device != 0;
}

// Unless the player names a driver, SDL's are started here one by one, as SDL would start them
// (SoundDriversToTry), ALSA only once it has said it can play.
bool StartSoundDevice(void* alsa)
{
    if (SDL_GetHint(SDL_HINT_AUDIODRIVER) != nullptr)
        return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && OpenDevice();
    std::vector<std::string> drivers;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i)
        drivers.emplace_back(SDL_GetAudioDriver(i));
    for (const std::string& name : SoundDriversToTry(drivers, [&] { return AskAlsa(alsa); })) {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, name.c_str());
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
            return OpenDevice();
    }
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    return false;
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
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);  // no thread left looking for a device meanwhile
    std::fprintf(stderr, "Lodestack: no sound device; the game plays silently\n");
}

}  // namespace

std::vector<std::string> SoundDriversToTry(const std::vector<std::string>& drivers,
                                           const std::function<AlsaState()>& askAlsa)
{
    std::vector<std::string> tried;
    for (const std::string& name : drivers) {
        if (name == "disk" || name == "dummy")
            continue;
        if (name != "alsa") {
            tried.push_back(name);
            continue;
        }
        const AlsaState alsa = askAlsa();
        if (alsa == AlsaState::kCanPlay)
            tried.push_back(name);
        if (alsa != AlsaState::kMissing)
            break;
    }
    return tried;
}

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
    if (!StartSoundDevice(QuietAlsa())) {
        PlaySilently();
        return;
    }
    std::atexit(CloseSound);
    SDL_PauseAudioDevice(g_device, 0);
}

void PlayCue(int32_t soundId, int32_t volumeTenths)
{
    if (g_device == 0)
        return;
    const std::vector<int16_t>* samples = Find(soundId);
    SDL_LockAudioDevice(g_device);
    g_playing = samples;
    g_position = 0;
    g_volumeTenths = volumeTenths;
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
