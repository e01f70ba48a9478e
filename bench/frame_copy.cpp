// SPDX-License-Identifier: MIT
// The yardstick for a replayed frame: a plain memcpy of one whole 480 x 480 frame of 32-bit
// pixels, as many times as fill a tenth of a second, and the microseconds one took, the best of
// five such runs.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

int main()
{
    constexpr size_t kFrameBytes = 480 * 480 * 4;
    std::vector<uint8_t> from(kFrameBytes, 7), to(kFrameBytes);
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        int copies = 0;
        while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(100)) {
            std::memcpy(to.data(), from.data(), kFrameBytes);
            from[static_cast<size_t>(copies) % kFrameBytes] ^= 1;  // a new frame each time
            ++copies;
        }
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / copies);
    }
    std::printf("%.1f\n", best);
    return to[kFrameBytes / 2] == 0xFF ? 1 : 0;
}
