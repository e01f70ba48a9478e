// SPDX-License-Identifier: MIT
// The Windows program's cues below full volume: a WAVE file's samples turned down, the rest of
// the file as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/win32_wave.h"

namespace {

void Put16(std::vector<uint8_t>& bytes, int32_t value)
{
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& bytes, uint32_t value)
{
    Put16(bytes, static_cast<int32_t>(value & 0xFFFF));
    Put16(bytes, static_cast<int32_t>(value >> 16));
}

void PutChunk(std::vector<uint8_t>& bytes, const std::string& tag, const std::vector<uint8_t>& body)
{
    bytes.insert(bytes.end(), tag.begin(), tag.end());
    Put32(bytes, static_cast<uint32_t>(body.size()));
    bytes.insert(bytes.end(), body.begin(), body.end());
    if (body.size() % 2 != 0)
        bytes.push_back(0);
}

// A mono PCM WAVE at 22050 Hz of `bits` a sample, a LIST chunk before its data as ours have it.
std::vector<uint8_t> Wave(uint16_t bits, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> format;
    for (int32_t field : {1, 1})  // PCM, one channel
        Put16(format, field);
    Put32(format, 22050);
    Put32(format, 22050u * bits / 8);
    Put16(format, bits / 8);
    Put16(format, bits);
    std::vector<uint8_t> chunks = {'W', 'A', 'V', 'E'};
    PutChunk(chunks, "fmt ", format);
    PutChunk(chunks, "LIST", {'I', 'N', 'F', 'O', 0xFF});  // odd, so padded; never scaled
    PutChunk(chunks, "data", data);
    std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
    Put32(file, static_cast<uint32_t>(chunks.size()));
    file.insert(file.end(), chunks.begin(), chunks.end());
    return file;
}

std::vector<uint8_t> Samples16(const std::vector<int32_t>& samples)
{
    std::vector<uint8_t> bytes;
    for (int32_t sample : samples)
        Put16(bytes, sample);
    return bytes;
}

TEST(WaveAtVolume, TurnsEverySampleDownAndLeavesTheRest)
{
    // Scaled toward silence, the fraction dropped: 32767 x 0.6 = 19660.2, -32768 x 0.6 = -19660.8;
    // 8-bit samples about 128: 255 is 127 above it, 127 x 0.5 = 63.5.
    const struct {
        const char* name;
        uint16_t bits;
        int32_t volumeTenths;
        std::vector<uint8_t> samples, expected;
    } cases[] = {
        {"16-bit at 60%", 16, 6, Samples16({1000, -1000, 32767, -32768, 0, 7}),
         Samples16({600, -600, 19660, -19660, 0, 4})},
        {"16-bit at 100%, as it was", 16, 10, Samples16({32767, -32768, 5}), Samples16({32767, -32768, 5})},
        {"16-bit at 10%", 16, 1, Samples16({32767, -32768, 9}), Samples16({3276, -3276, 0})},
        {"16-bit at 0%, silence", 16, 0, Samples16({32767, -32768}), Samples16({0, 0})},
        {"8-bit at 50%", 8, 5, {128, 255, 0, 200, 129}, {128, 191, 64, 164, 128}},
        {"8-bit at 0%, silence about 128", 8, 0, {255, 0, 17}, {128, 128, 128}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WaveAtVolume(Wave(c.bits, c.samples), c.volumeTenths), Wave(c.bits, c.expected));
    }
}

TEST(WaveAtVolume, AFileItCannotReadIsNotHeard)
{
    std::vector<uint8_t> noData = Wave(16, {});
    noData.resize(noData.size() - 8);  // the data chunk's header taken off
    std::vector<uint8_t> notRiff = Wave(16, Samples16({1000}));
    notRiff[0] = 'X';
    std::vector<uint8_t> float32 = Wave(16, Samples16({1000}));
    float32[20] = 3;  // the format: IEEE float, not PCM
    const struct {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"nothing", {}},
        {"not RIFF", notRiff},
        {"no data chunk", noData},
        {"not PCM", float32},
        {"24-bit", Wave(24, {1, 2, 3})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(WaveAtVolume(c.file, 5).empty());
    }
}

TEST(WaveAtVolume, ADataChunkLongerThanTheFileIsScaledAsFarAsItGoes)
{
    std::vector<uint8_t> cut = Wave(16, Samples16({1000, 2000, 3000}));
    cut.resize(cut.size() - 2);  // the last sample gone, the chunk's size still saying three
    std::vector<uint8_t> expected = Wave(16, Samples16({500, 1000, 3000}));
    expected.resize(expected.size() - 2);
    EXPECT_EQ(WaveAtVolume(cut, 5), expected);
}

}  // namespace
