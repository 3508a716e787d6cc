// Decimal digits written straight into a buffer, two at a time: the
// formatter, the time stamps and the address texts share these.
#pragma once

#include <cstdint>

constexpr char digit_pairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The number of decimal digits of v, without branches: an estimate from
// the bit length, corrected by one comparison.
inline int decimal_digits(uint32_t v)
{
    static constexpr uint32_t powers[] = {0,      10,      100,      1000,      10000,
                                          100000, 1000000, 10000000, 100000000, 1000000000};
    int bits = 32 - __builtin_clz(v | 1);
    int estimate = (bits * 1233) >> 12;
    return estimate + 1 - (v < powers[estimate]);
}

// Writes v in decimal, at least `width` digits (zero-padded), at d, without
// a NUL; returns the end.  The caller provides the room (at most
// max(width, 10) bytes).
// Inlined where it is called: the composers' numbers are on the hot path.
inline __attribute__((always_inline)) char *write_decimal(char *d, uint32_t v, int width)
{
    int n = decimal_digits(v);
    while (width > n) {
        *d++ = '0';
        --width;
    }
    char *p = d + n;
    while (v >= 100) {
        unsigned r = v % 100;
        v /= 100;
        p -= 2;
        p[0] = digit_pairs[2 * r];
        p[1] = digit_pairs[2 * r + 1];
    }
    if (v >= 10) {
        p[-2] = digit_pairs[2 * v];
        p[-1] = digit_pairs[2 * v + 1];
    } else {
        p[-1] = char('0' + v);
    }
    return d + n;
}

// Writes v in lower-case hex, at least `width` digits (zero-padded), at d,
// without a NUL; returns the end.  The caller provides the room (at most
// max(width, 8) bytes).
inline char *write_hex(char *d, uint32_t v, int width)
{
    static constexpr char hex[] = "0123456789abcdef";
    int n = v == 0 ? 1 : (32 - __builtin_clz(v) + 3) / 4;
    while (width > n) {
        *d++ = '0';
        --width;
    }
    char *p = d + n;
    do {
        *--p = hex[v & 0xf];
        v >>= 4;
    } while (v != 0);
    return d + n;
}

// Writes v halves as "%.1f" prints v * 0.5 (the whole part, a point, then
// 0 or 5), at d, without a NUL; returns the end.  At most 12 bytes.
inline char *write_halves(char *d, uint32_t v)
{
    d = write_decimal(d, v >> 1, 0);
    d[0] = '.';
    d[1] = (v & 1) != 0 ? '5' : '0';
    return d + 2;
}
