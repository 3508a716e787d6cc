// Tables that packets fill, against keys chosen to collide: the keyed hash,
// and keys built to share one probe run or chain under an unkeyed hash
// (the simple multiplicative mixes such tables are often given) land as
// random keys do.  Probe counts, not times, so that a loaded machine
// cannot fail the test.
#include "tests/builders.h"

#include "dissect/keyed_hash.h"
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

} // namespace
