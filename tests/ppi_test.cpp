// A PPI header as a capture driver writes it in front of an 802.11 frame:
// the 802.11-Common field (54 Mb/s on 2437 MHz, signal and noise) and an
// aggregation extension, then an acknowledgement with its FCS.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Prints a PPI record with its fields, an odd one with an unknown and an overlong field, and then
// shortened captures. PPI numbers are little-endian: 2800 is the header length 40, and 6c00 is 108
// units of 500 kb/s, or 54 Mb/s. The signal bytes are signed, so d6 is -42 and a1 is -95.
const bytes frame = from_hex("00 00 2800 69000000"
                             "0200 1400 0807060504030201 0100 6c00 8509 c000 00 00 d6 a1"
                             "0800 0400 03000000"
                             "d400 0000 020000000001 00000000");

const std::string header = "PPI v0, flags 0x00, header length 40, link type IEEE802_11 (105), length 54";
const std::string fields =
    "\n\t  802.11-Common (2), length 20: TSF 72623859790382856, flags [FCS present], rate 54.0 Mb/s, 2437 MHz, "
    "channel flags 0x00c0, FHSS 0/0, signal -42 dBm, noise -95 dBm"
    "\n\t  Aggregation Extension (8), length 4: interface 3";

TEST(PpiPrint, Fields)
{
    // Flag 0x01 pads fields to 4 bytes, so the 3-byte value is followed by one byte to skip. The
    // header ends at 20, right after the second field's type and length, so its 4 bytes of value
    // lie outside.
    bytes unknown = from_hex("00 01 1400 69000000 3075 0300 aabbcc00 0900 0400 00000000");
    std::vector<print_case> rows = {
        {"fields with -e -v", frame, "-e -v -q",
         header + fields + ": 0us RA:02:00:00:00:00:01 (oui Unknown) Acknowledgment"},
        {"unknown field dumped with -vv, aligned, bad length", unknown, "-e -vv -q",
         "PPI v0, flags 0x01, header length 20, link type IEEE802_11 (105), length 24"
         "\n\t  Unknown (30000), length 3"
         "\n\t    0x0000:  aabb cc"
         "\n\t  802.3 Extension (9), length 4 [bad length 4]: [|802.11]"},
        {"fields cut", frame, "-e -v", header + ": [|ppi]", 39},
    };
    for (print_case &r : rows)
        r.dlt = DLT_PPI;
    run_cases(rows);
}

TEST(PpiPrint, CheckedSweepEveryCut)
{
    CHECKED_SWEEP();
    for (const char *options : {"", "-e", "-e -v", "-e -vv"}) {
        SCOPED_TRACE(options);
        std::vector<std::string> texts = print_every_cut(DLT_PPI, frame, options, 0);
        // Only cuts inside the 40-byte PPI header are tested for a mark.
        for (size_t cut = 0; cut < 40; ++cut)
            EXPECT_TRUE(has_truncation_mark(texts[cut])) << cut << ": " << texts[cut];
    }
}

} // namespace
