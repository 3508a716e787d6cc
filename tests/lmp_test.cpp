// LMP printer: a config, a hello and a channel status message built to
// RFC 4204 and checked against another decoder; bad object lengths,
// unknown classes and a truncation sweep.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The LMP message is an 8-byte header and four 8-byte objects, 40 bytes in all. An object opens
// with C-Type, class and a 16-bit length; in the last one, 0x81 is the negotiable bit on top of
// C-Type 1, and 0096 01f4 gives the intervals 150 and 500.
const bytes config = from_hex(
    "02000000000202000000000108004500004400010000401166a60a0000010a00000202bd02bd003044ca100000010028000001010008"
    "000000010105000800000064010200080a00000181060008009601f4");
const bytes hello = from_hex(
    "02000000000202000000000108004500003000010000401166ba0a0000010a00000202bd02bd001cd50110000004001400000107000c"
    "0000000700000006");
// The last object holds two pairs of address and status word: 80000001 prints as active with
// status 1, 00000003 as inactive with status 3.
const bytes channel_status = from_hex(
    "02000000000202000000000108004500004800010000401166a20a0000010a00000202bd02bd0034302310000211002c000001030008"
    "0a0100010105000800000065010d00140a010101800000010a01010200000003");

// Ethernet, IPv4 without options, and UDP: LMP starts at byte 42 in all three frames.
constexpr size_t lmp_at = 14 + 20 + 8;

// Patches a copy, so the shared frames stay intact for other rows. Neither the size nor any
// checksum is adjusted.
bytes with(bytes b, size_t at, std::initializer_list<uint8_t> v)
{
    for (uint8_t x : v)
        b[at++] = x;
    return b;
}

// If the marker is absent, the whole output comes back behind a tag, so the failed comparison
// shows what was printed instead.
std::string lmp_text(const bytes &frame, const char *options, unsigned caplen = ~0u)
{
    std::string text = print_packet(DLT_EN10MB, frame, options, caplen);
    size_t at = text.find("LMPv");
    return at == std::string::npos ? "<no LMP> " + text : text.substr(at);
}

struct row {
    const char *name;
    bytes frame;
    const char *options;
    std::string expected;
};

TEST(Lmp, Messages)
{
    const std::string config_objects = "\n\t  CCID (1), C-Type 1, length 8: 1"
                                       "\n\t  Message ID (5), C-Type 1, length 8: 100"
                                       "\n\t  Node ID (2), C-Type 1, length 8: 10.0.0.1";
    // Object lengths include their 4-byte header. Cutting the Hello object from 12 to 8 leaves
    // 00000006 to be read as class 0, length 6, with only 4 bytes left. Length 16 overruns the
    // 20-byte message at once, so nothing follows it.
    const std::vector<row> rows = {
        {"config", config, "-n", "LMPv1, Config, length 40"},
        {"config -v", config, "-n -v",
         "LMPv1, Config, length 40\n\tFlags [none]" + config_objects +
             "\n\t  Config (6), C-Type 1, negotiable, length 8: hello interval 150ms, dead interval 500ms"},
        {"hello -v", hello, "-n -v",
         "LMPv1, Hello, length 20\n\tFlags [none]\n\t  Hello (7), C-Type 1, length 12: tx seq 7, rx seq 6"},
        {"channel status -v", channel_status, "-n -v",
         "LMPv1, Channel Status, length 44\n\tFlags [LMP Restart]"
         "\n\t  Link ID (3), C-Type 1, length 8: 10.1.0.1"
         "\n\t  Message ID (5), C-Type 1, length 8: 101"
         "\n\t  Channel Status (13), C-Type 1, length 20"
         "\n\t    Interface 10.1.1.1: Signal Okay (1), active, receive"
         "\n\t    Interface 10.1.1.2: Signal Fail (3), inactive, receive"},
        {"unknown class at -vv", with(config, lmp_at + 32 + 1, {0x63}), "-n -vv",
         "LMPv1, Config, length 40\n\tFlags [none]" + config_objects +
             "\n\t  Unknown (99), C-Type 1, negotiable, length 8\n\t    0x0000:  0096 01f4"},
        {"object too short for its value", with(hello, lmp_at + 8 + 3, {0x08}), "-n -v",
         "LMPv1, Hello, length 20\n\tFlags [none]\n\t  Hello (7), C-Type 1, length 8 [bad length 8]"
         "\n\t  Unknown (0), C-Type 0, length 6 [bad length 6]"},
        {"object past the message", with(hello, lmp_at + 8 + 3, {0x10}), "-n -v",
         "LMPv1, Hello, length 20\n\tFlags [none]\n\t  Hello (7), C-Type 1, length 16 [bad length 16]"},
        {"message length past the datagram", with(hello, lmp_at + 5, {0x40}), "-n -v",
         "LMPv1, Hello, length 64\n\tFlags [none] [bad length 64]"},
    };
    for (const row &r : rows)
        EXPECT_EQ(lmp_text(r.frame, r.options), r.expected) << r.name;
}

TEST(Lmp, CheckedSweepChannelStatus)
{
    CHECKED_SWEEP();
    std::vector<std::string> cuts = print_every_cut(DLT_EN10MB, channel_status, "-n -vv", unsigned(lmp_at));
    // The last entry needs no mark. Writing i + 1 on the left keeps an empty list from wrapping
    // the unsigned size.
    for (size_t i = 0; i + 1 < cuts.size(); ++i)
        EXPECT_TRUE(has_truncation_mark(cuts[i])) << "cut " << i << ": " << cuts[i];
}

} // namespace
