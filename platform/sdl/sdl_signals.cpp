// SPDX-License-Identifier: MIT
// SDL backend: the signals that end the game as closing its window does (a hang-up, Ctrl+C, a
// request to terminate, Ctrl+\), its recording written whole with its end.
#include <csignal>

#include "app/options.h"
#include "platform/sdl/sdl_backend.h"

namespace {

constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGTERM, SIGQUIT};

volatile std::sig_atomic_t g_endingSignalCaught = 0;

// Only noted here: the next pass takes it as the quit message. The signal's own action is back
// meanwhile, so that a second one ends the process at once.
void NoteEndingSignal(int) { g_endingSignalCaught = 1; }

}  // namespace

void CatchEndingSignals()
{
    // A replay played for its checksums reads no message: a signal ends it as it ends any program.
    if (PlaysForChecksums())
        return;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action = {};
    action.sa_handler = NoteEndingSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : kEndingSignals)
        sigaction(signal, &action, nullptr);
}

bool TakeEndingSignal()
{
    if (g_endingSignalCaught == 0)
        return false;
    g_endingSignalCaught = 0;
    return true;
}

bool EndingSignalCaught() { return g_endingSignalCaught != 0; }
