// Auto-RP printer: an RP announcement with a negative group prefix and an
// RP mapping with two RPs, checked against another decoder; counts past
// the message and a truncation sweep.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const bytes announcement = from_hex(
    "01005e000127020000000001080045000036000100001011bf8e0a000001e000012701f001f0002221db110100b5000000000a000001"
    "03020004e00000000108ef000000");
const bytes mapping = from_hex(
    "01005e00012802000000000108004500003c000100001011bf870a000001e000012801f001f0002816c8120200b5000000000a000001"
    "02010004e00000000a00000502010008ef000000");

// Ethernet, IPv4 without options, and UDP headers.
constexpr size_t autorp_at = 14 + 20 + 8;

std::string autorp_text(const bytes &frame, const char *options)
{
    std::string text = print_packet(DLT_EN10MB, frame, options);
    size_t at = text.find("Auto-RP");
    // Dropping what precedes the name keeps the link, IP and UDP text out of the comparison.
    return at == std::string::npos ? "<no Auto-RP> " + text : text.substr(at);
}

TEST(AutoRp, Messages)
{
    bytes more_groups = announcement;
    // Offset 13 is the group count, after the header, the address and the version byte. The
    // message still holds two groups, so both print before the length error.
    more_groups[autorp_at + 13] = 3;
    struct row {
        const char *name;
        bytes frame;
        const char *options;
        std::string expected;
    };
    const std::vector<row> rows = {
        {"announcement", announcement, "-n", "Auto-RP v1, RP-Announcement, 1 RPs, holdtime 181s, RP 10.0.0.1, length 26"},
        {"announcement -v", announcement, "-n -v",
         "Auto-RP v1, RP-Announcement, 1 RPs, holdtime 181s, RP 10.0.0.1, length 26"
         "\n\t  RP 10.0.0.1, PIMv1 and PIMv2 (3), 2 groups\n\t    224.0.0.0/4\n\t    deny 239.0.0.0/8"},
        {"mapping -v", mapping, "-n -v",
         "Auto-RP v1, RP-Mapping, 2 RPs, holdtime 181s, RP 10.0.0.1, length 32"
         "\n\t  RP 10.0.0.1, PIMv2 (2), 1 groups\n\t    224.0.0.0/4"
         "\n\t  RP 10.0.0.5, PIMv2 (2), 1 groups\n\t    239.0.0.0/8"},
        {"group count past the message", more_groups, "-n -v",
         "Auto-RP v1, RP-Announcement, 1 RPs, holdtime 181s, RP 10.0.0.1, length 26"
         "\n\t  RP 10.0.0.1, PIMv1 and PIMv2 (3), 3 groups\n\t    224.0.0.0/4\n\t    deny 239.0.0.0/8"
         " [bad length 26]"},
    };
    for (const row &r : rows)
        EXPECT_EQ(autorp_text(r.frame, r.options), r.expected) << r.name;
}

TEST(AutoRp, CheckedSweepMapping)
{
    CHECKED_SWEEP();
    std::vector<std::string> cuts = print_every_cut(DLT_EN10MB, mapping, "-n -vv", unsigned(autorp_at));
    // The last entry is exempt from the mark. Writing i + 1 also keeps an empty vector from
    // wrapping size() - 1.
    for (size_t i = 0; i + 1 < cuts.size(); ++i)
        EXPECT_TRUE(has_truncation_mark(cuts[i])) << "cut " << i << ": " << cuts[i];
}

} // namespace
