// SPDX-License-Identifier: MIT
// SDL backend: the signals that end the game as closing its window does (a hang-up, Ctrl+C, a
// request to terminate, Ctrl+\), its recording written whole with its end; and those that a
// failed write would otherwise end it with.
#include <signal.h>

#include <csignal>

#include "platform/sdl/sdl_backend.h"

namespace {

constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGTERM, SIGQUIT};

volatile std::sig_atomic_t g_endingSignalCaught = 0;

// Only noted here: the next pass takes it as the quit message. The signal's own action is back
// meanwhile, so that a second one ends the process at once.
void NoteEndingSignal(int) { g_endingSignalCaught = 1; }

}  // namespace

sigset_t EndingSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : kEndingSignals)
        sigaddset(&signals, signal);
    return signals;
}

void CatchEndingSignals(bool takesMessages)
{
    // The game takes them itself, or they end it as they end any program: SDL's own would turn
    // two of them into a quit message that a replay played for its checksums never reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!takesMessages)
        return;
    struct sigaction action = {};
    action.sa_handler = NoteEndingSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : kEndingSignals)
        sigaction(signal, &action, nullptr);
}

void IgnoreWriteSignals()
{
    // A pipe whose reader has gone, or a file at the size limit, fails the write instead, which
    // says why and lets the game go on, as any write that fails does.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

bool TakeEndingSignal()
{
    if (g_endingSignalCaught == 0)
        return false;
    g_endingSignalCaught = 0;
    // The waits hold the signals back between them; a second one, whose action is now the
    // system's own, must end the process at once, wherever the game stands.
    const sigset_t signals = EndingSignals();
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
    return true;
}

bool EndingSignalCaught() { return g_endingSignalCaught != 0; }
