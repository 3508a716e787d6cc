// The Internet checksum (RFC 1071) over several byte ranges, the correction
// a wrong checksum field needed, the OSI (ISO 8473 Fletcher) checksum and
// the CRC-10 of ATM OAM cells (x^10 + x^9 + x^5 + x^4 + x + 1).
//
// The ranges handed to these functions have been bounds-tested by the
// caller; the sums read them directly.
#include "checksum/checksum.h"

#include "dissect/dissect.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Aligned 16-bit loads from byte buffers.
typedef uint16_t __attribute__((may_alias)) word16;

union word_bytes {
    uint8_t c[2];
    uint16_t s;
};

// Adds the high half of sum to its low half, then the end-around carry.
static inline uint32_t fold(uint32_t sum)
{
    sum = (sum >> 16) + (sum & 0xffff);
    if (sum > 65535)
        sum -= 65535;
    return sum;
}

// The ranges are summed as one byte string with aligned word reads only.  A
// range starting at an odd address is summed with the partial sum rotated by
// eight bits, and a word split across two ranges is completed from the held
// byte.
uint16_t internet_checksum(const checksum_vector *ranges, int count)
{
    // One short range of whole 32-bit words at an even address (an IPv4
    // header): the words summed directly.
    if (count == 1 && ranges->len > 0 && ranges->len <= 60 && ranges->len % 4 == 0 &&
        (reinterpret_cast<uintptr_t>(ranges->ptr) & 1) == 0) {
        uint64_t wide = 0;
        for (int32_t i = 0; i < ranges->len; i += 4) {
            uint32_t v;
            memcpy(&v, ranges->ptr + i, 4);
            wide += v;
        }
        wide = (wide >> 32) + (wide & 0xffffffffu);
        wide = (wide >> 16) + (wide & 0xffff);
        return uint16_t(~fold(uint32_t((wide >> 16) + (wide & 0xffff))) & 0xffff);
    }
    uint32_t sum = 0;
    int32_t mlen = 0;
    bool swapped = false;
    word_bytes held;
    held.s = 0;

    for (; count > 0; ++ranges, --count) {
        if (ranges->len == 0)
            continue;
        const uint8_t *b = ranges->ptr;
        if (mlen == -1) {
            // A byte of the previous range is waiting for its second half.
            held.c[1] = b[0];
            sum += held.s;
            ++b;
            mlen = ranges->len - 1;
        } else {
            mlen = ranges->len;
        }
        if ((reinterpret_cast<uintptr_t>(b) & 1) != 0 && mlen > 0) {
            sum = fold(sum) << 8;
            held.c[0] = b[0];
            ++b;
            --mlen;
            swapped = true;
        }
        const word16 *w = reinterpret_cast<const word16 *>(b);
        if (mlen >= 32) {
            // Blocks of 32 bytes as eight 32-bit words: 2^16 is 1 modulo
            // 0xffff, so a 32-bit word adds what its two halves add, and
            // the folded total is the same (and zero only when it is).
            uint64_t wide = 0;
#if defined(__SSE2__)
            // The 32-bit words widened into two 64-bit lanes and added there.
            const __m128i zero = _mm_setzero_si128();
            __m128i lanes = zero;
            while ((mlen -= 32) >= 0) {
                __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i *>(w));
                __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i *>(w + 8));
                lanes = _mm_add_epi64(lanes, _mm_add_epi64(_mm_unpacklo_epi32(first, zero), _mm_unpackhi_epi32(first, zero)));
                lanes = _mm_add_epi64(lanes, _mm_add_epi64(_mm_unpacklo_epi32(second, zero), _mm_unpackhi_epi32(second, zero)));
                w += 16;
            }
            wide = uint64_t(_mm_cvtsi128_si64(lanes)) + uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(lanes, lanes)));
#else
            while ((mlen -= 32) >= 0) {
                uint32_t v[8];
                memcpy(v, w, sizeof v);
                wide += uint64_t(v[0]) + v[1] + v[2] + v[3] + v[4] + v[5] + v[6] + v[7];
                w += 16;
            }
#endif
            mlen += 32;
            wide = (wide >> 32) + (wide & 0xffffffffu);
            wide = (wide >> 16) + (wide & 0xffff);
            sum += uint32_t((wide >> 16) + (wide & 0xffff));
        }
        while ((mlen -= 8) >= 0) {
            sum += w[0]; sum += w[1]; sum += w[2]; sum += w[3];
            w += 4;
        }
        mlen += 8;
        if (mlen == 0 && !swapped)
            continue;
        sum = fold(sum);
        while ((mlen -= 2) >= 0)
            sum += *w++;
        // mlen is now -1 when one byte is left, else -2.
        const uint8_t *last = reinterpret_cast<const uint8_t *>(w);
        if (swapped) {
            sum = fold(sum) << 8;
            swapped = false;
            if (mlen == -1) {
                held.c[1] = last[0];
                sum += held.s;
                mlen = 0;
            } else {
                mlen = -1;
            }
        } else if (mlen == -1) {
            held.c[0] = last[0];
        }
    }
    if (mlen == -1) {
        held.c[1] = 0;
        sum += held.s;
    }
    sum = fold(sum);
    return uint16_t(~sum & 0xffff);
}

uint16_t checksum_should_be(uint16_t field, uint16_t computed)
{
    uint32_t sum = field;
    sum += ntohs(computed);
    sum = (sum & 0xffff) + (sum >> 16);
    sum = (sum & 0xffff) + (sum >> 16);
    return uint16_t(sum);
}

// Returns the value the two checksum bytes at checksum_offset should hold
// (first byte high) so that both Fletcher sums over the data come out 0.
uint16_t osi_checksum(const uint8_t *p, unsigned checksum_offset, unsigned length)
{
    if (length == 0 || int32_t(length) < 0)
        return 0xffff;
    uint32_t c0 = 0, c1 = 0;
    for (unsigned i = 0; i < length; ++i) {
        if (i != checksum_offset && i != checksum_offset + 1)
            c0 += p[i];
        c1 += c0;
    }
    c0 %= 255;
    c1 %= 255;
    uint32_t mul = (length - checksum_offset) * c0;
    int32_t x = int32_t(mul - c0 - c1);
    int32_t y = int32_t(c1 - mul - 1);
    if (y >= 0)
        ++y;
    if (x < 0)
        --x;
    x %= 255;
    y %= 255;
    if (x == 0)
        x = 255;
    if (y == 0)
        y = 255;
    return uint16_t((x & 0xff) << 8 | (y & 0xff));
}

#define CRC10_POLYNOMIAL 0x633

// Byte-at-a-time CRC-10 table: entry i is i << 2 run through eight shifts of
// the polynomial.
constexpr uint16_t crc10_table[256] = {
    0x000, 0x233, 0x255, 0x066, 0x299, 0x0aa, 0x0cc, 0x2ff,
    0x301, 0x132, 0x154, 0x367, 0x198, 0x3ab, 0x3cd, 0x1fe,
    0x031, 0x202, 0x264, 0x057, 0x2a8, 0x09b, 0x0fd, 0x2ce,
    0x330, 0x103, 0x165, 0x356, 0x1a9, 0x39a, 0x3fc, 0x1cf,
    0x062, 0x251, 0x237, 0x004, 0x2fb, 0x0c8, 0x0ae, 0x29d,
    0x363, 0x150, 0x136, 0x305, 0x1fa, 0x3c9, 0x3af, 0x19c,
    0x053, 0x260, 0x206, 0x035, 0x2ca, 0x0f9, 0x09f, 0x2ac,
    0x352, 0x161, 0x107, 0x334, 0x1cb, 0x3f8, 0x39e, 0x1ad,
    0x0c4, 0x2f7, 0x291, 0x0a2, 0x25d, 0x06e, 0x008, 0x23b,
    0x3c5, 0x1f6, 0x190, 0x3a3, 0x15c, 0x36f, 0x309, 0x13a,
    0x0f5, 0x2c6, 0x2a0, 0x093, 0x26c, 0x05f, 0x039, 0x20a,
    0x3f4, 0x1c7, 0x1a1, 0x392, 0x16d, 0x35e, 0x338, 0x10b,
    0x0a6, 0x295, 0x2f3, 0x0c0, 0x23f, 0x00c, 0x06a, 0x259,
    0x3a7, 0x194, 0x1f2, 0x3c1, 0x13e, 0x30d, 0x36b, 0x158,
    0x097, 0x2a4, 0x2c2, 0x0f1, 0x20e, 0x03d, 0x05b, 0x268,
    0x396, 0x1a5, 0x1c3, 0x3f0, 0x10f, 0x33c, 0x35a, 0x169,
    0x188, 0x3bb, 0x3dd, 0x1ee, 0x311, 0x122, 0x144, 0x377,
    0x289, 0x0ba, 0x0dc, 0x2ef, 0x010, 0x223, 0x245, 0x076,
    0x1b9, 0x38a, 0x3ec, 0x1df, 0x320, 0x113, 0x175, 0x346,
    0x2b8, 0x08b, 0x0ed, 0x2de, 0x021, 0x212, 0x274, 0x047,
    0x1ea, 0x3d9, 0x3bf, 0x18c, 0x373, 0x140, 0x126, 0x315,
    0x2eb, 0x0d8, 0x0be, 0x28d, 0x072, 0x241, 0x227, 0x014,
    0x1db, 0x3e8, 0x38e, 0x1bd, 0x342, 0x171, 0x117, 0x324,
    0x2da, 0x0e9, 0x08f, 0x2bc, 0x043, 0x270, 0x216, 0x025,
    0x14c, 0x37f, 0x319, 0x12a, 0x3d5, 0x1e6, 0x180, 0x3b3,
    0x24d, 0x07e, 0x018, 0x22b, 0x0d4, 0x2e7, 0x281, 0x0b2,
    0x17d, 0x34e, 0x328, 0x11b, 0x3e4, 0x1d7, 0x1b1, 0x382,
    0x27c, 0x04f, 0x029, 0x21a, 0x0e5, 0x2d6, 0x2b0, 0x083,
    0x12e, 0x31d, 0x37b, 0x148, 0x3b7, 0x184, 0x1e2, 0x3d1,
    0x22f, 0x01c, 0x07a, 0x249, 0x0b6, 0x285, 0x2e3, 0x0d0,
    0x11f, 0x32c, 0x34a, 0x179, 0x386, 0x1b5, 0x1d3, 0x3e0,
    0x21e, 0x02d, 0x04b, 0x278, 0x087, 0x2b4, 0x2d2, 0x0e1,
};

uint16_t crc10_check(uint16_t accumulator, const uint8_t *p, int length)
{
    for (int i = 0; i < length; ++i)
        accumulator = uint16_t(((accumulator << 8) & 0x3ff) ^ crc10_table[(accumulator >> 2) & 0xff] ^ p[i]);
    return accumulator;
}

// Recomputes the table from the polynomial and stops the program when the
// built-in one differs.
void init_crc10_table()
{
    uint16_t verify_crc10_table[256];
    for (int i = 0; i < 256; ++i) {
        uint16_t accum = uint16_t(i << 2);
        for (int j = 0; j < 8; ++j) {
            accum = uint16_t(accum << 1);
            if ((accum & 0x400) != 0)
                accum ^= CRC10_POLYNOMIAL;
        }
        verify_crc10_table[i] = accum;
    }
    if (memcmp(verify_crc10_table, crc10_table, sizeof(verify_crc10_table)) != 0) {
        fprintf(stderr, "%s: checksum.cpp:%d: init_crc10_table: Assertion `%s' failed.\n", program_name, __LINE__,
                "memcmp(verify_crc10_table, crc10_table, sizeof(verify_crc10_table)) == 0");
        abort();
    }
}
