// SPDX-License-Identifier: MIT
// Win32 backend of the seam: sound cues played from the executable's WAVE resources.
#include "app/options.h"
#include "app/viewer.h"
#include "gfx/surface.h"
#include "platform/win32/win32_handles.h"

#include <mmsystem.h>

// A replay played for its checksums is not listened to, nor one running ahead to a moment.
void PlayCue(int32_t soundId)
{
    if (PlaysForChecksums() || ReplayRunsUnheard())
        return;
    PlaySoundA(MAKEINTRESOURCEA(soundId), AsInstance(g_instance), SND_RESOURCE | SND_ASYNC);
}

void StopSound()
{
    if (!PlaysForChecksums())
        PlaySoundA(nullptr, AsInstance(g_instance), SND_RESOURCE | SND_ASYNC);
}
