// SPDX-License-Identifier: MIT
// Whether the game's cues sound, and how loud.
#include "sound/cues.h"

#include "seam/platform.h"

namespace {

bool g_heard = true;
SoundChoice g_choice;

}  // namespace

void Cue(int32_t soundId)
{
    if (g_heard)
        PlayCue(soundId);
}

void StopCue()
{
    if (g_heard)
        StopSound();
}

void HearCues(bool heard) { g_heard = heard; }

SoundChoice CurrentSoundChoice() { return g_choice; }

void ChooseSound(const SoundChoice& choice)
{
    g_choice = choice;
    if (g_choice.volumeTenths < 0)
        g_choice.volumeTenths = 0;
    if (g_choice.volumeTenths > 10)
        g_choice.volumeTenths = 10;
}
