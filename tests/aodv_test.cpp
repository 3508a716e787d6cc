// AODV printer: route request, reply, error and acknowledgement over IPv4
// and a route request over IPv6, built to RFC 3561 and checked against
// another decoder; extensions, lengths that end a message early and a
// truncation sweep.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The length fields agree with the bytes: IP length 0x34 is 52, UDP length 0x20 is 32, which
// leaves 24 bytes of message. Its flags byte 0x28 is 0x20 for G plus 0x08 for U, shown under -v
// only.
const bytes rreq = from_hex(
    "020000000002020000000001080045000034000100000111afb80a000001ffffffff028e028e0020db5301280000000000070a000009"
    "000000000a00000100000005");
const bytes rrep = from_hex(
    "02000000000202000000000108004500003000010000401166ba0a0000020a000001028e028e001cc487024000020a0000090000000c"
    "0a00000100000bb8");
// The fourth message byte is the destination count, 2, and each destination takes 8 bytes
// (address, then sequence number): 4 + 2 * 8 = 20.
const bytes rerr = from_hex(
    "02000000000202000000000108004500003000010000401170bb0a000002ffffffff028e028e001cd974030000020a0000090000000d"
    "0a00000800000004");
const bytes rrep_ack = from_hex(
    "02000000000202000000000108004500001e00010000401166cc0a0000010a000002028e028e000ae2bb0400");
const bytes rreq6 = from_hex(
    "02000000000202000000000186dd600000000038114020010db8000000000000000000000001ff02000000000000000000000000000102"
    "8e028e00387111010800010000000820010db80000000000000000000000090000000020010db800000000000000000000000100000006");

std::string aodv_text(const bytes &frame, const char *options, unsigned caplen = ~0u)
{
    // Link, IP and UDP text is cut off so the expected strings hold the AODV part alone. "AODV6"
    // is found by the same search. If the name is absent, the whole output is kept behind a
    // marker, so a failure shows what was printed.
    std::string text = print_packet(DLT_EN10MB, frame, options, caplen);
    size_t at = text.find("AODV");
    return at == std::string::npos ? "<no AODV> " + text : text.substr(at);
}

// The frame with bytes added to the UDP payload (IP and UDP lengths
// follow; the UDP checksum is left as it was).
bytes extended(bytes b, std::initializer_list<uint8_t> more)
{
    for (uint8_t x : more)
        b.push_back(x);
    // Offsets assume Ethernet plus a 20-byte IPv4 header, so an IPv6 frame must not be passed.
    // Four bytes added to rreq make 70 in all: IP length 56, UDP length 36, message 28.
    unsigned ip_length = unsigned(b.size() - 14);
    b[16] = uint8_t(ip_length >> 8);
    b[17] = uint8_t(ip_length);
    unsigned udp_length = ip_length - 20;
    b[38] = uint8_t(udp_length >> 8);
    b[39] = uint8_t(udp_length);
    // Both checksums are zeroed because the lengths and payload they covered have changed. In UDP
    // over IPv4 a zero checksum means none was computed.
    b[40] = b[41] = 0;
    b[24] = b[25] = 0;
    return b;
}

struct row {
    const char *name;
    bytes frame;
    const char *options;
    std::string expected;
};

TEST(Aodv, Messages)
{
    // Stops before the length, since the extension cases lengthen the same request from 24 to 28
    // bytes.
    const std::string request = "AODV, Route Request, id 7, dst 10.0.0.9 seq 0, orig 10.0.0.1 seq 5, hops 0";
    const std::vector<row> rows = {
        {"route request", rreq, "-n", request + ", length 24"},
        {"route request -v", rreq, "-n -v", request + ", length 24\n\tFlags [G, U]"},
        {"route reply -v", rrep, "-n -v",
         "AODV, Route Reply, dst 10.0.0.9 seq 12, orig 10.0.0.1, lifetime 3000ms, hops 2, length 20"
         "\n\tFlags [A], prefix size 0"},
        {"route error", rerr, "-n", "AODV, Route Error, 2 unreachable, length 20"},
        {"route error -v", rerr, "-n -v",
         "AODV, Route Error, 2 unreachable, length 20\n\tFlags [none]\n\t  10.0.0.9 seq 13\n\t  10.0.0.8 seq 4"},
        {"acknowledgement", rrep_ack, "-n -v", "AODV, Route Reply Acknowledgement, length 2"},
        {"IPv6 route request -v", rreq6, "-n -v",
         "AODV6, Route Request, id 8, dst 2001:db8::9 seq 0, orig 2001:db8::1 seq 6, hops 1, length 48"
         "\n\tFlags [U]"},
        {"extension at -vv", extended(rreq, {0x03, 0x02, 0xab, 0xcd}), "-n -vv",
         request + ", length 28\n\tFlags [G, U]\n\t  Extension (3), length 2\n\t    0x0000:  abcd"},
        {"extension past the message", extended(rreq, {0x03, 0x04, 0xab, 0xcd}), "-n -v",
         request + ", length 28\n\tFlags [G, U]\n\t  Extension (3), length 4 [bad length 4]"},
    };
    for (const row &r : rows)
        EXPECT_EQ(aodv_text(r.frame, r.options), r.expected) << r.name;
    // A destination count past the message.
    bytes more = rerr;
    // Only the count changes. Three destinations need 4 + 3 * 8 = 28 bytes but the message has 20,
    // so two are printed and then the bad length.
    more[14 + 20 + 8 + 3] = 3;
    EXPECT_EQ(aodv_text(more, "-n -v"), "AODV, Route Error, 3 unreachable, length 20\n\tFlags [none]"
                                       "\n\t  10.0.0.9 seq 13\n\t  10.0.0.8 seq 4 [bad length 20]");
}

TEST(Aodv, CheckedSweepRouteRequest6)
{
    CHECKED_SWEEP();
    // Cuts start where the AODV message begins, behind Ethernet, IPv6 and UDP, so the cut index is
    // also the number of message bytes captured.
    std::vector<std::string> cuts = print_every_cut(DLT_EN10MB, rreq6, "-n -vv", unsigned(14 + 40 + 8));
    // The last entry is the uncut frame and must not be expected to carry a mark.
    for (size_t i = 0; i + 1 < cuts.size(); ++i)
        EXPECT_TRUE(has_truncation_mark(cuts[i])) << "cut " << i << ": " << cuts[i];
}

} // namespace
