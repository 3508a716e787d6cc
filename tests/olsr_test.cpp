// OLSR printer: a HELLO with two link message blocks and a packet with a
// TC, a MID and an HNA message, built to RFC 3626 and checked against
// another decoder; bad sizes and a truncation sweep.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// OLSR length 40 is 4 bytes of packet header and a 36-byte message: 12 of message header, 4 of
// HELLO fields, then link blocks of 12 and 8.
const bytes hello = from_hex(
    "ffffffffffff020000000001080045000044000100000111afa80a000001ffffffff02ba02ba0030af1500280010018600240a000001"
    "01000101000005030600000c0a0000020a0000030a0000080a000004");
const bytes tc_mid_hna = from_hex(
    "ffffffffffff02000000000108004500005c000100000111af900a000001ffffffff02ba02ba0048e6de0040001102e800180a000001"
    "ff000102000500000a0000020a00000403e800100a000001ff0001030a01000104e800140a000001ff000104c0a80100ffffff00");

// Offset of the OLSR packet header behind Ethernet, IPv4 and UDP.
constexpr size_t olsr_at = 14 + 20 + 8;

// Overwrites bytes in a copy, so the shared constants stay as they are. It does not grow the frame
// or check the range: at plus the number of values must not go past the end.
bytes with(bytes b, size_t at, std::initializer_list<uint8_t> v)
{
    for (uint8_t x : v)
        b[at++] = x;
    return b;
}

// Here caplen counts from the start of the frame, not from the OLSR header.
std::string olsr_text(const bytes &frame, const char *options, unsigned caplen = ~0u)
{
    std::string text = print_packet(DLT_EN10MB, frame, options, caplen);
    size_t at = text.find("OLSRv");
    return at == std::string::npos ? "<no OLSR> " + text : text.substr(at);
}

struct row {
    const char *name;
    bytes frame;
    const char *options;
    std::string expected;
};

TEST(Olsr, Messages)
{
    // Times are one byte, high four bits a and low four b, meaning (1 + a/16) * 2^b / 16 seconds:
    // vtime 0x86 is 1.5 * 64 / 16 = 6, and the hello interval 0x05 is 32 / 16 = 2.
    const std::string hello_message = "\n\t  Hello (1), originator 10.0.0.1, ttl 1, hops 0, seq 0x0101, size 36, "
                                      "vtime 6.000s\n\t    hello interval 2.000s, willingness 3";
    // The last three rows enlarge one length field and expect the printing to stop there. The link
    // size sits at 4 + 16 + 2: packet header, message header with HELLO fields, then the block's
    // code and reserved bytes. A size of 96 in the TC does not fit the 60 bytes left for messages,
    // so MID and HNA are not listed either.
    const std::vector<row> rows = {
        {"hello", hello, "-n", "OLSRv4, seq 0x0010, Hello, length 40"},
        {"tc, mid and hna", tc_mid_hna, "-n", "OLSRv4, seq 0x0011, TC, MID, HNA, length 64"},
        {"hello -v", hello, "-n -v",
         "OLSRv4, seq 0x0010, Hello, length 40" + hello_message +
             "\n\t    link Symmetric, neighbor Symmetric neighbor, size 12: 10.0.0.2, 10.0.0.3"
             "\n\t    link Symmetric, neighbor MPR neighbor, size 8: 10.0.0.4"},
        {"tc, mid and hna -v", tc_mid_hna, "-n -v",
         "OLSRv4, seq 0x0011, TC, MID, HNA, length 64"
         "\n\t  TC (2), originator 10.0.0.1, ttl 255, hops 0, seq 0x0102, size 24, vtime 30.000s"
         "\n\t    advertised neighbor seq 5, neighbors: 10.0.0.2, 10.0.0.4"
         "\n\t  MID (3), originator 10.0.0.1, ttl 255, hops 0, seq 0x0103, size 16, vtime 30.000s"
         "\n\t    interfaces: 10.1.0.1"
         "\n\t  HNA (4), originator 10.0.0.1, ttl 255, hops 0, seq 0x0104, size 20, vtime 30.000s"
         "\n\t    192.168.1.0/255.255.255.0"},
        {"link block past its message", with(hello, olsr_at + 4 + 16 + 2, {0x00, 0x40}), "-n -v",
         "OLSRv4, seq 0x0010, Hello, length 40" + hello_message +
             "\n\t    link Symmetric, neighbor Symmetric neighbor, size 64 [bad length 64]"},
        {"message past the packet", with(tc_mid_hna, olsr_at + 4 + 2, {0x00, 0x60}), "-n -v",
         "OLSRv4, seq 0x0011, TC, length 64"
         "\n\t  TC (2), originator 10.0.0.1, ttl 255, hops 0, seq 0x0102, size 96, vtime 30.000s [bad length 96]"},
        {"packet length past the datagram", with(hello, olsr_at, {0x00, 0x50}), "-n",
         "OLSRv4, seq 0x0010, length 80 [bad length 80]"},
    };
    for (const row &r : rows)
        EXPECT_EQ(olsr_text(r.frame, r.options), r.expected) << r.name;
}

TEST(Olsr, CheckedSweepHello)
{
    CHECKED_SWEEP();
    std::vector<std::string> cuts = print_every_cut(DLT_EN10MB, hello, "-n -vv", unsigned(olsr_at));
    // The last text is left out because it belongs to the full frame, which has no truncation to
    // mark.
    for (size_t i = 0; i + 1 < cuts.size(); ++i)
        EXPECT_TRUE(has_truncation_mark(cuts[i])) << "cut " << i << ": " << cuts[i];
}

} // namespace
