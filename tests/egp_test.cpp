// EGP printer: a neighbor acquisition request and an update with a
// gateway block whose networks are of different classes, built to the
// layout of RFC 904 (with their checksums); a cut update and a truncation
// sweep.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Prints Ethernet frames and compares the output from "EGPv" on with exact text. The damaged
// variants are copies of the two frames here with one byte changed and the checksum left as it
// was. The table covers the summary line and the -v detail, and the sweep then cuts the update
// short and looks for a truncation mark.
const bytes acquire = from_hex(
    "020000000002020000000001080045000022000100004008f6cfc0000201c000020202030001fcfa00640007001e0078");
const bytes update = from_hex(
    "02000000000202000000000108004500002b000100004008f6c6c0000201c0000202020100011be3006400070100c000020001010302"
    "0aac10");

constexpr size_t egp_at = 14 + 20;

std::string egp_text(const bytes &frame, const char *options)
{
    std::string text = print_packet(DLT_EN10MB, frame, options);
    size_t at = text.find("EGPv");
    return at == std::string::npos ? "<no EGP> " + text : text.substr(at);
}

TEST(Egp, Messages)
{
    bytes more_nets = update;
    // Offset 19 is the network count, after the 10-byte header, 6 bytes of counts and source net,
    // the gateway byte, the distance count and the distance.
    more_nets[egp_at + 19] = 3; // three networks in the distance block, two present
    bytes bad_sum = acquire;
    // Flips the low checksum byte, 0xfa to 0xfb, leaving the other fields intact.
    bad_sum[egp_at + 5] ^= 1;
    struct row {
        const char *name;
        bytes frame;
        const char *options;
        std::string expected;
    };
    const std::vector<row> rows = {
        {"acquisition request", acquire, "-n", "EGPv2, AS 100, seq 7, Neighbor Acquisition Request, length 14"},
        {"acquisition request -v", acquire, "-n -v",
         "EGPv2, AS 100, seq 7, Neighbor Acquisition Request, length 14\n\tchecksum 0xfcfa (correct)"
         "\n\thello interval 30s, poll interval 120s"},
        {"bad checksum", bad_sum, "-n -v",
         "EGPv2, AS 100, seq 7, Neighbor Acquisition Request, length 14\n\tchecksum 0xfcfb (incorrect)"
         "\n\thello interval 30s, poll interval 120s"},
        {"update -v", update, "-n -v",
         "EGPv2, AS 100, seq 7, Update, length 23\n\tchecksum 0x1be3 (correct)"
         "\n\tup, source net 192.0.2.0, 1 interior, 0 exterior gateways"
         "\n\t  interior gateway 192.0.2.1, 1 distances"
         "\n\t    distance 3, 2 nets: 10.0.0.0 172.16.0.0"},
        {"network count past the message", more_nets, "-n -v",
         "EGPv2, AS 100, seq 7, Update, length 23\n\tchecksum 0x1be3 (incorrect)"
         "\n\tup, source net 192.0.2.0, 1 interior, 0 exterior gateways"
         "\n\t  interior gateway 192.0.2.1, 1 distances"
         "\n\t    distance 3, 3 nets: 10.0.0.0 172.16.0.0 [bad length 23]"},
    };
    for (const row &r : rows)
        EXPECT_EQ(egp_text(r.frame, r.options), r.expected) << r.name;
}

TEST(Egp, CheckedSweepUpdate)
{
    CHECKED_SWEEP();
    std::vector<std::string> cuts = print_every_cut(DLT_EN10MB, update, "-n -vv", unsigned(egp_at));
    // The last entry is skipped because the complete message carries no mark.
    for (size_t i = 0; i + 1 < cuts.size(); ++i)
        EXPECT_TRUE(has_truncation_mark(cuts[i])) << "cut " << i << ": " << cuts[i];
}

} // namespace
