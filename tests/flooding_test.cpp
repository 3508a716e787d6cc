// Tables that packets fill, against keys chosen to collide: the keyed hash,
// and keys built to share one probe run or chain under an unkeyed hash
// (the simple multiplicative mixes such tables are often given) land as
// random keys do.  Probe counts, not times, so that a loaded machine
// cannot fail the test.
#include "tests/builders.h"

#include "dissect/keyed_hash.h"
#include "names/names.h"
#include "printers/printers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

TEST(KeyedHash, SipHashReferenceVectors)
{
    // The reference key 00 01 .. 0f and messages 00 01 .. (n-1) of the
    // SipHash paper and its reference implementation (SipHash-2-4).
    hash_secret key{0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull};
    uint8_t msg[64];
    for (int i = 0; i < 64; ++i)
        msg[i] = uint8_t(i);
    EXPECT_EQ((siphash<2, 4>(key, msg, 0)), 0x726fdb47dd0e0e31ull);
    EXPECT_EQ((siphash<2, 4>(key, msg, 15)), 0xa129ca6149be45e5ull);
    EXPECT_EQ((siphash<2, 4>(key, msg, 8)), 0x93f5f5799a932462ull);
    // Two runs draw different secrets.
    hash_secret a = draw_hash_secret(), b = draw_hash_secret();
    EXPECT_FALSE(a.k0 == b.k0 && a.k1 == b.k1);
}

// The unkeyed 4-tuple hash: every word goes through a bijection, so for
// any source the destination that reaches a chosen hash is solved for.
uint32_t unkeyed_tuple_hash(uint32_t src, uint32_t dst, uint32_t ports)
{
    uint32_t h = ports * 0x9e3779b1u;
    h = (h ^ src) * 0x85ebca6bu;
    h = (h ^ dst) * 0xc2b2ae35u;
    return h ^ h >> 16;
}

bytes segment(uint32_t src, uint32_t dst, unsigned seq)
{
    uint8_t s[4], d[4];
    memcpy(s, &src, 4);
    memcpy(d, &dst, 4);
    bytes ip = ipv4(6, {s[0], s[1], s[2], s[3]}, {d[0], d[1], d[2], d[3]}, 20);
    bytes seg = tcp(1024, 5001, seq, 1, 0x10, 512);
    bytes b = ether(0x0800);
    put_bytes(b, ip);
    put_bytes(b, seg);
    return b;
}

TEST(Flooding, TcpConnectionsBuiltToCollideProbeAsRandomOnesDo)
{
    constexpr unsigned n = 20000;
    std::mt19937 rng(7);
    const uint32_t ports = 1024u << 16 | 5001u;
    const uint32_t target = 0x12345678u;
    std::vector<bytes> crafted, random;
    for (unsigned i = 0; i < n; ++i) {
        uint32_t src = (i + 1) * 2654435761u;   // distinct sources
        // (h ^ dst) * c2 == target * c2 for every source.
        uint32_t h = (ports * 0x9e3779b1u ^ src) * 0x85ebca6bu;
        uint32_t dst = h ^ target;
        ASSERT_EQ(unkeyed_tuple_hash(src, dst, ports), (target * 0xc2b2ae35u) ^ (target * 0xc2b2ae35u) >> 16);
        crafted.push_back(segment(src, dst, i));
        random.push_back(segment(rng(), i, i));
    }
    print_bulk(DLT_EN10MB, random, "-n");
    probe_stats r = tcp_connection_probes(false);
    print_bulk(DLT_EN10MB, crafted, "-n");
    probe_stats c = tcp_connection_probes(false);
    reset_tcp_state();
    ASSERT_EQ(r.keys, n);
    ASSERT_EQ(c.keys, n);
    // Under the unkeyed hash finding them all would take n * (n + 1) / 2
    // probes (200 million); keyed, about as many as random keys take.
    EXPECT_LT(c.probes, 2 * r.probes + n);
    EXPECT_LT(c.probes, 3 * size_t(n));
    EXPECT_LT(c.longest, 100u);
}

// A resolver that knows no names, so that no look-up leaves the process.
bool no_names(const uint8_t *, int, char *, size_t)
{
    return false;
}

// Looks keys up in the caches as a capture without -n would, against the
// keys' probe runs.  Each case builds n keys that an unkeyed bucket function
// puts into one bucket: the IPv4 multiplicative hash (keys m * 0x9e3779b1^-1
// with the same top 16 bits of m), the IPv6 fold w0 ^ 31 w1 ^ 961 w2 ^
// 29791 w3 (w0 = 31 w1 folds to 0), and the byte-string bucket (i ^ j of
// bytes 2-5, 0 when bytes 2-3 equal bytes 4-5).
TEST(Flooding, NameCachesBuiltToCollideProbeAsRandomOnesDo)
{
    constexpr unsigned n = 30000;
    dissect_context *ctx = harness_context();
    apply_options(ctx, "");
    host_lookup_fn saved = host_lookup;
    host_lookup = no_names;
    uint32_t inverse = 0x9e3779b1u;   // Newton's iteration for the inverse mod 2^32
    for (int i = 0; i < 5; ++i)
        inverse *= 2 - 0x9e3779b1u * inverse;
    ASSERT_EQ(inverse * 0x9e3779b1u, 1u);
    std::mt19937 rng(11);

    struct run {
        name_cache cache;
        const char *what;
        void (*crafted)(dissect_context *, unsigned, uint32_t);
        void (*random)(dissect_context *, std::mt19937 &);
    };
    static uint32_t inv;
    inv = inverse;
    const run runs[] = {
        {name_cache::ipv4, "IPv4",
         [](dissect_context *c, unsigned i, uint32_t) {
             uint32_t key = (0xabcdu << 16 | i) * inv;
             ASSERT_EQ((key * 0x9e3779b1u) >> 16, 0xabcdu);
             uint8_t a[4];
             memcpy(a, &key, 4);
             ipv4_to_name(c, a);
         },
         [](dissect_context *c, std::mt19937 &r) {
             uint8_t a[4];
             uint32_t v = r();
             memcpy(a, &v, 4);
             ipv4_to_name(c, a);
         }},
        {name_cache::ipv6, "IPv6",
         [](dissect_context *c, unsigned i, uint32_t) {
             uint32_t w[4] = {(i + 1) * 31u, i + 1, 0, 0};
             ASSERT_EQ(w[0] ^ w[1] * 31u ^ w[2] * 961u ^ w[3] * 29791u, 0u);
             uint8_t a[16];
             memcpy(a, w, 16);
             ipv6_to_name(c, a);
         },
         [](dissect_context *c, std::mt19937 &r) {
             uint32_t w[4] = {uint32_t(r()), uint32_t(r()), uint32_t(r()), uint32_t(r())};
             uint8_t a[16];
             memcpy(a, w, 16);
             ipv6_to_name(c, a);
         }},
        {name_cache::byte_string, "byte strings",
         [](dissect_context *c, unsigned i, uint32_t) {
             const uint8_t b[6] = {uint8_t(i >> 8), uint8_t(i), uint8_t(i * 7), uint8_t(i >> 3),
                                   uint8_t(i * 7), uint8_t(i >> 3)};
             linkaddr_string(c, b, LINKADDR_IEEE1394, 6);
         },
         [](dissect_context *c, std::mt19937 &r) {
             uint8_t b[6];
             for (uint8_t &x : b)
                 x = uint8_t(r());
             linkaddr_string(c, b, LINKADDR_IEEE1394, 6);
         }},
    };
    for (const run &r : runs) {
        SCOPED_TRACE(r.what);
        reset_name_caches();
        for (unsigned i = 0; i < n; ++i)
            r.random(ctx, rng);
        probe_stats random = name_cache_probes(r.cache);
        reset_name_caches();
        for (unsigned i = 0; i < n; ++i)
            r.crafted(ctx, i, 0);
        probe_stats crafted = name_cache_probes(r.cache);
        EXPECT_GT(crafted.keys, n * 9 / 10);
        // About 1.5 probes a key at most half full; chained in one bucket
        // they would take n / 2 each.
        EXPECT_LT(crafted.probes, 2 * random.probes + crafted.keys);
        EXPECT_LT(crafted.probes, 3 * crafted.keys);
        EXPECT_LT(crafted.longest, 100u);
    }
    reset_name_caches();
    host_lookup = saved;
}

// With -n an address is formatted where it is printed: a capture of a
// million distinct prefixes leaves the caches empty.
TEST(Flooding, NumericAddressesUseNoCache)
{
    dissect_context *ctx = harness_context();
    apply_options(ctx, "-n");
    reset_name_caches();
    for (unsigned i = 0; i < 1000; ++i) {
        uint8_t a4[4] = {10, uint8_t(i >> 8), uint8_t(i), 1};
        uint8_t a6[16] = {0x20, 0x01, 0x0d, 0xb8, uint8_t(i >> 8), uint8_t(i)};
        uint8_t mac[6] = {2, 0, 0, 0, uint8_t(i >> 8), uint8_t(i)};
        ipv4_to_name(ctx, a4);
        ipv6_to_name(ctx, a6);
        mac48_to_name(ctx, mac);
    }
    const uint8_t a[4] = {192, 0, 2, 255};
    EXPECT_STREQ(ipv4_to_name(ctx, a), "192.0.2.255");
    for (name_cache c : {name_cache::ipv4, name_cache::ipv6, name_cache::mac})
        EXPECT_EQ(name_cache_probes(c).keys, 0u);
}

} // namespace
