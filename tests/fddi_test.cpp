// FDDI (data-link type 10): frame-control texts, LLC, SMT and other frames,
// -e, -v and -q, and truncation.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bytes cat(bytes a, const bytes &b)
{
    put_bytes(a, b);
    return a;
}

// Destination 00:11:22:33:44:55, source 00:66:77:88:99:aa.
bytes fddi(uint8_t fc)
{
    return {fc, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x00, 0x66, 0x77, 0x88, 0x99, 0xaa};
}

const bytes llc_ui = {0x04, 0x04, 0x03};
const std::string llc_text = "Unnumbered, ui, Flags [Command], length 3";
// With -e the LLC printer names the SAPs itself.
const std::string llc_e_text =
    "LLC, dsap SNA (0x04) Individual, ssap SNA (0x04) Command, ctrl 0x03: Unnumbered, ui, Flags [Command], length 3";
const std::string addrs = "00:66:77:88:99:aa 00:11:22:33:44:55 ";

TEST(Fddi, Frames)
{
    struct row {
        const char *name;
        bytes data;
        const char *options;
        std::string expected;
        unsigned caplen = ~0u;
    } rows[] = {
        {"LLC", cat(fddi(0x51), llc_ui), "-n",
         "00:66:77:88:99:aa > 00:11:22:33:44:55 SNA " + llc_text},
        {"LLC with -e", cat(fddi(0x51), llc_ui), "-n -e", "async1 " + addrs + "16: " + llc_e_text},
        {"LLC with -e -v", cat(fddi(0x51), llc_ui), "-n -e -v", "51 " + addrs + "16: " + llc_e_text},
        {"LLC with -e -q", cat(fddi(0x50), llc_ui), "-n -e -q", addrs + "16: " + llc_e_text},
        {"SMT", cat(fddi(0x41), {1, 2}), "-n", "<SMT printer not yet implemented>"},
        {"SMT with -e", cat(fddi(0x4f), {1, 2}), "-n -e", "nsa " + addrs + "15: <SMT printer not yet implemented>"},
        {"other frame: header", fddi(0xc3), "-n", "claim " + addrs + "13: "},
        {"other frame with -q: no frame-control text", cat(fddi(0xc3), {1, 2}), "-n -q", addrs + "15: "},
        {"12 bytes", fddi(0x51), "-n", "[|fddi]", 12},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(print_packet(DLT_FDDI, r.data, r.options, r.caplen), r.expected);
    }
}

TEST(Fddi, FrameControlTexts)
{
    // Frames other than LLC and SMT print the header text without -e.
    struct row {
        uint8_t fc;
        const char *text;
    } rows[] = {
        {0x40, "<SMT printer not yet implemented>"}, {0x60, "imp_async0 "}, {0x6a, "imp_asynca "},
        {0x80, "nrt "}, {0xc0, "rt "}, {0xc1, "mac1 "}, {0xc2, "beacon "}, {0xc4, "mac4 "}, {0xcf, "macf "},
        {0xd3, "sync3 "}, {0xef, "imp_syncf "}, {0x00, "00 "}, {0x81, "81 "}, {0xf0, "f0 "},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.fc);
        std::string expected = r.text;
        if (r.fc != 0x40)
            expected += addrs + "13: ";
        EXPECT_EQ(print_packet(DLT_FDDI, fddi(r.fc), "-n"), expected);
    }
    // With -e the frame-control text of an SMT frame: smt and its low bits.
    EXPECT_EQ(print_packet(DLT_FDDI, fddi(0x42), "-n -e"), "smt2 " + addrs + "13: <SMT printer not yet implemented>");
    EXPECT_EQ(print_packet(DLT_FDDI, fddi(0x40), "-n -e"), "void " + addrs + "13: <SMT printer not yet implemented>");
    EXPECT_EQ(print_packet(DLT_FDDI, fddi(0x41), "-n -e"), "info " + addrs + "13: <SMT printer not yet implemented>");
}

TEST(Fddi, LinkHeaderIs13EvenWhenTruncated)
{
    // -x dumps from the end of the link header: nothing for a 12-byte
    // capture, since 13 bytes are taken as the header.
    const std::string text = print_packet(DLT_FDDI, fddi(0x51), "-n -x", 12);
    EXPECT_EQ(text, "[|fddi]");
}

} // namespace
