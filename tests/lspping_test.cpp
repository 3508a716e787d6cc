// LSP ping printer: an echo request with a target FEC stack (LDP prefix
// and RSVP LSP) and a detailed downstream mapping, and the egress's reply
// with reply TOS and pad TLVs, checked against another decoder; bad
// lengths and a truncation sweep.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The IPv4 header is 24 bytes here (first byte 0x46), because the option 94040000 follows the
// addresses. The message is a 32-byte fixed header, a FEC stack TLV of 4 + 36 bytes and a mapping
// TLV of 4 + 24, which makes the 100 bytes that the summary line prints.
const bytes request = from_hex(
    "0200000000020200000000010800460000840001000001119a630aff00017f00000194040000c0000daf006c3060000100010102000000"
    "00123400000001e875470080000000000000000000000000010024000100080aff000220000000000300140aff0003000000070aff0001"
    "0aff0001000000020014001805dc01020a000c020a000c02000000080002000403e83100");
// The 48-byte message is the 32-byte fixed header and two TLVs of 4 + 4 bytes. Its timestamps
// share the seconds and differ in the fraction: 80000000 is half of 2^32, printed as .500000, and
// c0000000 is three quarters, .750000.
const bytes reply = from_hex(
    "02000000000102000000000208004500004c00010000401164a00aff00020aff00010dafc0000038a4910001000002020301000012340000"
    "0001e875470080000000e8754700c0000000000a0004c00000000003000401000000");

// 46, four more than reply_at, for the IPv4 option. Patches to the request must count from here,
// or they land in the wrong field.
constexpr size_t request_at = 14 + 24 + 8;
constexpr size_t reply_at = 14 + 20 + 8;

// The patch replaces bytes and never inserts any, so at plus the number of values must stay within
// the frame. Enclosing lengths and checksums keep their old values unless they are patched too.
bytes with(bytes b, size_t at, std::initializer_list<uint8_t> v)
{
    for (uint8_t x : v)
        b[at++] = x;
    return b;
}

// Drops the link, IP and UDP text in front of the marker but keeps everything after it, so a row
// also fails on unexpected trailing output.
std::string lsp_text(const bytes &frame, const char *options, unsigned caplen = ~0u)
{
    std::string text = print_packet(DLT_EN10MB, frame, options, caplen);
    size_t at = text.find("LSP-PING");
    return at == std::string::npos ? "<no LSP-PING> " + text : text.substr(at);
}

struct row {
    const char *name;
    bytes frame;
    const char *options;
    std::string expected;
};

const std::string request_line = "LSP-PINGv1, MPLS Echo Request, handle 0x00001234, seq 1, length 100";
// The seconds are printed as they stand in the packet, with no change of epoch: e8754700 is
// 3900000000. The request's receive timestamp is all zero and is still printed.
const std::string request_header = "\n\tFlags [V], reply mode Reply via an IPv4/IPv6 UDP packet (2)"
                                   "\n\treturn code No return code (0), subcode 0"
                                   "\n\tsent 3900000000.500000s, received 0.000000s";
// The two sub-TLVs take 4 + 8 and 4 + 20 bytes, which fill the outer length of 36. Lengths in this
// protocol leave out the 4-byte type and length header, unlike those of LMP objects.
const std::string fec_stack = "\n\t  Target FEC Stack (1), length 36"
                              "\n\t    LDP IPv4 prefix (1), length 8: 10.255.0.2/32"
                              "\n\t    RSVP IPv4 LSP (3), length 20: tunnel end-point 10.255.0.3, tunnel-id 0x0007, "
                              "extended tunnel-id 10.255.0.1, sender 10.255.0.1, lsp-id 0x0002";
const std::string reply_line = "LSP-PINGv1, MPLS Echo Reply, handle 0x00001234, seq 1, length 48";

TEST(LspPing, Messages)
{
    // TLVs start 32 bytes into the message, with the length 2 bytes into each. Shrinking the LDP
    // FEC from 8 to 4 moves the next sub-TLV onto the old value's tail, 20000000: type 8192,
    // length 0. Those 4 bytes bring the walk back to the RSVP entry, so the rest prints as usual.
    // A length of 64 in the reply's first TLV passes the end of the message instead, and the Pad
    // TLV after it is not printed.
    const std::vector<row> rows = {
        {"request", request, "-n", request_line},
        {"reply", reply, "-n", reply_line},
        {"request -v", request, "-n -v",
         request_line + request_header + fec_stack +
             "\n\t  Downstream Detailed Mapping (20), length 24: MTU 1500, IPv4 Numbered (1), Flags [I], "
             "downstream 10.0.12.2, interface 10.0.12.2, return code 0, subcode 0"
             "\n\t    Label stack (2), length 4: label 16003, tc 0, bottom, protocol 0"},
        {"reply -v", reply, "-n -v",
         reply_line + "\n\tFlags [none], reply mode Reply via an IPv4/IPv6 UDP packet (2)"
                      "\n\treturn code Replying router is an egress for the FEC at stack-depth (3), subcode 1"
                      "\n\tsent 3900000000.500000s, received 3900000000.750000s"
                      "\n\t  Reply TOS Byte (10), length 4: tos 0xc0"
                      "\n\t  Pad (3), length 4: drop"},
        {"unknown TLV at -vv", with(reply, reply_at + 32, {0x00, 0x63}), "-n -vv",
         reply_line + "\n\tFlags [none], reply mode Reply via an IPv4/IPv6 UDP packet (2)"
                      "\n\treturn code Replying router is an egress for the FEC at stack-depth (3), subcode 1"
                      "\n\tsent 3900000000.500000s, received 3900000000.750000s"
                      "\n\t  Unknown (99), length 4\n\t    0x0000:  c000 0000"
                      "\n\t  Pad (3), length 4: drop"},
        {"FEC of a wrong length", with(request, request_at + 32 + 4 + 2, {0x00, 0x04}), "-n -v",
         request_line + request_header + "\n\t  Target FEC Stack (1), length 36"
                                         "\n\t    LDP IPv4 prefix (1), length 4 [bad length 4]"
                                         "\n\t    Unknown (8192), length 0"
                                         "\n\t    RSVP IPv4 LSP (3), length 20: tunnel end-point 10.255.0.3, "
                                         "tunnel-id 0x0007, extended tunnel-id 10.255.0.1, sender 10.255.0.1, "
                                         "lsp-id 0x0002"
                                         "\n\t  Downstream Detailed Mapping (20), length 24: MTU 1500, IPv4 "
                                         "Numbered (1), Flags [I], downstream 10.0.12.2, interface 10.0.12.2, "
                                         "return code 0, subcode 0"
                                         "\n\t    Label stack (2), length 4: label 16003, tc 0, bottom, protocol 0"},
        {"TLV past the message", with(reply, reply_at + 34, {0x00, 0x40}), "-n -v",
         reply_line + "\n\tFlags [none], reply mode Reply via an IPv4/IPv6 UDP packet (2)"
                      "\n\treturn code Replying router is an egress for the FEC at stack-depth (3), subcode 1"
                      "\n\tsent 3900000000.500000s, received 3900000000.750000s"
                      "\n\t  Reply TOS Byte (10), length 64 [bad length 64]"},
    };
    for (const row &r : rows)
        EXPECT_EQ(lsp_text(r.frame, r.options), r.expected) << r.name;
    // The fixed header is cut by the datagram's own length.
    bytes short_reply = with(reply, 14 + 2, {0x00, 0x30});
    // Both lengths have to shrink together: IP 48 is 20 + 28, and UDP 28 is 8 + 20. That leaves 20
    // bytes of message, fewer than the 32 of the fixed header.
    short_reply = with(short_reply, 14 + 20 + 4, {0x00, 0x1c});
    // The frame itself keeps all its bytes, so this must be reported as a bad length. The search
    // covers the whole output, wherever the mark is printed.
    EXPECT_NE(print_packet(DLT_EN10MB, short_reply, "-n").find("[bad length 20]"), std::string::npos)
        << print_packet(DLT_EN10MB, short_reply, "-n");
}

TEST(LspPing, CheckedSweepRequest)
{
    CHECKED_SWEEP();
    std::vector<std::string> cuts = print_every_cut(DLT_EN10MB, request, "-n -vv", unsigned(request_at));
    // Each cut but the last must say that it was truncated; the index and the text in the message
    // identify a cut that does not.
    for (size_t i = 0; i + 1 < cuts.size(); ++i)
        EXPECT_TRUE(has_truncation_mark(cuts[i])) << "cut " << i << ": " << cuts[i];
}

} // namespace
