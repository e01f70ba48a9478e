// SPDX-License-Identifier: MIT
// DrawFrame composing a whole frame, with a full well and a running flash, against a plain copy
// of as many bytes; and a frame of play in which one block moved, of which only that changes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/playfield.h"
#include "game/rows.h"
#include "gfx/frame.h"
#include "platform/sdl/sdl_backend.h"

namespace {

WindowHandle OpenWindow()
{
    static WindowHandle window = nullptr;
    if (window == nullptr) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        window = CreateMainWindow(nullptr, 0, {});
    }
    return window;
}

// What one such frame copies, in bytes of 32-bit pixels: the background, 210 well blocks,
// 4 preview blocks and 10 digits, and the whole frame to the window's pixels; the outline is
// left out.
constexpr size_t kFrameBytes = 4 * (2 * 480 * 480 + 210 * 20 * 20 + 4 * 20 * 20 + 10 * 17 * 18);

void BM_DrawFrameFullWellWithFlash(benchmark::State& state)
{
    const WindowHandle window = OpenWindow();
    g_inMenu = 0;
    for (int32_t k = 0; k < kVisibleCells; ++k)
        g_well[k].color = 1 + k % 6;
    for (int32_t k : {1, 5, 6, 9})
        g_preview[k].color = 4;
    g_score = 99999999;
    g_level = 99;
    g_blockStyle = 9;
    for (auto _ : state) {
        g_flashing = 1;
        g_flashLevel = 135;
        g_flashRect = {30, 410, 230, 450};
        RedrawNextFrame();  // composed and shown whole, as after the window lost its picture
        DrawFrame(window);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrameBytes));
}
BENCHMARK(BM_DrawFrameFullWellWithFlash);

void BM_PlainCopyOfAsManyBytes(benchmark::State& state)
{
    std::vector<uint8_t> from(kFrameBytes, 7), to(kFrameBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kFrameBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrameBytes));
}
BENCHMARK(BM_PlainCopyOfAsManyBytes);

// A game frame in which one falling block moved a row, shown at `scale`: what a frame of play
// costs where only a little changed.
void BM_DrawFrameWithOneBlockMoved(benchmark::State& state)
{
    const WindowHandle window = OpenWindow();
    const int32_t scale = static_cast<int32_t>(state.range(0));
    SetFrameScale(scale);
    SDL_SetWindowSize(SDL_GetWindowFromID(1), 480 * scale, 480 * scale);
    g_inMenu = 0;
    g_flashing = 0;
    for (int32_t k = 0; k < kVisibleCells; ++k)
        g_well[k].color = k >= 150 && k % 3 != 0 ? 1 + k % 6 : 0;
    int32_t row = 0;
    for (auto _ : state) {
        g_well[10 * row + 4].color = 0;
        row = (row + 1) % 12;
        g_well[10 * row + 4].color = 3;
        DrawFrame(window);
    }
    SetFrameScale(1);
    SDL_SetWindowSize(SDL_GetWindowFromID(1), 480, 480);
}
BENCHMARK(BM_DrawFrameWithOneBlockMoved)->Arg(1)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
