// SPDX-License-Identifier: MIT
// Win32 backend of the seam: sound cues played from the executable's WAVE resources, those below
// full volume from a copy of the resource with its samples turned down (PlaySound has no volume).
#include "platform/win32/win32_handles.h"

#include <mmsystem.h>

#include <deque>
#include <vector>

#include "platform/win32/win32_wave.h"

namespace {

// A cue turned down, made the first time it is played at that volume and kept to the end:
// PlaySound goes on reading a sound played from memory after it returns.
struct QuietCue {
    int32_t id, volumeTenths;
    std::vector<uint8_t> wave;
};
std::deque<QuietCue> g_quietCues;  // a deque: adding one moves none that may be playing

std::span<const uint8_t> ResourceWave(int32_t soundId)
{
    HRSRC found = FindResourceA(g_module, MAKEINTRESOURCEA(soundId), "WAVE");
    HGLOBAL loaded = found != nullptr ? LoadResource(g_module, found) : nullptr;
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr)
        return {};
    return {static_cast<const uint8_t*>(bytes), SizeofResource(g_module, found)};
}

const std::vector<uint8_t>& QuietWave(int32_t soundId, int32_t volumeTenths)
{
    for (const QuietCue& cue : g_quietCues)
        if (cue.id == soundId && cue.volumeTenths == volumeTenths)
            return cue.wave;
    g_quietCues.push_back({soundId, volumeTenths, WaveAtVolume(ResourceWave(soundId), volumeTenths)});
    return g_quietCues.back().wave;
}

}  // namespace

void PlayCue(int32_t soundId, int32_t volumeTenths)
{
    if (volumeTenths >= kFullVolumeTenths) {
        PlaySoundA(MAKEINTRESOURCEA(soundId), g_module, SND_RESOURCE | SND_ASYNC);
        return;
    }
    const std::vector<uint8_t>& wave = QuietWave(soundId, volumeTenths);
    if (wave.empty())
        StopSound();  // a sound that cannot be had is not heard, and cuts off the one before
    else
        // No default sound in its place where this one cannot play: it is simply not heard.
        PlaySoundA(reinterpret_cast<LPCSTR>(wave.data()), nullptr, SND_MEMORY | SND_ASYNC | SND_NODEFAULT);
}

void StopSound() { PlaySoundA(nullptr, g_module, SND_RESOURCE | SND_ASYNC); }
