// SPDX-License-Identifier: MIT
// The sound's policy, once for every program: whether a cue the game asks for sounds, and how
// loud. A backend only plays the cue it is handed (PlayCue, StopSound).
#pragma once

#include <cstdint>

// Starts the cue `soundId` (a WAVE resource), cutting off whatever plays, when the game is
// heard. Called by the menu's keys, the rotate key and the first frame of a row-clear flash.
void Cue(int32_t soundId);

// Silences whatever cue plays, when the game is heard. Called by PollInput when a soft drop ends.
void StopCue();

// Whether anybody hears the game: nobody hears a replay played for its checksums, nor a replay
// the viewer runs ahead unseen to a moment. Set by RunGame before the window is made, and by the
// viewer while it runs ahead; heard until then.
void HearCues(bool heard);

// The player's choice of sound: muted or not, and the volume in tenths of full, 0 (off) to 10.
// Muting keeps the volume, for unmuting.
struct SoundChoice {
    bool muted = false;
    int32_t volumeTenths = 10;

    bool operator==(const SoundChoice&) const = default;
};

// The choice cues sound by now; the default until ChooseSound.
SoundChoice CurrentSoundChoice();

// Makes `choice` (a volume outside 0 to 10 taken to the nearer end) the one cues sound by.
void ChooseSound(const SoundChoice& choice);
