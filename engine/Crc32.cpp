/*
 * Computes CRC-32 over a buffer by two routes that can be chained. Crc32Update gives the largest
 * multiple of 16 bytes to FoldCrc32 when there are at least 64 bytes and the processor has the
 * instructions; the rest, or everything otherwise, goes to zlib. The running value passes from one
 * to the other, so a caller can continue it over further buffers.
 */
#include "engine/Crc32.h"

#include <algorithm>

#include <zlib.h>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define BOXMOOR_CRC32_CLMUL 1
#endif

namespace boxmoor {
namespace {

std::uint32_t ZlibCrc32(std::uint32_t crc, const unsigned char* bytes, std::size_t count) {
    while (count > 0) {
        // zlib takes the length as uInt, which can be narrower than size_t, so 3 GiB goes through
        // in three calls of 1 GiB.
        const auto piece = static_cast<uInt>(std::min<std::size_t>(count, 1u << 30));
        crc = static_cast<std::uint32_t>(crc32(crc, bytes, piece));
        bytes += piece;
        count -= piece;
    }
    return crc;
}

#ifdef BOXMOOR_CRC32_CLMUL

__attribute__((target("pclmul,sse4.1"))) inline __m128i Load(const unsigned char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// x times the two halves of k, added to next.
__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i x, __m128i k, __m128i next) {
    const __m128i low = _mm_clmulepi64_si128(x, k, 0x00);
    const __m128i high = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

// Folding by carry-less multiplication (Intel's method for the reflected
// polynomial): four 128-bit lanes folded 64 bytes at a time, then reduced to
// 32 bits by Barrett reduction. count is at least 64 and a multiple of 16;
// state is the CRC register before the final inversion.
__attribute__((target("pclmul,sse4.1"))) std::uint32_t
FoldCrc32(std::uint32_t state, const unsigned char* buf, std::size_t count) {
    // k1k2 serves the 64-byte steps and k3k4 the 16-byte steps; the two must not be swapped.
    alignas(16) static const std::uint64_t k1k2[] = {0x0154442bd4, 0x01c6e41596};
    alignas(16) static const std::uint64_t k3k4[] = {0x01751997d0, 0x00ccaa009e};
    alignas(16) static const std::uint64_t k5k0[] = {0x0163cd6124, 0x0000000000};
    alignas(16) static const std::uint64_t poly[] = {0x01db710641, 0x01f7011641};

    // Mixing the register into the first four bytes makes the result continue the earlier CRC.
    __m128i x1 = _mm_xor_si128(Load(buf), _mm_cvtsi32_si128(static_cast<int>(state)));
    __m128i x2 = Load(buf + 16);
    __m128i x3 = Load(buf + 32);
    __m128i x4 = Load(buf + 48);
    buf += 64;
    count -= 64;
    __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(k1k2));
    while (count >= 64) {
        x1 = Fold(x1, k, Load(buf));
        x2 = Fold(x2, k, Load(buf + 16));
        x3 = Fold(x3, k, Load(buf + 32));
        x4 = Fold(x4, k, Load(buf + 48));
        buf += 64;
        count -= 64;
    }
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(k3k4));
    // The lanes join in buffer order, since each fold carries x1 forward by 16 bytes, onto the
    // next lane.
    x1 = Fold(x1, k, x2);
    x1 = Fold(x1, k, x3);
    x1 = Fold(x1, k, x4);
    while (count >= 16) {
        x1 = Fold(x1, k, Load(buf));
        buf += 16;
        count -= 16;
    }

    // 128 bits to 64.
    __m128i x2b = _mm_clmulepi64_si128(x1, k, 0x10);
    // Keeps the low 32 bits of each 64-bit half.
    const __m128i mask = _mm_setr_epi32(~0, 0, ~0, 0);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2b);
    k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(k5k0));
    x2b = _mm_srli_si128(x1, 4);
    x1 = _mm_clmulepi64_si128(_mm_and_si128(x1, mask), k, 0x00);
    x1 = _mm_xor_si128(x1, x2b);

    // Barrett reduction to 32 bits.
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(poly));
    x2b = _mm_clmulepi64_si128(_mm_and_si128(x1, mask), k, 0x10);
    x2b = _mm_clmulepi64_si128(_mm_and_si128(x2b, mask), k, 0x00);
    x1 = _mm_xor_si128(x1, x2b);
    return static_cast<std::uint32_t>(_mm_extract_epi32(x1, 1));
}

bool HasClmul() {
    // Both features are required because the folding functions are compiled for both; the static
    // keeps the answer after the first call.
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return has;
}

#endif

} // namespace

std::uint32_t Crc32Update(std::uint32_t crc, const void* data, std::size_t count) {
    const auto* bytes = static_cast<const unsigned char*>(data);
#ifdef BOXMOOR_CRC32_CLMUL
    if (count >= 64 && HasClmul()) {
        // For 150 bytes, 144 are folded: 64 load the lanes, 64 take one wide step and 16 one
        // narrow step. zlib gets the last 6.
        const std::size_t folded = count & ~std::size_t{15};
        // FoldCrc32 works on the raw register while zlib's interface uses the inverted value,
        // hence the inversion on the way in and out.
        crc = ~FoldCrc32(~crc, bytes, folded);
        bytes += folded;
        count -= folded;
    }
#endif
    return ZlibCrc32(crc, bytes, count);
}

} // namespace boxmoor
