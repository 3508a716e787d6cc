// IEEE 802.15.4 MAC frames as a 2003/2006 stack sends them, FCS included:
// a data frame with PAN ID compression and short addresses, and an
// association request command from an extended source to a coordinator.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Prints fixed 802.15.4 frames at several verbosity levels and at different capture lengths, and
// checks the texts against literals and the short captures for a truncation mark. Multi-byte
// fields are little-endian, so 6188 is frame control 0x8861. Both tests share the two constants,
// and the sweep states their header sizes, 9 and 17 bytes, by hand, so a changed frame needs new
// numbers there.
const bytes data_frame = from_hex("6188 05 3412 ffff 0100 deadbeef 13b7");
// The extended source prints in reverse byte order. PAN ID compression is off, so the source
// brings its own PAN ID, ffff, which adds 2 bytes to the header.
const bytes association_request = from_hex("23d8 2a 3412 0000 ffff 0807060504030201 01 8e 7bab");

TEST(Ieee802154Print, Levels)
{
    // With compression the data frame carries one PAN ID, so 1234 appears on both sides. The FCS,
    // 13b7, shows up at the end of the dump.
    std::vector<print_case> rows = {
        {"data", data_frame, "", "IEEE 802.15.4 Data, seq 5, length 15, 1234:0001 > 1234:ffff"
                                 "\n\t0x0000:  dead beef 13b7                           ......"},
        {"data -v", data_frame, "-v -q",
         "IEEE 802.15.4 Data, seq 5, length 15, 1234:0001 > 1234:ffff"
         "\n\t  frame control 0x8861: type Data (1), flags [ack request, PAN ID compression], destination mode "
         "short (2), version 2003 (0), source mode short (2)"},
        {"command", association_request, "-q",
         "IEEE 802.15.4 Command, seq 42, length 21, ffff:01:02:03:04:05:06:07:08 > 1234:0000"},
        {"command -v", association_request, "-v",
         "IEEE 802.15.4 Command, seq 42, length 21, ffff:01:02:03:04:05:06:07:08 > 1234:0000"
         "\n\t  frame control 0xd823: type Command (3), flags [ack request], destination mode short (2), "
         "version 2006 (1), source mode extended (3)"
         "\n\t  command Association Request (1)"
         "\n\t0x0000:  018e 7bab                                ..{."},
        {"command identifier cut", association_request, "-v",
         "IEEE 802.15.4 Command, seq 42, length 21, ffff:01:02:03:04:05:06:07:08 > 1234:0000"
         "\n\t  frame control 0xd823: type Command (3), flags [ack request], destination mode short (2), "
         "version 2006 (1), source mode extended (3) [|802.15.4]",
         17},
        {"no flags, reserved mode", from_hex("0104 02"), "-v",
         "IEEE 802.15.4 Data, seq 2, length 3, reserved addressing mode"
         "\n\t  frame control 0x0401: type Data (1), flags [none], destination mode reserved (1), version 2003 (0), "
         "source mode none (0)"},
    };
    for (print_case &r : rows)
        r.dlt = DLT_IEEE802_15_4;
    run_cases(rows);
}

TEST(Ieee802154Print, CheckedSweepEveryCut)
{
    CHECKED_SWEEP();
    for (const char *options : {"", "-v", "-vv"}) {
        SCOPED_TRACE(options);
        // Each cut inside the MAC header, and the command identifier with -v.
        for (const auto &[frame, header] : {std::pair{data_frame, 9u}, std::pair{association_request, 17u}}) {
            std::vector<std::string> texts = print_every_cut(DLT_IEEE802_15_4, frame, options, 0);
            // With options given, the command frame's limit rises from 17 to 18, because a capture
            // of exactly 17 bytes lacks the command identifier that -v prints.
            for (size_t cut = 0; cut < header + (*options != 0 && header == 17u); ++cut)
                EXPECT_TRUE(has_truncation_mark(texts[cut])) << cut << ": " << texts[cut];
        }
    }
}

} // namespace
