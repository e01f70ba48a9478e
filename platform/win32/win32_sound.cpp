// Win32 backend of the seam: sound cues played from the executable's WAVE resources.
#include "gfx/surface.h"
#include "platform/win32/win32_handles.h"

#include <mmsystem.h>

void PlayCue(int32_t soundId)
{
    PlaySoundA(MAKEINTRESOURCEA(soundId), AsInstance(g_instance), SND_RESOURCE | SND_ASYNC);
}

void StopSound() { PlaySoundA(nullptr, AsInstance(g_instance), SND_RESOURCE | SND_ASYNC); }
