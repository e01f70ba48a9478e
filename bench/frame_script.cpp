// SPDX-License-Identifier: MIT
// Plays a recording as fast as it can on the headless backend, drawing nothing, and prints each
// frame it shows: its tick and the rectangles of the frame put on the window, one line a frame
// ("TICK X Y W H X Y W H ..."). The bare presenter shows the same frames and rectangles at the
// same times, as the yardstick of what the game costs beyond putting them on the screen.
// usage: frame_script RECORDING
#include <cstdio>

#include "platform/headless/headless.h"
#include "replay/journal.h"
#include "seam/game.h"

namespace {

void PrintFrame(const FrameArea* rects, int32_t count)
{
    std::printf("%u", LastTickRead());
    for (int32_t i = 0; i < count; ++i)
        std::printf(" %d %d %d %d", rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: frame_script RECORDING\n");
        return 2;
    }
    PlayHeadless({nullptr, nullptr, nullptr, nullptr, PrintFrame});
    // Checksums make the playback as fast as it can; none can be taken of pixels not drawn.
    const char* const gameArgs[] = {"lodestack", "--replay", argv[1], "--checksums", "/dev/null"};
    return RunGame(nullptr, 0, 5, gameArgs);
}
