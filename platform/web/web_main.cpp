// SPDX-License-Identifier: MIT
// The browser program's entry point: the game, then word to the page that it has ended.
#include "platform/web/web_backend.h"
#include "seam/game.h"

int main(int argc, char** argv)
{
    const int32_t exitCode = RunGame(nullptr, 0, argc, argv);
    TellPageGameEnded(exitCode);
    return exitCode;
}
