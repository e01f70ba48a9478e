// SPDX-License-Identifier: MIT
// The checksum's rounds on x86-64: SSE2, which every such processor has, and AVX2 where the
// processor has it, asked at run time.
#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "app/checksum_vectors.h"

namespace {

constexpr uint64_t kLaneFactor = 0x9E3779B97F4A7C15u;
constexpr uint64_t kLow32 = 0xFFFFFFFFu;
constexpr uint64_t kColours = 0x00FFFFFF00FFFFFFu;  // two blue-first pixels less their spare bytes

// Vector registers have no 64-bit multiply, only 32 x 32 -> 64 bits, so a lane lives as its two
// halves, each in the low 32 bits of a register's 64-bit element (what lies above them is never
// read), and (x * K) mod 2^64 is made of three such products:
//   low half  = low 32 bits of xLow * KLow
//   high half = (xLow * KLow >> 32) + xHigh * KLow + xLow * KHigh, mod 2^32.
// The low halves never wait on the high ones, so the lanes go at the pace of one product.
struct Halves128 {
    __m128i low, high;
};

Halves128 Split(__m128i lanes)
{
    return {lanes, _mm_srli_epi64(lanes, 32)};
}

__m128i Join(Halves128 lanes)
{
    return _mm_or_si128(_mm_and_si128(lanes.low, _mm_set1_epi64x(kLow32)), _mm_slli_epi64(lanes.high, 32));
}

void Take(Halves128& lanes, __m128i words)
{
    const __m128i factorLow = _mm_set1_epi64x(kLaneFactor & kLow32);
    const __m128i factorHigh = _mm_set1_epi64x(kLaneFactor >> 32);
    const __m128i low = _mm_xor_si128(lanes.low, words);
    const __m128i high = _mm_xor_si128(lanes.high, _mm_srli_epi64(words, 32));
    const __m128i product = _mm_mul_epu32(low, factorLow);
    lanes.high = _mm_add_epi64(_mm_add_epi64(_mm_srli_epi64(product, 32), _mm_mul_epu32(low, factorHigh)),
                               _mm_mul_epu32(high, factorLow));
    lanes.low = product;
}

uint64_t Load64(const uint8_t* at)
{
    uint64_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Two pixels as a word, the left one low, as 0x00RRGGBB each.
uint64_t BlueFirstWord(uint64_t bytes)
{
    return bytes & kColours;
}
uint64_t RedFirstWord(uint64_t bytes)
{
    return (bytes & 0x0000FF000000FF00u) | (bytes & 0x000000FF000000FFu) << 16 | (bytes >> 16 & 0x000000FF000000FFu);
}
__m128i BlueFirstWords(__m128i bytes)
{
    return _mm_and_si128(bytes, _mm_set1_epi64x(kColours));
}
__m128i RedFirstWords(__m128i bytes)
{
    const __m128i green = _mm_and_si128(bytes, _mm_set1_epi64x(0x0000FF000000FF00u));
    const __m128i red = _mm_slli_epi64(_mm_and_si128(bytes, _mm_set1_epi64x(0x000000FF000000FFu)), 16);
    const __m128i blue = _mm_and_si128(_mm_srli_epi64(bytes, 16), _mm_set1_epi64x(0x000000FF000000FFu));
    return _mm_or_si128(_mm_or_si128(green, red), blue);
}

// SSE2: lanes 0 to 3 in two vector registers, lanes 4 to 7 in scalar ones. The processor
// multiplies in both at once; eight lanes in vector registers alone are slower than the scalar
// code, with four products to each of their registers' one.
template <uint64_t (*Word)(uint64_t), __m128i (*Words)(__m128i)>
void TakeRowsSse2(ChecksumLanes& lanes, const uint8_t* first, ptrdiff_t stride, int32_t rows, int32_t rounds,
                  ChecksumLanes* rowStarts)
{
    Halves128 h01 = Split(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes.lane)));
    Halves128 h23 = Split(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes.lane + 2)));
    uint64_t h4 = lanes.lane[4], h5 = lanes.lane[5], h6 = lanes.lane[6], h7 = lanes.lane[7];
    const uint64_t wordsPerRow = static_cast<uint64_t>(rounds) * kChecksumLanes;
    for (int32_t y = 0; y < rows; ++y) {
        if (rowStarts != nullptr) {
            ChecksumLanes& start = rowStarts[y];
            _mm_storeu_si128(reinterpret_cast<__m128i*>(start.lane), Join(h01));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(start.lane + 2), Join(h23));
            start.lane[4] = h4, start.lane[5] = h5, start.lane[6] = h6, start.lane[7] = h7;
            start.words = lanes.words + static_cast<uint64_t>(y) * wordsPerRow;
        }
        const uint8_t* at = first + y * stride;
        for (int32_t round = 0; round < rounds; ++round, at += 64) {
            Take(h01, Words(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))));
            Take(h23, Words(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16))));
            h4 = (h4 ^ Word(Load64(at + 32))) * kLaneFactor;
            h5 = (h5 ^ Word(Load64(at + 40))) * kLaneFactor;
            h6 = (h6 ^ Word(Load64(at + 48))) * kLaneFactor;
            h7 = (h7 ^ Word(Load64(at + 56))) * kLaneFactor;
        }
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes.lane), Join(h01));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes.lane + 2), Join(h23));
    lanes.lane[4] = h4, lanes.lane[5] = h5, lanes.lane[6] = h6, lanes.lane[7] = h7;
    lanes.words += static_cast<uint64_t>(std::max(rows, 0)) * wordsPerRow;
}

// AVX2: the eight lanes in two registers of four, the halves as in SSE2.
#define LODESTACK_AVX2 __attribute__((target("avx2")))

struct Halves256 {
    __m256i low, high;
};

LODESTACK_AVX2 Halves256 Split(__m256i lanes)
{
    return {lanes, _mm256_srli_epi64(lanes, 32)};
}

LODESTACK_AVX2 __m256i Join(Halves256 lanes)
{
    return _mm256_or_si256(_mm256_and_si256(lanes.low, _mm256_set1_epi64x(kLow32)),
                           _mm256_slli_epi64(lanes.high, 32));
}

LODESTACK_AVX2 void Take(Halves256& lanes, __m256i words)
{
    const __m256i factorLow = _mm256_set1_epi64x(kLaneFactor & kLow32);
    const __m256i factorHigh = _mm256_set1_epi64x(kLaneFactor >> 32);
    const __m256i low = _mm256_xor_si256(lanes.low, words);
    const __m256i high = _mm256_xor_si256(lanes.high, _mm256_srli_epi64(words, 32));
    const __m256i product = _mm256_mul_epu32(low, factorLow);
    lanes.high = _mm256_add_epi64(
        _mm256_add_epi64(_mm256_srli_epi64(product, 32), _mm256_mul_epu32(low, factorHigh)),
        _mm256_mul_epu32(high, factorLow));
    lanes.low = product;
}

LODESTACK_AVX2 __m256i BlueFirstWords(__m256i bytes)
{
    return _mm256_and_si256(bytes, _mm256_set1_epi64x(kColours));
}
// Each pixel's red, green and blue bytes to blue, green, red, its alpha byte to zero.
LODESTACK_AVX2 __m256i RedFirstWords(__m256i bytes)
{
    const __m256i order = _mm256_setr_epi8(2, 1, 0, -1, 6, 5, 4, -1, 10, 9, 8, -1, 14, 13, 12, -1,  //
                                           2, 1, 0, -1, 6, 5, 4, -1, 10, 9, 8, -1, 14, 13, 12, -1);
    return _mm256_shuffle_epi8(bytes, order);
}

template <__m256i (*Words)(__m256i)>
LODESTACK_AVX2 void TakeRowsAvx2(ChecksumLanes& lanes, const uint8_t* first, ptrdiff_t stride, int32_t rows,
                                 int32_t rounds, ChecksumLanes* rowStarts)
{
    Halves256 h0123 = Split(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes.lane)));
    Halves256 h4567 = Split(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes.lane + 4)));
    const uint64_t wordsPerRow = static_cast<uint64_t>(rounds) * kChecksumLanes;
    for (int32_t y = 0; y < rows; ++y) {
        if (rowStarts != nullptr) {
            ChecksumLanes& start = rowStarts[y];
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(start.lane), Join(h0123));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(start.lane + 4), Join(h4567));
            start.words = lanes.words + static_cast<uint64_t>(y) * wordsPerRow;
        }
        const uint8_t* at = first + y * stride;
        for (int32_t round = 0; round < rounds; ++round, at += 64) {
            Take(h0123, Words(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at))));
            Take(h4567, Words(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32))));
        }
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes.lane), Join(h0123));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes.lane + 4), Join(h4567));
    lanes.words += static_cast<uint64_t>(std::max(rows, 0)) * wordsPerRow;
}

}  // namespace

TakeWholeRows VectorRows(ChecksumCode code, bool redFirst)
{
    switch (code) {
    case ChecksumCode::kScalar: return nullptr;
    case ChecksumCode::kSse2:
        return redFirst ? TakeRowsSse2<RedFirstWord, RedFirstWords> : TakeRowsSse2<BlueFirstWord, BlueFirstWords>;
    case ChecksumCode::kAvx2:
        if (!__builtin_cpu_supports("avx2"))
            return nullptr;
        return redFirst ? TakeRowsAvx2<RedFirstWords> : TakeRowsAvx2<BlueFirstWords>;
    }
    return nullptr;
}
