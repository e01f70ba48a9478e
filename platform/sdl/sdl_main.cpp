// SPDX-License-Identifier: MIT
// The Linux program's entry point.
#include "seam/game.h"

int main(int argc, char** argv)
{
    return RunGame(nullptr, 0, argc, argv);
}
