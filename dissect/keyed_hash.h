// Keyed hashing of packet-derived keys.
//
// Every table that a packet can fill (the TCP connection tables, the name
// caches) places its keys by SipHash-1-3 under a 128-bit secret drawn from
// the kernel (getrandom) once per run.  Whoever builds the packets cannot
// predict where a key lands, so no capture can be crafted to pile its keys
// onto one chain or one probe run; an unkeyed multiplicative hash gives
// that away to anyone who reads it (every word of the key is mixed by a
// bijection, so colliding keys are solved for in one step).
//
// SipHash (Aumasson and Bernstein, 2012) is a pseudo-random function built
// for exactly this use; the 1-3 variant (one compression round per word,
// three finalisation rounds) is the one hash tables use where speed counts.
// The keys here are 4 to 40 bytes, so a hash costs 2 to 6 rounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct hash_secret {
    uint64_t k0;
    uint64_t k1;
};

// How full a table's probe runs are: keys held, the probes that finding
// every key once takes (each key's distance from its home slot or the
// length of the chain before it, plus one), and the longest single look-up.
struct probe_stats {
    size_t keys;
    size_t probes;
    size_t longest;
};

// The run's secret, drawn before main.
extern hash_secret keyed_hash_secret;
// Draws a fresh secret from the kernel; failure is fatal.
hash_secret draw_hash_secret();

namespace keyed_hash_detail {

inline uint64_t rotl(uint64_t x, int b)
{
    return (x << b) | (x >> (64 - b));
}

struct sip_state {
    uint64_t v0, v1, v2, v3;

    [[gnu::always_inline]] void round()
    {
        v0 += v1;
        v1 = rotl(v1, 13);
        v1 ^= v0;
        v0 = rotl(v0, 32);
        v2 += v3;
        v3 = rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = rotl(v1, 17);
        v1 ^= v2;
        v2 = rotl(v2, 32);
    }
};

inline uint64_t load_le64(const uint8_t *p)
{
    uint64_t v;
    memcpy(&v, p, 8);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return v;
}

} // namespace keyed_hash_detail

// SipHash-c-d of n bytes under the secret s (c compression rounds per
// word, d finalisation rounds); siphash<2, 4> is the original SipHash-2-4.
template <int C, int D>
[[gnu::always_inline]] inline uint64_t siphash(const hash_secret &s, const void *data, size_t n)
{
    using namespace keyed_hash_detail;
    const auto *p = static_cast<const uint8_t *>(data);
    sip_state v{s.k0 ^ 0x736f6d6570736575ull, s.k1 ^ 0x646f72616e646f6dull, s.k0 ^ 0x6c7967656e657261ull,
                s.k1 ^ 0x7465646279746573ull};
    size_t whole = n & ~size_t(7);
    for (size_t i = 0; i < whole; i += 8) {
        uint64_t m = load_le64(p + i);
        v.v3 ^= m;
        for (int r = 0; r < C; ++r)
            v.round();
        v.v0 ^= m;
    }
    uint64_t b = uint64_t(n) << 56;
    switch (n & 7) {
    case 7: b |= uint64_t(p[whole + 6]) << 48; [[fallthrough]];
    case 6: b |= uint64_t(p[whole + 5]) << 40; [[fallthrough]];
    case 5: b |= uint64_t(p[whole + 4]) << 32; [[fallthrough]];
    case 4: b |= uint64_t(p[whole + 3]) << 24; [[fallthrough]];
    case 3: b |= uint64_t(p[whole + 2]) << 16; [[fallthrough]];
    case 2: b |= uint64_t(p[whole + 1]) << 8; [[fallthrough]];
    case 1: b |= uint64_t(p[whole]); break;
    default: break;
    }
    v.v3 ^= b;
    for (int r = 0; r < C; ++r)
        v.round();
    v.v0 ^= b;
    v.v2 ^= 0xff;
    for (int r = 0; r < D; ++r)
        v.round();
    return v.v0 ^ v.v1 ^ v.v2 ^ v.v3;
}

// The hash every packet-filled table uses.
inline uint64_t keyed_hash(const void *data, size_t n)
{
    return siphash<1, 3>(keyed_hash_secret, data, n);
}

// A 64-bit key (a MAC address, an IPv4 address, a protocol id) hashed as
// its eight little-endian bytes.
inline uint64_t keyed_hash_u64(uint64_t key)
{
    uint8_t b[8];
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    key = __builtin_bswap64(key);
#endif
    memcpy(b, &key, 8);
    return keyed_hash(b, 8);
}
