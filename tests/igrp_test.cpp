// IGRP printer: an update with one interior, one system and one exterior
// route, built to the protocol's layout and checked against another
// decoder; truncation at every field.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Prints one IGRP frame through the whole packet path and compares the text, then repeats it for
// shortened captures. The table in rows() feeds both tests, and igrp_text cuts away the link and
// IP text in front. The truncation sweep takes its frame from the first row, so that row has to
// stay the verbose update.
struct row {
    const char *name;
    bytes frame;
    const char *options;
    std::string expected;
};

std::string igrp_text(const bytes &frame, const char *options)
{
    std::string text = print_packet(DLT_EN10MB, frame, options);
    size_t at = text.find("IGRP v");
    return at == std::string::npos ? "<no IGRP> " + text : text.substr(at);
}

const std::vector<row> &rows()
{
    // Each entry takes 14 bytes: address 3, delay 3, bandwidth 3, mtu 2, then reliability, load
    // and hops. Delay 0x0007d0 is 2000 tens of microseconds, printed as 20000us; bandwidth
    // 0x00194c is 6476, and 10000000 / 6476 gives 1544 Kbps.
    static const std::vector<row> r = {
        {"update", from_hex(
                      "ffffffffffff00005e00530108004500004a000100000209f6a9c0000201ffff"
                      "ffff110700640001000100014e6e0002000007d000194c05dcff0100c6336400"
                      "083400194c05dcff0101cb0071000fa00003e805dcff0102"), "-n -v",
         "IGRP v1, Update, AS 100, edition 7, 1 interior, 1 system, 1 exterior, length 54"
         "\n\tchecksum 0x4e6e (correct)"
         "\n\t  interior *.0.2.0: delay 20000us, bandwidth 1544 Kbps, mtu 1500, reliability 255, load 1, hops 0"
         "\n\t  system 198.51.100.0: delay 21000us, bandwidth 1544 Kbps, mtu 1500, reliability 255, load 1, hops 1"
         "\n\t  exterior 203.0.113.0: delay 40000us, bandwidth 10000 Kbps, mtu 1500, reliability 255, load 1, hops 2"},
        {"summary", from_hex(
                      "ffffffffffff00005e00530108004500004a000100000209f6a9c0000201ffff"
                      "ffff110700640001000100014e6e0002000007d000194c05dcff0100c6336400"
                      "083400194c05dcff0101cb0071000fa00003e805dcff0102"), "-n",
         "IGRP v1, Update, AS 100, edition 7, 1 interior, 1 system, 1 exterior, length 54"},
    };
    return r;
}

TEST(Igrp, Update)
{
    for (const row &r : rows())
        EXPECT_EQ(igrp_text(r.frame, r.options), r.expected) << r.name;
}

TEST(Igrp, TruncationSweep)
{
    const bytes &f = rows()[0].frame;
    std::string full = igrp_text(f, "-n -v");
    // The 10 characters of " (correct)" go because a cut message is expected to carry no checksum
    // verdict.
    full.erase(full.find(" (correct)"), 10);
    std::vector<std::string> cuts = print_every_cut(DLT_EN10MB, f, "-n -v", 14 + 20 + 12);
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        std::string text = cuts[i].substr(cuts[i].find("IGRP v"));
        const std::string marker = " [|igrp]";
        // Guards the unsigned subtraction below, which would wrap for a shorter text.
        ASSERT_GE(text.size(), marker.size()) << "cut " << i;
        EXPECT_EQ(text.substr(text.size() - marker.size()), marker) << "cut " << i << ": " << text;
        std::string before = text.substr(0, text.size() - marker.size());
        // A cut may only shorten the output: whatever precedes the marker must be a prefix of the
        // full text.
        EXPECT_EQ(full.substr(0, before.size()), before) << "cut " << i;
    }
}

} // namespace
