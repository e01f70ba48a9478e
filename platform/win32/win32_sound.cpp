// SPDX-License-Identifier: MIT
// Win32 backend of the seam: sound cues played from the executable's WAVE resources.
#include "platform/win32/win32_handles.h"

#include <mmsystem.h>

void PlayCue(int32_t soundId)
{
    PlaySoundA(MAKEINTRESOURCEA(soundId), g_module, SND_RESOURCE | SND_ASYNC);
}

void StopSound() { PlaySoundA(nullptr, g_module, SND_RESOURCE | SND_ASYNC); }
