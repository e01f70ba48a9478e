// SPDX-License-Identifier: MIT
// The Linux program's entry point.
#include "platform/sdl/sdl_backend.h"
#include "seam/game.h"

int main(int argc, char** argv)
{
    IgnoreWriteSignals();
    return RunGame(nullptr, 0, argc, argv);
}
