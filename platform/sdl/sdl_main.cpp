// SPDX-License-Identifier: MIT
// The Linux program's entry point.
#include "app/setup.h"
#include "platform/sdl/sdl_backend.h"

int main(int argc, char** argv)
{
    IgnoreWriteSignals();
    return RunGame(nullptr, 0, argc, argv);
}
