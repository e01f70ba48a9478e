// SPDX-License-Identifier: MIT
// Browser backend of the seam: sound cues from the built-in WAVE resources through Web Audio,
// one at a time.
#include <emscripten.h>

#include "platform/web/web_backend.h"
#include "res/embedded.h"

namespace {

// Web Audio is made on the first key press, click or touch, when the browser allows sound; before
// that, cues are not heard. Each sound is decoded by the browser the first time it is played
// and starts as soon as it is, unless another cue or a stop came first. A running context keeps
// the browser mixing silence for as long as it runs, which costs the page's own renderer too;
// waking one costs the browser about as much as a second and a half of that, but in play the two
// come to the same, so the context rests as soon as no cue sounds, and the next cue wakes it, a
// little late. One made by a key, a click or a touch that brings no cue rests once a second and a
// half has gone by with none.
EM_JS(void, OpenAudio, (), {
    const kQuietAfterMadeMs = 1500;
    const opened = Module['lodestackSound'];
    if (opened) {
        if (opened.context.state === 'suspended' && !opened.resting)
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
        volume: 1,           // the loudness it was asked for, 0.1 to 1
        gain: null,          // the gain node the cue that sounds now plays through
        playing: 0,          // the cue that sounds now
        resting: false,      // suspended by the game for want of a cue, not by the browser
        restTimer: 0,        // set from the first moment of quiet until the context rests
        // A cue cut off rests the context once it has ended: a context that rests ends nothing.
        stop() {
            const source = sound.source;
            sound.source = null;
            sound.playing = sound.wanted = 0;
            if (source) {
                source.onended = () => sound.wanted === 0 && sound.restAfter(0);  // unless a cue follows
                source.stop();
            } else {
                sound.restAfter(0);
            }
        },
        // In a task of its own, in which the next cue may begin; a stop with nothing sounding
        // makes the quiet no longer.
        restAfter(quietMs) {
            if (sound.restTimer !== 0 || sound.resting)
                return;
            sound.restTimer = setTimeout(() => {
                sound.restTimer = 0;
                if (sound.wanted !== 0 || context.state !== 'running')
                    return;
                sound.resting = true;
                context.suspend().catch(() => {});
            }, quietMs);
        },
        wake() {
            clearTimeout(sound.restTimer);
            sound.restTimer = 0;
            if (!sound.resting)
                return;
            sound.resting = false;
            context.resume().catch(() => {});
        },
        startDecoded(id, buffer) {
            if (sound.wanted !== id || sound.playing !== 0)
                return;
            const source = context.createBufferSource();
            source.buffer = buffer;
            sound.gain = context.createGain();
            sound.gain.gain.value = sound.volume;
            source.connect(sound.gain).connect(context.destination);
            source.onended = () => {
                if (sound.source !== source)
                    return;
                sound.source = null;
                sound.stop();
            };
            source.start();
            sound.source = source;
            sound.playing = id;
        },
    };
    sound.restAfter(kQuietAfterMadeMs);
});

EM_JS(void, StartWave, (int32_t id, const uint8_t* bytes, int32_t size, double volume), {
    const sound = Module['lodestackSound'];
    if (!sound)
        return;
    sound.stop();
    sound.wake();
    sound.wanted = id;
    sound.volume = volume;
    if (!sound.decoded.has(id))
        sound.decoded.set(id, size > 0 ? sound.context.decodeAudioData(HEAPU8.slice(bytes, bytes + size).buffer)
                                       : Promise.reject(new Error('no such sound')));
    sound.decoded.get(id).then(buffer => sound.startDecoded(id, buffer), () => {
        if (sound.wanted === id)
            sound.stop();  // a sound that cannot be decoded is simply not heard
    });
});

EM_JS(void, SilenceWave, (), {
    const sound = Module['lodestackSound'];
    if (sound)
        sound.stop();
});

}  // namespace

void UnlockSound() { OpenAudio(); }

void PlayCue(int32_t soundId, int32_t volumeTenths)
{
    const auto file = LookUpResource(ResourceType::kWave, soundId);
    StartWave(soundId, file.data(), static_cast<int32_t>(file.size()), volumeTenths / double{kFullVolumeTenths});
}

void StopSound() { SilenceWave(); }
