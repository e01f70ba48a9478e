// SPDX-License-Identifier: MIT
// How long the replay viewer takes to seek and to step back across a long recording, drawn by the
// Linux program headless, against its budgets: 100 ms a seek, a frame's time a step back.
//
//   seek_bench FILE
//
// It seeks first to the end of a viewer that has seen nothing of the recording yet (the worst
// case: all of it is played once), then to moments across it in a shuffled order, and steps
// back from moments across it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/setup.h"
#include "app/viewer.h"
#include "replay/journal.h"

namespace {

double MsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

template <typename Move>
double MsTaken(Move move)
{
    const auto start = std::chrono::steady_clock::now();
    move();
    return MsSince(start);
}

void Report(const char* what, std::vector<double> ms, double budgetMs)
{
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    std::printf("%s: %zu of them, median %.2f ms, worst %.2f ms; the budget %.0f ms, worst %.3f of it\n", what,
                ms.size(), median, ms.back(), budgetMs, ms.back() / budgetMs);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: seek_bench FILE\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string fault;
    if (!StartReplay(argv[1], false, &fault)) {
        std::fprintf(stderr, "seek_bench: %s\n", fault.c_str());
        return 2;
    }
    StartViewer(CreateMainWindow(nullptr, 0, {}), GameSteps(false));
    const uint32_t length = ReplayLengthMs();
    std::printf("a recording of %.1f s\n", length / 1000.0);

    const double coldMs = MsTaken([length] { SeekReplayTo(length); });
    std::printf("the first seek, to the end, of a viewer that has seen none of it: %.2f ms, %.3f of 100 ms\n",
                coldMs, coldMs / 100.0);

    std::mt19937 random(20261219);
    std::vector<double> seeks;
    for (int i = 0; i < 400; ++i) {
        const uint32_t to = std::uniform_int_distribution<uint32_t>(0, length)(random);
        seeks.push_back(MsTaken([to] { SeekReplayTo(to); }));
    }
    Report("seeks to moments across it", seeks, 100.0);

    std::vector<double> stepsBack;
    for (int i = 0; i < 400; ++i) {
        SeekReplayTo(std::uniform_int_distribution<uint32_t>(0, length)(random));
        stepsBack.push_back(MsTaken([] { StepFrame(false); }));
    }
    Report("steps back from moments across it", stepsBack, kFrameMs);
    return 0;
}
