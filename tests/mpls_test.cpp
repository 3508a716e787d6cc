// MPLS printer: label stack entries, reserved label names, the choice of
// the payload's printer and truncation inside the stack.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const unsigned all = ~0u;

bytes entry(unsigned label, unsigned exp, bool bottom, unsigned ttl)
{
    bytes b;
    put32(b, uint32_t(label) << 12 | exp << 9 | (bottom ? 0x100u : 0u) | ttl);
    return b;
}

bytes cat(std::initializer_list<bytes> parts)
{
    bytes b;
    for (const bytes &p : parts)
        put_bytes(b, p);
    return b;
}

// A UDP datagram from 10.0.0.1.1000 to 10.0.0.2.2000 with 4 payload bytes.
bytes inner_ipv4()
{
    bytes u = udp(1000, 2000, {1, 2, 3, 4});
    bytes ip = ipv4(17, {10, 0, 0, 1}, {10, 0, 0, 2}, unsigned(u.size()));
    set16(u, 6, pseudo_checksum(ip, u, 17));
    put_bytes(ip, u);
    return ip;
}

bytes inner_ipv6()
{
    bytes src(16, 0), dst(16, 0);
    src[0] = dst[0] = 0x20;
    src[15] = 1;
    dst[15] = 2;
    bytes u = udp(1000, 2000, {1, 2, 3, 4});
    bytes ip = ipv6(17, src, dst, unsigned(u.size()));
    set16(u, 6, pseudo_checksum(ip, u, 17));
    put_bytes(ip, u);
    return ip;
}

// The text of the frame of the given ethertype carrying payload (no -e:
// the Ethernet printer adds nothing of its own).
std::string show(unsigned ethertype, const bytes &payload, const char *options, unsigned caplen = all)
{
    bytes f = ether(ethertype);
    put_bytes(f, payload);
    return print_packet(DLT_EN10MB, f, options, caplen == all ? all : 14 + caplen);
}

std::string mpls(const bytes &stack_and_payload, const char *options, unsigned caplen = all)
{
    return show(0x8847, stack_and_payload, options, caplen);
}

} // namespace

TEST(Mpls, SingleEntryToIpv4)
{
    const std::string ip = show(0x0800, inner_ipv4(), "-n");
    EXPECT_EQ(mpls(cat({entry(16, 0, true, 64), inner_ipv4()}), "-n"), "MPLS (label 16, exp 0, [S], ttl 64) " + ip);
    // Multicast MPLS is printed the same way.
    EXPECT_EQ(show(0x8848, cat({entry(16, 0, true, 64), inner_ipv4()}), "-n"),
              "MPLS (label 16, exp 0, [S], ttl 64) " + ip);
}

TEST(Mpls, StackLayoutByVerbosity)
{
    bytes packet = cat({entry(100, 5, false, 255), entry(3, 0, true, 64), inner_ipv4()});
    EXPECT_EQ(mpls(packet, "-n"),
              "MPLS (label 100, exp 5, ttl 255) (label 3, exp 0, [S], ttl 64) " + show(0x0800, inner_ipv4(), "-n"));
    EXPECT_EQ(mpls(packet, "-v -n"), "MPLS (label 100, exp 5, ttl 255)\n\t(label 3 (implicit NULL), exp 0, [S], ttl 64)\n\t" +
                                         show(0x0800, inner_ipv4(), "-v -n"));
}

TEST(Mpls, ReservedLabelNames)
{
    struct row {
        unsigned label;
        const char *text;
    };
    const row rows[] = {
        {0, "(label 0 (IPv4 explicit NULL)"},
        {1, "(label 1 (router alert)"},
        {2, "(label 2 (IPv6 explicit NULL)"},
        {3, "(label 3 (implicit NULL)"},
        {4, "(label 4 (rsvd)"},
        {15, "(label 15 (rsvd)"},
        {16, "(label 16,"},
    };
    for (const row &r : rows) {
        std::string text = mpls(cat({entry(r.label, 0, false, 1), entry(0, 0, true, 1)}), "-v -n", 8);
        EXPECT_EQ(text.substr(0, 5 + strlen(r.text)), std::string("MPLS ") + r.text) << r.label;
    }
    // Without -v no names.
    EXPECT_EQ(mpls(cat({entry(1, 0, false, 1), entry(0, 0, true, 1)}), "-n", 8).substr(0, 20), "MPLS (label 1, exp 0");
}

TEST(Mpls, PayloadChoice)
{
    const std::string v4 = show(0x0800, inner_ipv4(), "-n");
    const std::string v6 = show(0x86dd, inner_ipv6(), "-n");
    // The explicit-null labels decide whatever the first byte is.
    EXPECT_EQ(mpls(cat({entry(0, 0, true, 1), inner_ipv4()}), "-n"), "MPLS (label 0, exp 0, [S], ttl 1) " + v4);
    EXPECT_EQ(mpls(cat({entry(2, 0, true, 1), inner_ipv6()}), "-n"), "MPLS (label 2, exp 0, [S], ttl 1) " + v6);
    EXPECT_EQ(mpls(cat({entry(2, 0, true, 1), inner_ipv4()}), "-n"),
              "MPLS (label 2, exp 0, [S], ttl 1) " + show(0x86dd, inner_ipv4(), "-n"));
    // Other labels: the payload's first byte.
    EXPECT_EQ(mpls(cat({entry(100, 0, true, 1), inner_ipv6()}), "-n"), "MPLS (label 100, exp 0, [S], ttl 1) " + v6);
    EXPECT_EQ(mpls(cat({entry(100, 0, true, 1), inner_ipv4()}), "-n"), "MPLS (label 100, exp 0, [S], ttl 1) " + v4);
    bytes isis = {0x83, 0x1b, 0x01, 0x00, 0x10, 0x01, 0x00, 0x00};
    EXPECT_EQ(mpls(cat({entry(100, 0, true, 1), isis}), "-n"),
              "MPLS (label 100, exp 0, [S], ttl 1) IS-IS, L2 LAN IIH [bad length 8]");
    // Anything else is dumped, unless -q.
    bytes other = {0x00, 0x01, 0x02, 0x03};
    EXPECT_EQ(mpls(cat({entry(100, 0, true, 1), other}), "-n"),
              "MPLS (label 100, exp 0, [S], ttl 1)\n\t0x0000:  0001 0203                                ....");
    EXPECT_EQ(mpls(cat({entry(100, 0, true, 1), other}), "-q -n"), "MPLS (label 100, exp 0, [S], ttl 1)");
}

TEST(Mpls, Truncation)
{
    bytes packet = cat({entry(100, 5, false, 255), entry(200, 0, true, 64), inner_ipv4()});
    EXPECT_EQ(mpls(packet, "-n", 3), "MPLS[|MPLS]");
    EXPECT_EQ(mpls(packet, "-n", 6), "MPLS (label 100, exp 5, ttl 255)[|MPLS]");
    // The bottom label leaves the choice to a first payload byte not captured.
    EXPECT_EQ(mpls(packet, "-n", 8), "MPLS (label 100, exp 5, ttl 255) (label 200, exp 0, [S], ttl 64)[|MPLS]");
    // A stack with nothing under it has nothing more to print.
    EXPECT_EQ(mpls(entry(200, 0, true, 64), "-n"), "MPLS (label 200, exp 0, [S], ttl 64)");
    // A stack whose bottom entry never comes runs into the end of the capture.
    EXPECT_EQ(mpls(cat({entry(1, 0, false, 1), entry(2, 0, false, 1)}), "-n"),
              "MPLS (label 1, exp 0, ttl 1) (label 2, exp 0, ttl 1)[|MPLS]");
}

// Every capture length of stacks over each kind of payload: the checked
// build aborts on any read past the captured bytes.
TEST(Mpls, CheckedSweepEveryCaptureLength)
{
    CHECKED_SWEEP();
    const std::vector<bytes> packets = {
        cat({entry(100, 5, false, 255), entry(3, 0, true, 64), inner_ipv4()}),
        cat({entry(2, 0, true, 1), inner_ipv6()}),
        cat({entry(100, 0, true, 1), bytes{0x83, 0x1b, 0x01, 0x00, 0x10, 0x01, 0x00, 0x00}}),
        cat({entry(100, 0, true, 1), bytes{0x00, 0x01, 0x02, 0x03}}),
    };
    for (const bytes &p : packets)
        for (unsigned cut = 0; cut <= p.size(); ++cut)
            for (const char *options : {"-n", "-v -n"})
                EXPECT_FALSE(mpls(p, options, cut).empty());
}
