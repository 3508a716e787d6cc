// Token ring (data-link type 6): header text with and without -e and -v,
// source routing, LLC and non-LLC frames, truncation of each part.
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

// AC 0x10, the given frame control, destination 00:11:22:33:44:55 and
// source 80|00:66:77:88:99:aa (routing bit set when `routed`).
bytes token_ring(uint8_t fc, bool routed)
{
    bytes b{0x10, fc, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    put_bytes(b, {uint8_t(routed ? 0x80 : 0x00), 0x66, 0x77, 0x88, 0x99, 0xaa});
    return b;
}

// Routing control 0x0830 (8 bytes, non-broadcast, forward, 4472) and three
// segments: ring 0x001 bridge 1, ring 0x002 bridge 2, ring 0xabc bridge 0xf.
const bytes route = {0x08, 0x30, 0x00, 0x11, 0x00, 0x22, 0xab, 0xcf};
const bytes llc_ui = {0x04, 0x04, 0x03};
const std::string llc_text = "Unnumbered, ui, Flags [Command], length 3";
// With -e the LLC printer names the SAPs itself.
const std::string llc_e_text =
    "LLC, dsap SNA (0x04) Individual, ssap SNA (0x04) Command, ctrl 0x03: Unnumbered, ui, Flags [Command], length 3";
const std::string macs = "00:66:77:88:99:aa > 00:11:22:33:44:55 SNA ";

TEST(TokenRing, Frames)
{
    struct row {
        const char *name;
        bytes data;
        const char *options;
        std::string expected;
        unsigned caplen = ~0u;
    } rows[] = {
        {"LLC", cat(token_ring(0x40, false), llc_ui), "-n", macs + llc_text},
        {"LLC with -e", cat(token_ring(0x40, false), llc_ui), "-n -e",
         "00:66:77:88:99:aa 00:11:22:33:44:55 17: " + llc_e_text},
        {"LLC with -e -v", cat(token_ring(0x40, false), llc_ui), "-n -e -v",
         "10 40 00:66:77:88:99:aa 00:11:22:33:44:55 17: " + llc_e_text},
        {"routed LLC", cat(cat(token_ring(0x40, true), route), llc_ui), "-n",
         "rt = 830:11:22:abcf (4472) " + macs + llc_text},
        {"routed LLC with -v", cat(cat(token_ring(0x40, true), route), llc_ui), "-n -v",
         "Non-Broadcast Forward [1:1] [2:2] [2748:15] (4472) " + macs + llc_text},
        {"routed LLC with -e -v", cat(cat(token_ring(0x40, true), route), llc_ui), "-n -e -v",
         "10 40 00:66:77:88:99:aa 00:11:22:33:44:55 25: Non-Broadcast Forward [1:1] [2:2] [2748:15] (4472) " +
             llc_e_text},
        {"single-route backward 17800", cat(cat(token_ring(0x40, true), {0xc2, 0xe0}), llc_ui), "-n -v",
         "Single-route Backward (17800) " + macs + llc_text},
        {"all-routes, no segments", cat(cat(token_ring(0x40, true), {0x82, 0x70}), llc_ui), "-n",
         "rt = 8270 (?\?) " + macs + llc_text},
        {"MAC frame: header then dump", cat(token_ring(0x00, false), {0xde, 0xad}), "-n -q",
         "00:66:77:88:99:aa 00:11:22:33:44:55 16: "},
        {"routed MAC frame with -e", cat(cat(token_ring(0x00, true), route), {0xde}), "-n -e -q",
         "00:66:77:88:99:aa 00:11:22:33:44:55 23: rt = 830:11:22:abcf (4472) "},
        {"13 bytes", token_ring(0x40, false), "-n", "[|token-ring]", 13},
        {"15 bytes with routing", cat(cat(token_ring(0x40, true), route), llc_ui), "-n", "[|token-ring]", 15},
        {"routing field cut", cat(cat(token_ring(0x40, true), route), llc_ui), "-n -e",
         "00:66:77:88:99:aa 00:11:22:33:44:55 25: [|token-ring]", 20},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(print_packet(DLT_IEEE802, r.data, r.options, r.caplen), r.expected);
    }
}

TEST(TokenRing, RoutingBitIsOnlyClearedWhilePrinting)
{
    // The hex dump after the line shows the source byte as captured.
    const std::string text = print_packet(DLT_IEEE802, cat(cat(token_ring(0x40, true), route), llc_ui), "-n -xx");
    EXPECT_NE(text.find("0x0000:  1040 0011 2233 4455 8066"), std::string::npos) << text;
}

TEST(TokenRing, BridgedInSnap)
{
    // LLC/SNAP with OUI 00-80-c2, identifier 9 (token ring w/o FCS), two
    // pad bytes, then the token-ring frame.
    bytes frame = ether({0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 6}, 0);
    bytes inner = {0xaa, 0xaa, 0x03, 0x00, 0x80, 0xc2, 0x00, 0x09, 0x00, 0x00};
    put_bytes(inner, cat(token_ring(0x40, false), llc_ui));
    set16(frame, 12, unsigned(inner.size()));
    const std::string text = print_packet(DLT_EN10MB, cat(frame, inner), "-n");
    EXPECT_NE(text.find(macs + llc_text), std::string::npos) << text;
}

} // namespace
