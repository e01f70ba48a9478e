// SPDX-License-Identifier: MIT
// The sound's policy, once for every program: whether a cue the game asks for sounds, and how
// loud. A backend only plays the cue it is handed (PlayCue, StopSound).
#pragma once

#include <cstdint>

#include "seam/platform.h"

// Starts the cue `soundId` (a WAVE resource) at the chosen volume, cutting off whatever plays,
// when the game is heard and the sound is neither muted nor at volume 0. Called by the menu's
// keys, the rotate key and the first frame of a row-clear flash.
void Cue(int32_t soundId);

// Silences whatever cue plays, when the game is heard. Called by PollInput when a soft drop ends.
void StopCue();

// Whether anybody hears the game: nobody hears a replay played for its checksums, nor a replay
// the viewer runs ahead unseen to a moment. Set by RunGame before the window is made, and by the
// viewer while it runs ahead; heard until then.
void HearCues(bool heard);

// Whether the one watching a recording has muted what they hear of it: while so, no cue reaches
// the backend, whatever the recording's own sound keys chose. Set by the replay viewer's M, and
// never part of the recording's world.
void MuteWatching(bool muted);
bool WatchingMuted();

// The player's choice of sound: muted or not, and the volume in tenths of full, 0 (off) to 10.
// Muting keeps the volume, for unmuting.
struct SoundChoice {
    bool muted = false;
    int32_t volumeTenths = kFullVolumeTenths;

    bool operator==(const SoundChoice&) const = default;
};

// The choice cues sound by now; the default until ChooseSound.
SoundChoice CurrentSoundChoice();

// Makes `choice` (a volume outside 0 to 10 taken to the nearer end) the one cues sound by.
void ChooseSound(const SoundChoice& choice);

// What a change of the sound shows on the frame for a moment.
enum class SoundNotice : int32_t {
    kNone,      // the key is not one of the sound's
    kSoundOff,  // muted
    kSoundOn,   // unmuted
    kVolume,    // the volume, as CurrentSoundChoice says it now
};

// The sound's keys, wherever the game is (the menu, play, a pause, a game over): kKeyMute mutes
// and unmutes, keeping the volume; kKeyVolumeDown and kKeyVolumeUp step it by a tenth between 0
// and 10, unmuting. Muting, or turning the volume to 0, silences the cue that plays. Returns the
// notice the change shows, kNone for any other key. Called for every key-down message.
SoundNotice ChangeSoundByKey(int32_t key);
