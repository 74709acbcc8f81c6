/*
 * Computes a CRC-32C with the processor's SSE4.2 instruction or, where that is absent, with a
 * table built at compile time. Crc32c asks the processor once and keeps the answer for later
 * calls. Both routines take and return the running value in inverted form, so they are
 * interchangeable.
 */
#include "platform/Crc32c.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <nmmintrin.h>
#define RENUMBRA_CRC32C_SSE42 1
#endif

namespace platform {

namespace {

    constexpr uint32_t Polynomial = 0x82F63B78u; // reflected Castagnoli

    constexpr std::array<uint32_t, 256> MakeTable()
    {
        std::array<uint32_t, 256> table {};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            // Index 128 shifts down to 1 in seven steps, and the eighth applies the polynomial, so
            // Table[128] is 0x82F63B78.
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? (c >> 1) ^ Polynomial : c >> 1;
            table[i] = c;
        }
        return table;
    }

    constexpr std::array<uint32_t, 256> Table = MakeTable();

    uint32_t BytewiseCrc(const unsigned char* p, size_t n, uint32_t c)
    {
        for (size_t i = 0; i < n; ++i)
            c = Table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
        return c;
    }

#ifdef RENUMBRA_CRC32C_SSE42
    bool HasSse42()
    {
        unsigned a = 0, b = 0, c = 0, d = 0;
        return __get_cpuid(1, &a, &b, &c, &d) && (c & bit_SSE4_2);
    }

    __attribute__((target("sse4.2"))) uint32_t InstructionCrc(const unsigned char* p, size_t n, uint32_t c)
    {
#ifdef __x86_64__
        uint64_t wide = c;
        for (; n >= 8; n -= 8, p += 8) {
            uint64_t word;
            // The input may start at any address, so each word is copied out instead of being read
            // through a cast pointer.
            std::memcpy(&word, p, 8);
            wide = _mm_crc32_u64(wide, word);
        }
        c = static_cast<uint32_t>(wide);
#endif
        for (; n >= 4; n -= 4, p += 4) {
            uint32_t word;
            std::memcpy(&word, p, 4);
            c = _mm_crc32_u32(c, word);
        }
        for (; n > 0; --n, ++p)
            c = _mm_crc32_u8(c, *p);
        return c;
    }
#endif

} // namespace

uint32_t Crc32c(std::string_view bytes, uint32_t crc)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    // Undoes the inversion of the previous result, which is what lets calls be chained; empty
    // input gives `crc` back.
    uint32_t c = ~crc;
#ifdef RENUMBRA_CRC32C_SSE42
    static const bool instruction = HasSse42();
    if (instruction)
        return ~InstructionCrc(p, bytes.size(), c);
#endif
    return ~BytewiseCrc(p, bytes.size(), c);
}

} // namespace platform
