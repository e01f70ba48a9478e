// SPDX-License-Identifier: MIT
// Turning a WAVE file's samples down, chunk by chunk as RIFF lays them out.
#include "platform/win32/win32_wave.h"

#include <algorithm>

namespace {

constexpr size_t kRiffHeaderBytes = 12;  // "RIFF", the size, "WAVE"
constexpr size_t kChunkHeaderBytes = 8;  // the tag and the size
constexpr uint16_t kPcm = 1;

uint32_t Read32(const uint8_t* at) { return at[0] | at[1] << 8 | at[2] << 16 | uint32_t{at[3]} << 24; }
uint16_t Read16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }
bool IsTag(const uint8_t* at, const char* tag) { return std::equal(at, at + 4, tag); }

// A sample's distance from silence, scaled: 8-bit samples are unsigned about 128, 16-bit ones
// signed little-endian.
void ScaleSamples(uint8_t* data, size_t bytes, uint16_t bits, int32_t volumeTenths)
{
    if (bits == 8) {
        for (size_t i = 0; i < bytes; ++i)
            data[i] = static_cast<uint8_t>(128 + (data[i] - 128) * volumeTenths / 10);
        return;
    }
    for (size_t i = 0; i + 1 < bytes; i += 2) {
        const auto sample = static_cast<int16_t>(Read16(data + i));
        const auto scaled = static_cast<uint16_t>(sample * volumeTenths / 10);
        data[i] = static_cast<uint8_t>(scaled);
        data[i + 1] = static_cast<uint8_t>(scaled >> 8);
    }
}

}  // namespace

std::vector<uint8_t> WaveAtVolume(std::span<const uint8_t> wave, int32_t volumeTenths)
{
    if (wave.size() < kRiffHeaderBytes || !IsTag(wave.data(), "RIFF") || !IsTag(wave.data() + 8, "WAVE"))
        return {};
    std::vector<uint8_t> copy(wave.begin(), wave.end());
    volumeTenths = std::clamp(volumeTenths, 0, 10);
    uint16_t bits = 0;
    bool scaled = false;
    for (size_t at = kRiffHeaderBytes; copy.size() - at >= kChunkHeaderBytes;) {
        uint8_t* chunk = copy.data() + at;
        const size_t bytes = std::min<size_t>(Read32(chunk + 4), copy.size() - at - kChunkHeaderBytes);
        uint8_t* body = chunk + kChunkHeaderBytes;
        if (IsTag(chunk, "fmt ") && bytes >= 16 && Read16(body) == kPcm)
            bits = Read16(body + 14);
        if (IsTag(chunk, "data") && (bits == 8 || bits == 16)) {
            ScaleSamples(body, bytes, bits, volumeTenths);
            scaled = true;
        }
        at += kChunkHeaderBytes + bytes + (bytes & 1);  // a chunk of an odd size is padded
        if (at > copy.size())
            break;
    }
    return scaled ? copy : std::vector<uint8_t>{};
}
