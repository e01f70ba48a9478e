// SPDX-License-Identifier: MIT
// Whether the game's cues sound.
#include "sound/cues.h"

#include "seam/platform.h"

namespace {

bool g_heard = true;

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
