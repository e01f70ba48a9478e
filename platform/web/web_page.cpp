// SPDX-License-Identifier: MIT
// Browser backend: what the page asks of a run of the game. Each run is an instance of the
// program of its own; the page lets go of one when another takes the canvas, asks for the
// recording written out before it saves it, and lets sound start at the end of a touch.
#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/web/web_backend.h"
#include "seam/game.h"

namespace {

// Where the page finds a recording it saves, beside the one the run records.
constexpr const char* kSavedRecording = "saved.lsr";

// A run let go of is never woken again, watches for no pad, and its sound is closed.
EM_JS(void, StopRun, (), {
    const sleep = Module['lodestackSleep'];
    if (sleep) {
        sleep.resume = null;
        clearTimeout(sleep.timer);
    }
    const pads = Module['lodestackPads'];
    if (pads)
        pads.stop();
    const sound = Module['lodestackSound'];
    if (sound) {
        sound.stop();
        sound.context.close().catch(() => {});
    }
});

}  // namespace

// The run hears the page no more and stops where it stands, for good.
extern "C" EMSCRIPTEN_KEEPALIVE void LodestackLetGo()
{
    emscripten_html5_remove_all_event_listeners();
    StopRun();
}

// The recording up to where the game stands, whole, in the file `kSavedRecording` for the page to
// read: a game still going on ends there in the copy, as if its window was closed then. The
// page asks only between two passes, when the run waits.
extern "C" EMSCRIPTEN_KEEPALIVE void LodestackWriteOutRecording()
{
    CopyRecordingWhole(kSavedRecording);
}

// A touch lets the page make sound only when it ends, after its key-down has gone by.
extern "C" EMSCRIPTEN_KEEPALIVE void LodestackUnlockSound() { UnlockSound(); }
