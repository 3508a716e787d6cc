// SLIP captures (data-link types 8 and 15): the pseudo-header with -e and
// -n, the Van Jacobson header forms and their per-connection state, and
// truncation.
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

// A 16-byte pseudo-header: direction, then the compressed header bytes,
// zero-padded.
bytes slip(uint8_t direction, std::initializer_list<uint8_t> vj)
{
    bytes b{direction};
    put_bytes(b, vj);
    b.resize(16, 0);
    return b;
}

// An IPv4 TCP segment with `data` payload bytes.
bytes segment(unsigned data)
{
    bytes seg = tcp(1024, 2048, 100, 200, 0x10, 512, {}, bytes(data, 0x61));
    return cat(ipv4(6, {10, 0, 0, 1}, {10, 0, 0, 2}, unsigned(seg.size())), seg);
}

// The IP text of each segment as printed after a link header, the TCP
// sequence state carrying over as in a capture of these segments.
std::vector<std::string> ip_texts(std::initializer_list<unsigned> data)
{
    std::vector<test_packet> packets;
    for (unsigned n : data)
        packets.push_back({cat(slip(0, {0x45}), segment(n))});
    std::vector<std::string> out = print_packets(DLT_SLIP, packets, "-e");
    for (std::string &line : out)
        line = line.substr(line.find(": ") + 2);
    return out;
}

std::string ip_text(unsigned data)
{
    return ip_texts({data})[0];
}

TEST(Slip, PseudoHeaderForms)
{
    const std::string ip6 = ip_text(6);
    struct row {
        const char *name;
        bytes data;
        const char *options;
        std::string expected;
    } rows[] = {
        {"IP, received", cat(slip(0, {0x45}), segment(6)), "-e", "I ip 62: " + ip6},
        {"IP, sent", cat(slip(1, {0x45}), segment(6)), "-e", "O ip 62: " + ip6},
        {"unknown type byte", cat(slip(0x80, {0x20}), segment(6)), "-e", "O slip-32!: " + ip6},
        {"numeric: the raw bytes", cat(slip(0, {0x45, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0xff}), segment(6)),
         "-e -n",
         "I 45.01.02.03.04.05.06.07.08.09.0a.0b.0c.0d.ff: "
         "10.0.0.1.1024 > 10.0.0.2.2048: Flags [.], seq 100:106, ack 200, win 512, length 6"},
        {"without -e only the IP text", cat(slip(0, {0x75}), segment(6)), "-n",
         "IP 10.0.0.1.1024 > 10.0.0.2.2048: Flags [.], seq 100:106, ack 200, win 512, length 6"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(print_packet(DLT_SLIP, r.data, r.options), r.expected);
    }
}

TEST(Slip, VanJacobsonStateFollowsConnectionAndDirection)
{
    // utcp stores each connection's payload length per direction; ctcp's
    // special forms print the stored length of their own direction, and
    // every compressed header stores its own.
    bytes utcp_sent = cat(slip(1, {0x75, 0, 0, 0, 0, 0, 0, 0, 0, 3}), segment(7));
    bytes utcp_received = cat(slip(0, {0x75, 0, 0, 0, 0, 0, 0, 0, 0, 3}), segment(2));
    bytes sa = cat(slip(1, {0xcb, 3, 0xab, 0xcd}), segment(9));
    bytes s_only = cat(slip(1, {0x8f, 0xab, 0xcd}), segment(4));
    bytes sa_received = cat(slip(0, {0x8b, 0xab, 0xcd}), segment(4));
    std::vector<std::string> out = print_packets(
        DLT_SLIP, {{utcp_sent}, {utcp_received}, {sa}, {s_only}, {sa_received}}, "-e");
    ASSERT_EQ(out.size(), 5u);
    const std::vector<std::string> ip = ip_texts({7, 2, 9, 4, 4});
    EXPECT_EQ(out[0], "O utcp 3: " + ip[0]);
    EXPECT_EQ(out[1], "I utcp 3: " + ip[1]);
    EXPECT_EQ(out[2], "O ctcp 3 *SA+7 9 (4): " + ip[2]);
    EXPECT_EQ(out[3], "O ctcp * *S+9 4 (3): " + ip[3]);
    EXPECT_EQ(out[4], "I ctcp * *SA+2 4 (3): " + ip[4]);
}

TEST(Slip, CompressedDeltas)
{
    struct row {
        const char *name;
        std::initializer_list<uint8_t> vj;
        std::string expected;
    } rows[] = {
        // U=5, window -2 in the long form, A+256 in the long form, I+1.
        {"urgent, negative window, long ack, id", {0xa7, 0x12, 0x34, 5, 0, 0xff, 0xfe, 0, 1, 0, 1},
         "ctcp * U=5 W-2 A+256 I+1 6 (11): "},
        {"window, ack, sequence, id with connection", {0xee, 9, 0, 0, 3, 7, 16, 2},
         "ctcp 9 W+3 A+7 S+16 I+2 6 (8): "},
        {"no deltas", {0x80, 0, 0}, "ctcp * 6 (3): "},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(print_packet(DLT_SLIP, cat(slip(1, r.vj), segment(6)), "-e"), "O " + r.expected + ip_text(6));
    }
}

TEST(Slip, Truncation)
{
    const bytes frame = cat(slip(1, {0xc0, 3, 0xab, 0xcd}), segment(6));
    EXPECT_EQ(print_packet(DLT_SLIP, frame, "-e", 15), "[|slip]");
    EXPECT_EQ(print_packet(DLT_SLIP, bytes(15, 0x45), ""), "[|slip]");
    // The TCP data offset lies beyond the captured bytes.
    EXPECT_EQ(print_packet(DLT_SLIP, frame, "-e", 40), "O ctcp 3[|slip]");
    EXPECT_EQ(print_packet(DLT_SLIP, frame, "-e", 16), "O ctcp 3[|slip]");
    EXPECT_EQ(print_packet(DLT_SLIP, cat(slip(0, {0x45}), {0x50, 0, 0, 20}), ""), "ip v5");
}

TEST(SlipBsdos, IpAfterPseudoHeader)
{
    const bytes frame = cat(slip(0, {0x45}), segment(6));
    EXPECT_EQ(print_packet(DLT_SLIP_BSDOS, frame, "-n"), print_packet(DLT_SLIP, frame, "-n"));
    EXPECT_EQ(print_packet(DLT_SLIP_BSDOS, frame, "-n -e"), print_packet(DLT_SLIP, frame, "-n -e").substr(48));
    EXPECT_EQ(print_packet(DLT_SLIP_BSDOS, frame, "", 15), "[|slip]");
}

} // namespace
