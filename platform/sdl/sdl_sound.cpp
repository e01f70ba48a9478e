// SDL backend of the seam: sound cues from the built-in WAVE resources, one at a time.
#include <vector>

#include "platform/sdl/sdl_backend.h"
#include "res/embedded.h"
#include "res/resource_ids.h"

namespace {

constexpr int kRate = 22050;

struct Cue {
    int32_t id;
    std::vector<int16_t> samples;
};

SDL_AudioDeviceID g_device = 0;
std::vector<Cue> g_cues;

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

// Decodes a WAVE resource into the device's own format, once.
void Decode(int32_t id)
{
    const auto file = LookUpResource(ResourceType::kWave, id);
    if (file.empty())
        return;
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    const bool loaded = SDL_LoadWAV_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())),
                                       1, &spec, &buffer, &bytes) != nullptr;
    ForgetResourcePages(file);
    if (!loaded)
        return;
    SDL_AudioCVT convert;
    SDL_BuildAudioCVT(&convert, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 1, kRate);
    std::vector<Uint8> work(static_cast<size_t>(bytes) * static_cast<size_t>(convert.len_mult));
    SDL_memcpy(work.data(), buffer, bytes);
    SDL_FreeWAV(buffer);
    convert.buf = work.data();
    convert.len = static_cast<int>(bytes);
    if (convert.needed != 0 && SDL_ConvertAudio(&convert) != 0)
        return;
    const size_t count = static_cast<size_t>(convert.needed != 0 ? convert.len_cvt : convert.len) / 2;
    Cue cue{id, std::vector<int16_t>(count)};
    SDL_memcpy(cue.samples.data(), work.data(), count * 2);
    g_cues.push_back(std::move(cue));
}

const std::vector<int16_t>* Find(int32_t id)
{
    for (const Cue& cue : g_cues)
        if (cue.id == id)
            return &cue.samples;
    return nullptr;
}

}  // namespace

void OpenSound()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return;  // no audio: the game plays silently
    SDL_AudioSpec wanted{};
    wanted.freq = kRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    wanted.callback = Mix;
    g_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (g_device == 0)
        return;
    for (int32_t id : {IDR_SOUND_SELECT, IDR_SOUND_SPARE, IDR_SOUND_CLICK})
        Decode(id);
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
