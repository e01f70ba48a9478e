// SPDX-License-Identifier: MIT
// Browser backend of the seam: sound cues from the built-in WAVE resources through Web Audio,
// one at a time.
#include <emscripten.h>

#include "platform/web/web_backend.h"
#include "res/embedded.h"

namespace {

// Web Audio is made on the first key press, click or touch, when the browser allows sound; before
// that, cues are not heard. Each sound is decoded by the browser the first time it is played
// and starts as soon as it is, unless another cue or a stop came first.
EM_JS(void, OpenAudio, (), {
    const opened = Module['lodestackSound'];
    if (opened) {
        if (opened.context.state === 'suspended')
            opened.context.resume().catch(() => {});
        return;
    }
    // A touch's key-down comes before the browser lets the page make sound, which it does at
    // the touch's end: a context made before would only be refused.
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive)
        return;
    let context = null;
    try {
        context = new AudioContext();
    } catch (error) {
        return;  // no sound on this page: the game plays silently
    }
    const sound = Module['lodestackSound'] = {
        context: context,
        decoded: new Map(),  // sound id -> a promise of its AudioBuffer
        source: null,
        wanted: 0,           // the cue asked for last, until it ends or is stopped
        playing: 0,          // the cue that sounds now
        stop() {
            if (sound.source)
                sound.source.stop();
            sound.source = null;
            sound.playing = sound.wanted = 0;
        },
        startDecoded(id, buffer) {
            if (sound.wanted !== id || sound.playing !== 0)
                return;
            const source = context.createBufferSource();
            source.buffer = buffer;
            source.connect(context.destination);
            source.onended = () => {
                if (sound.source === source)
                    sound.stop();
            };
            source.start();
            sound.source = source;
            sound.playing = id;
        },
    };
});

EM_JS(void, StartWave, (int32_t id, const uint8_t* bytes, int32_t size), {
    const sound = Module['lodestackSound'];
    if (!sound)
        return;
    sound.stop();
    sound.wanted = id;
    if (!sound.decoded.has(id))
        sound.decoded.set(id, size > 0 ? sound.context.decodeAudioData(HEAPU8.slice(bytes, bytes + size).buffer)
                                       : Promise.reject(new Error('no such sound')));
    sound.decoded.get(id).then(buffer => sound.startDecoded(id, buffer), () => {
        if (sound.wanted === id)
            sound.wanted = 0;  // a sound that cannot be decoded is simply not heard
    });
});

EM_JS(void, SilenceWave, (), {
    const sound = Module['lodestackSound'];
    if (sound)
        sound.stop();
});

}  // namespace

void UnlockSound() { OpenAudio(); }

void PlayCue(int32_t soundId)
{
    const auto file = LookUpResource(ResourceType::kWave, soundId);
    StartWave(soundId, file.data(), static_cast<int32_t>(file.size()));
}

void StopSound() { SilenceWave(); }
