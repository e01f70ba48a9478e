// SPDX-License-Identifier: MIT
// Whether the game's cues sound, and how loud.
#include "sound/cues.h"

#include "seam/platform.h"

namespace {

// Three separate states gate a cue: whether the game is heard, whether the watcher has muted it,
// and the player's choice. Cue asks all three, and lifting one leaves the others as they were.
bool g_heard = true;
bool g_watchingMuted = false;
SoundChoice g_choice;

}  // namespace

void Cue(int32_t soundId)
{
    if (g_heard && !g_watchingMuted && !g_choice.muted && g_choice.volumeTenths > 0)
        PlayCue(soundId, g_choice.volumeTenths);
}

void StopCue()
{
    if (g_heard)
        StopSound();
}

void HearCues(bool heard) { g_heard = heard; }

void MuteWatching(bool muted)
{
    g_watchingMuted = muted;
    if (muted)
        StopCue();
}

bool WatchingMuted() { return g_watchingMuted; }

SoundChoice CurrentSoundChoice() { return g_choice; }

void ChooseSound(const SoundChoice& choice)
{
    g_choice = choice;
    if (g_choice.volumeTenths < 0)
        g_choice.volumeTenths = 0;
    if (g_choice.volumeTenths > 10)
        g_choice.volumeTenths = 10;
}

SoundNotice ChangeSoundByKey(int32_t key)
{
    SoundChoice choice = g_choice;
    SoundNotice notice = SoundNotice::kVolume;
    switch (key) {
    case kKeyMute:
        choice.muted = !choice.muted;
        notice = choice.muted ? SoundNotice::kSoundOff : SoundNotice::kSoundOn;
        break;
    // The step may leave the range, 0 to -1 here or 10 to 11 below; ChooseSound brings it back to
    // the nearer end.
    case kKeyVolumeDown: choice = {false, choice.volumeTenths - 1}; break;
    case kKeyVolumeUp: choice = {false, choice.volumeTenths + 1}; break;
    default: return SoundNotice::kNone;
    }
    ChooseSound(choice);
    // Asks g_choice, not the local copy: a step down from 0 leaves -1 in the copy, and 0 only in
    // g_choice.
    if (g_choice.muted || g_choice.volumeTenths == 0)
        StopCue();
    return notice;
}
