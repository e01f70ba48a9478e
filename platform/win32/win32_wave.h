// SPDX-License-Identifier: MIT
// A WAVE file's samples turned down, for a platform call that plays a sound at its own loudness.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// A copy of the RIFF WAVE file `wave` (8-bit or 16-bit PCM) with every sample at `volumeTenths`
// tenths of its loudness, 0 to 10; empty when `wave` is no such file, so that it is not heard.
std::vector<uint8_t> WaveAtVolume(std::span<const uint8_t> wave, int32_t volumeTenths);
