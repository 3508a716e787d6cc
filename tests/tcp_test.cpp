// TCP printer: endpoints, header length checks, flags, relative numbering
// over both connection tables, checksums, every option, RST payloads and
// the port hand-off.
#include "tests/builders.h"

#include "printers/printers.h"

#include <gtest/gtest.h>

namespace {

const bytes v6_client = from_hex("20010db8000000000000000000000001");
const bytes v6_server = from_hex("20010db8000000000000000000000002");

// Ethernet + IPv6 + segment with a correct TCP checksum.
bytes eth_ipv6(bytes seg, const bytes &src = v6_client, const bytes &dst = v6_server)
{
    bytes ip = ipv6(6, src, dst, unsigned(seg.size()));
    set16(seg, 16, pseudo_checksum(ip, seg, 6));
    bytes b = ether(0x86dd);
    put_bytes(b, ip);
    put_bytes(b, seg);
    return b;
}

// Client 10.0.0.1:40000, server 10.0.0.2:5001 (a port without a printer).
bytes to_server(uint32_t seq, uint32_t ack, unsigned flags, const bytes &opts = {}, const bytes &data = {})
{
    return eth_ipv4(6, {10, 0, 0, 1}, {10, 0, 0, 2}, tcp(40000, 5001, seq, ack, flags, 502, opts, data));
}
bytes to_client(uint32_t seq, uint32_t ack, unsigned flags, const bytes &opts = {}, const bytes &data = {})
{
    return eth_ipv4(6, {10, 0, 0, 2}, {10, 0, 0, 1}, tcp(5001, 40000, seq, ack, flags, 512, opts, data));
}
bytes v6_to_server(uint32_t seq, uint32_t ack, unsigned flags, const bytes &opts = {}, const bytes &data = {})
{
    return eth_ipv6(tcp(40000, 5001, seq, ack, flags, 502, opts, data), v6_client, v6_server);
}
bytes v6_to_client(uint32_t seq, uint32_t ack, unsigned flags, const bytes &opts = {}, const bytes &data = {})
{
    return eth_ipv6(tcp(5001, 40000, seq, ack, flags, 512, opts, data), v6_server, v6_client);
}

const char *const C2S = "IP 10.0.0.1.40000 > 10.0.0.2.5001: ";
const char *const S2C = "IP 10.0.0.2.5001 > 10.0.0.1.40000: ";
const char *const C2S6 = "IP6 2001:db8::1.40000 > 2001:db8::2.5001: ";
const char *const S2C6 = "IP6 2001:db8::2.5001 > 2001:db8::1.40000: ";

bytes sack_option(uint32_t left, uint32_t right)
{
    bytes o = {1, 1, 5, 10};
    put32(o, left);
    put32(o, right);
    return o;
}

constexpr unsigned FIN = 0x01, SYN = 0x02, RST = 0x04, PSH = 0x08, ACK = 0x10;

std::string str(const char *a, const char *b) { return std::string(a) + b; }

bool ends_with(const std::string &s, const std::string &tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// One connection per family, interleaved so both tables are live at once.
// The server side has the lower port and so is the forward direction; its
// initial sequence number sits just below 2^32 so its relative numbers and
// SACK edges wrap.
TEST(TcpConnection, RelativeNumbersAndSackBasesOverBothFamilies)
{
    const uint32_t c = 1000000, s = 0xffffffa0u;   // IPv4 ISNs
    const uint32_t c6 = 77, s6 = 0x80000000u;      // IPv6 ISNs
    bytes d100(100, 'a'), d200(200, 'b');
    std::vector<test_packet> packets = {
        {to_server(c, 0, SYN, {2, 4, 0x05, 0xb4})},
        {v6_to_server(c6, 0, SYN, {2, 4, 0x05, 0xa0})},
        {to_client(s, c + 1, SYN | ACK)},
        {v6_to_client(s6, c6 + 1, SYN | ACK)},
        {to_server(c + 1, s + 1, ACK)},
        {v6_to_server(c6 + 1, s6 + 1, ACK)},
        {to_server(c + 1, s + 1, PSH | ACK, {}, d100)},
        {v6_to_server(c6 + 1, s6 + 1, PSH | ACK, {}, d100)},
        {to_client(s + 1, c + 101, ACK, {}, d200)},
        {v6_to_client(s6 + 1, c6 + 101, ACK, {}, d200)},
        // The client reports server bytes 301..401 (server sequence space).
        {to_server(c + 101, s + 201, ACK, sack_option(s + 301, s + 401))},
        {v6_to_server(c6 + 101, s6 + 201, ACK, sack_option(s6 + 301, s6 + 401))},
        // The server reports client bytes 201..301 (client sequence space).
        {to_client(s + 201, c + 101, ACK, sack_option(c + 201, c + 301))},
        {v6_to_client(s6 + 201, c6 + 101, ACK, sack_option(c6 + 201, c6 + 301))},
        {to_server(c + 101, s + 201, FIN | ACK)},
        {v6_to_server(c6 + 101, s6 + 201, FIN | ACK)},
        {to_client(s + 201, c + 102, RST | ACK)},
        {v6_to_client(s6 + 201, c6 + 102, RST | ACK)},
    };
    const char *const tails[] = {
        "Flags [S], seq 1000000, win 502, options [mss 1460], length 0",
        "Flags [S], seq 77, win 502, options [mss 1440], length 0",
        "Flags [S.], seq 4294967200, ack 1000001, win 512, length 0",
        "Flags [S.], seq 2147483648, ack 78, win 512, length 0",
        "Flags [.], ack 1, win 502, length 0",
        "Flags [.], ack 1, win 502, length 0",
        "Flags [P.], seq 1:101, ack 1, win 502, length 100",
        "Flags [P.], seq 1:101, ack 1, win 502, length 100",
        "Flags [.], seq 1:201, ack 101, win 512, length 200",
        "Flags [.], seq 1:201, ack 101, win 512, length 200",
        "Flags [.], ack 201, win 502, options [nop,nop,sack 1 {301:401}], length 0",
        "Flags [.], ack 201, win 502, options [nop,nop,sack 1 {301:401}], length 0",
        "Flags [.], ack 101, win 512, options [nop,nop,sack 1 {201:301}], length 0",
        "Flags [.], ack 101, win 512, options [nop,nop,sack 1 {201:301}], length 0",
        "Flags [F.], seq 101, ack 201, win 502, length 0",
        "Flags [F.], seq 101, ack 201, win 502, length 0",
        "Flags [R.], seq 201, ack 102, win 512, length 0",
        "Flags [R.], seq 201, ack 102, win 512, length 0",
    };
    const char *const prefixes[] = {C2S, C2S6, S2C, S2C6};
    auto out = print_packets(DLT_EN10MB, packets, "-n");
    ASSERT_EQ(out.size(), std::size(tails));
    for (size_t i = 0; i < out.size(); ++i) {
        bool v6 = i % 2 == 1;
        bool from_client = packets[i].data[14 + (v6 ? 23 : 15)] == 1;
        const char *prefix = prefixes[(from_client ? 0 : 2) + (v6 ? 1 : 0)];
        EXPECT_EQ(out[i], str(prefix, tails[i])) << "packet " << i;
    }
}

// Enough connections for the table to double twice; each is then numbered
// from its own first segment.
TEST(TcpConnection, ManyConnectionsSurviveTheTableGrowing)
{
    const unsigned count = 100000;
    auto segment = [](unsigned i, uint32_t seq, uint32_t ack, const bytes &data) {
        uint8_t host[4] = {10, uint8_t(1 + i / 65536), uint8_t(i >> 8), uint8_t(i)};
        return eth_ipv4(6, {host[0], host[1], host[2], host[3]}, {192, 0, 2, 1},
                        tcp(uint16_t(20000 + i % 40000), 5001, seq, ack, ACK, 502, {}, data));
    };
    std::vector<test_packet> packets;
    for (unsigned i = 0; i < count; ++i)
        packets.push_back({segment(i, 1000u * i, 7u * i + 1, {})});
    for (unsigned i = 0; i < count; i += 7)
        packets.push_back({segment(i, 1000u * i + 10, 7u * i + 21, bytes(1, 'x'))});
    auto out = print_packets(DLT_EN10MB, packets, "-n");
    ASSERT_EQ(out.size(), packets.size());
    for (size_t k = count; k < out.size(); ++k)
        ASSERT_TRUE(out[k].find("Flags [.], seq 10:11, ack 21, win 502, length 1") != std::string::npos)
            << out[k];
}

// -S prints the header's own numbers and SACK edges.
TEST(TcpConnection, RawSequenceNumbers)
{
    std::vector<test_packet> packets = {
        {to_client(5000, 1001, SYN | ACK)},
        {to_server(1001, 5001, ACK, sack_option(5101, 5201), bytes(10, 'x'))},
    };
    auto out = print_packets(DLT_EN10MB, packets, "-n -S");
    EXPECT_EQ(out[0], str(S2C, "Flags [S.], seq 5000, ack 1001, win 512, length 0"));
    EXPECT_EQ(out[1], str(C2S, "Flags [.], seq 1001:1011, ack 5001, win 502, "
                               "options [nop,nop,sack 1 {5101:5201}], length 10"));
}

// The first segment with ACK of an unknown connection is printed as it
// stands and becomes the base; a SYN of a known connection re-bases it.
TEST(TcpConnection, FirstAckSegmentAndSynRebase)
{
    std::vector<test_packet> packets = {
        {to_server(300, 900, ACK, {}, bytes(5, 'x'))},   // mid-stream start
        {to_client(900, 305, ACK)},
        {to_server(305, 900, ACK, {}, bytes(5, 'x'))},
        {to_client(7000, 401, SYN | ACK)},               // new incarnation
        {to_server(401, 7001, ACK)},
    };
    auto out = print_packets(DLT_EN10MB, packets, "-n");
    EXPECT_EQ(out[0], str(C2S, "Flags [.], seq 300:305, ack 900, win 502, length 5"));
    EXPECT_EQ(out[1], str(S2C, "Flags [.], ack 5, win 512, length 0"));
    EXPECT_EQ(out[2], str(C2S, "Flags [.], seq 5:10, ack 1, win 502, length 5"));
    EXPECT_EQ(out[3], str(S2C, "Flags [S.], seq 7000, ack 401, win 512, length 0"));
    EXPECT_EQ(out[4], str(C2S, "Flags [.], ack 1, win 502, length 0"));
}

// Equal ports: the direction follows the address order, so both sides
// still share one entry.
TEST(TcpConnection, EqualPortsUseAddressOrder)
{
    auto seg = [](std::initializer_list<uint8_t> a, std::initializer_list<uint8_t> b, uint32_t seq,
                  uint32_t ack) { return eth_ipv4(6, a, b, tcp(179, 179, seq, ack, ACK, 100)); };
    std::vector<test_packet> packets = {
        {seg({10, 0, 0, 9}, {10, 0, 0, 1}, 50, 80)},
        {seg({10, 0, 0, 1}, {10, 0, 0, 9}, 80, 51)},
    };
    auto out = print_packets(DLT_EN10MB, packets, "-n");
    EXPECT_EQ(out[1], "IP 10.0.0.1.179 > 10.0.0.9.179: Flags [.], ack 1, win 100, length 0");
}

struct tcp_case {
    const char *name;
    bytes frame;
    const char *options;
    std::string expected;
    unsigned caplen = ~0u;
};

bytes with_offset(bytes frame, unsigned words)
{
    frame[14 + 20 + 12] = uint8_t(words << 4);
    return frame;
}

bytes with_checksum(bytes frame, unsigned value)
{
    set16(frame, 14 + 20 + 16, value);
    return frame;
}

TEST(TcpPrint, HeaderFlagsAndSequenceForms)
{
    bytes data10(10, 'z');
    const std::vector<tcp_case> cases = {
        {"no flags", to_server(1, 2, 0), "-n", str(C2S, "Flags [none], win 502, length 0")},
        {"fin ack", to_server(1, 2, FIN | ACK), "-n", str(C2S, "Flags [F.], seq 1, ack 2, win 502, length 0")},
        {"all flags with urgent pointer",
         [] { bytes f = to_server(1, 2, 0xff); set16(f, 14 + 20 + 18, 7); return f; }(), "-n",
         str(C2S, "Flags [FSRP.UEW], seq 1, ack 2, win 502, urg 7, length 0")},
        {"pure ack at -vv shows the sequence without an end",
         to_server(1, 2, ACK), "-n -vv -K", "ack 2, win 502, length 0"},
        {"quiet", to_server(1, 2, ACK, {}, data10), "-n -q", str(C2S, "tcp 10")},
        {"quiet, header longer than segment", with_offset(to_server(1, 2, ACK), 15), "-n -q",
         str(C2S, "tcp -40 [bad hdr length 60 - too long, > 20]")},
        {"data offset 4", with_offset(to_server(1, 2, ACK), 4), "-n",
         str(C2S, " tcp 4 [bad hdr length 16 - too short, < 20]")},
        {"header longer than segment", with_offset(to_server(1, 2, SYN), 15), "-n",
         str(C2S, "Flags [S] [bad hdr length 60 - too long, > 20]")},
        {"fixed header cut", to_server(1, 2, ACK), "-n", str(C2S, "[|tcp]"), 14 + 20 + 19},
        {"data offset byte cut", to_server(1, 2, ACK), "-n", str(C2S, "[|tcp]"), 14 + 20 + 12},
        {"ports cut", to_server(1, 2, ACK), "-n", "IP 10.0.0.1 > 10.0.0.2: [|tcp]", 14 + 20 + 3},
    };
    for (const tcp_case &c : cases) {
        std::string out = print_packet(DLT_EN10MB, c.frame, c.options, c.caplen);
        if (std::string(c.options).find("-v") != std::string::npos) {
            // At -v the IP header line comes first; compare the TCP tail.
            EXPECT_TRUE(ends_with(out, c.expected)) << c.name << ": " << out;
        } else {
            EXPECT_EQ(out, c.expected) << c.name;
        }
    }
    // The -vv pure ACK: ", seq %u" with no ":%u", and none at -v.
    EXPECT_NE(print_packet(DLT_EN10MB, to_server(1, 2, ACK), "-n -vv -K").find("Flags [.], seq 1, ack 2,"),
              std::string::npos);
    EXPECT_NE(print_packet(DLT_EN10MB, to_server(1, 2, ACK), "-n -v -K").find("Flags [.], ack 2,"),
              std::string::npos);
}

// Checksums at -v over IPv4 and IPv6; fragments and -K are not verified.
TEST(TcpPrint, Checksums)
{
    bytes data = {'h', 'e', 'l', 'l', 'o'};
    bytes good4 = to_server(1, 2, PSH | ACK, {}, data);
    uint16_t right4 = uint16_t(good4[14 + 20 + 16] << 8 | good4[14 + 20 + 17]);
    bytes good6 = v6_to_server(1, 2, PSH | ACK, {}, data);
    uint16_t right6 = uint16_t(good6[14 + 40 + 16] << 8 | good6[14 + 40 + 17]);
    bytes bad6 = good6;
    set16(bad6, 14 + 40 + 16, 0x1234);

    char want[128];
    std::string out = print_packet(DLT_EN10MB, good4, "-n -v");
    snprintf(want, sizeof want, "5001: Flags [P.], cksum 0x%04x (correct), seq 1:6,", right4);
    EXPECT_NE(out.find(want), std::string::npos) << out;

    out = print_packet(DLT_EN10MB, with_checksum(good4, 0x1234), "-n -v");
    snprintf(want, sizeof want, "Flags [P.], cksum 0x1234 (incorrect -> 0x%04x), seq 1:6,", right4);
    EXPECT_NE(out.find(want), std::string::npos) << out;

    out = print_packet(DLT_EN10MB, good6, "-n -v");
    snprintf(want, sizeof want, "Flags [P.], cksum 0x%04x (correct), seq 1:6,", right6);
    EXPECT_NE(out.find(want), std::string::npos) << out;

    out = print_packet(DLT_EN10MB, bad6, "-n -v");
    snprintf(want, sizeof want, "Flags [P.], cksum 0x1234 (incorrect -> 0x%04x), seq 1:6,", right6);
    EXPECT_NE(out.find(want), std::string::npos) << out;

    // Not verified: -K, a capture that ends before the segment does, a
    // first fragment.
    EXPECT_EQ(print_packet(DLT_EN10MB, with_checksum(good4, 0x1234), "-n -v -K").find("cksum"), std::string::npos);
    EXPECT_EQ(print_packet(DLT_EN10MB, good4, "-n -v", unsigned(good4.size() - 1)).find("cksum"),
              std::string::npos);
    bytes seg = tcp(40000, 5001, 1, 2, PSH | ACK, 502, {}, data);
    bytes frag = ether(0x0800);
    put_bytes(frag, ipv4(6, {10, 0, 0, 1}, {10, 0, 0, 2}, unsigned(seg.size()), 64, 1, 0x2000));
    put_bytes(frag, seg);
    out = print_packet(DLT_EN10MB, frag, "-n -v");
    EXPECT_NE(out.find("Flags [P.], seq 1:6"), std::string::npos) << out;
    EXPECT_EQ(out.find("cksum 0x0000"), std::string::npos) << out;
}

bytes md5_option()
{
    bytes o = {19, 18};
    for (uint8_t i = 0; i < 16; ++i)
        o.push_back(i);
    put_bytes(o, {1, 1});
    return o;
}

TEST(TcpOptions, EveryKindAndTheBadForms)
{
    const std::string sig = "000102030405060708090a0b0c0d0e0f";
    bytes cookie = {254, 12, 0xf9, 0x89, 1, 2, 3, 4, 5, 6, 7, 8};
    struct row {
        const char *name;
        bytes opts;
        std::string list;   // text from ", options [" to the end of the line
    };
    const std::vector<row> rows = {
        {"syn set", {2, 4, 0x05, 0xb4, 4, 2, 8, 10, 0, 0, 0, 9, 0, 0, 0, 0, 1, 3, 3, 7},
         ", options [mss 1460,sackOK,TS val 9 ecr 0,nop,wscale 7], length 0"},
        {"data set", {1, 1, 8, 10, 0xd0, 0x00, 0x00, 0x01, 0, 0, 0, 2},
         ", options [nop,nop,TS val 3489660929 ecr 2], length 0"},
        {"data set and four nops", {1, 1, 8, 10, 0, 0, 0, 1, 0, 0, 0, 2, 1, 1, 1, 1},
         ", options [nop,nop,TS val 1 ecr 2,nop,nop,nop,nop], length 0"},
        {"syn set with a short wscale", {2, 4, 0x05, 0xb4, 4, 2, 8, 10, 0, 0, 0, 9, 0, 0, 0, 0, 1, 3, 2, 7},
         ", options [mss 1460,sackOK,TS val 9 ecr 0,nop,wscale 7[len 2]], length 0"},
        {"eight nops", bytes(8, 1), ", options [nop,nop,nop,nop,nop,nop,nop,nop], length 0"},
        {"eol ends the list", {1, 0, 0, 0}, ", options [nop,eol], length 0"},
        {"echo, cc forms and kind 13 without a name",
         {6, 6, 0, 0, 0, 7, 13, 6, 0, 0, 0, 42, 11, 6, 0, 0, 1, 0, 12, 6, 0, 0, 0, 1},
         ", options [echo 7, 42,cc 256,ccnew 1], length 0"},
        {"mss of length 3 reads on", {2, 3, 0x05, 0xb4, 1, 1, 1, 1},
         ", options [mss 1460[len 3],nop,nop,nop,nop], length 0"},
        {"mss of length 3 last", {1, 1, 1, 1, 1, 2, 3, 0x05},
         ", options [nop,nop,nop,nop,nop,mss[bad opt]>"},
        {"length byte 1", {3, 1, 0, 0}, ", options [[bad opt]"},
        {"length past the options", {1, 8, 10, 0, 0, 0, 0, 0}, ", options [nop,[bad opt]>"},
        {"sack of length 11", {5, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
         ", options [sackmalformed sack,nop], length 0"},
        {"two sack blocks", {1, 1, 5, 18, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4},
         ", options [nop,nop,sack 2 {1:2}{3:4}], length 0"},
        {"uto in minutes and seconds", {28, 4, 0x00, 0x3d, 28, 4, 0x00, 0x3c},
         ", options [uto0x3d 1800,uto0x3c 30], length 0"},
        {"enhanced auth", {20, 6, 5, 0xaa, 0xbb, 0xcc, 1, 1},
         ", options [enhanced authkeyid 5aabbcc,nop,nop], length 0"},
        {"enhanced auth without key id", {20, 2, 1, 1}, ", options [enhanced auth[bad opt]"},
        {"fast open cookie request", {254, 4, 0xf9, 0x89}, ", options [exp-tfo cookiereq], length 0"},
        {"fast open cookie", cookie, ", options [exp-tfo cookie 0102030405060708], length 0"},
        {"fast open cookie too short", {254, 6, 0xf9, 0x89, 1, 2, 1, 1},
         ", options [exp-tfo malformed,nop,nop], length 0"},
        {"other experiment", {254, 4, 0x12, 0x34}, ", options [exp-1234], length 0"},
        {"experiment without magic", {254, 3, 0, 1}, ", options [exp[bad opt]"},
        {"unknown kinds", {99, 4, 0xde, 0xad, 98, 2, 1, 1}, ", options [unknown-99 0xdead,unknown-98,nop,nop], length 0"},
        {"md5 without a secret", md5_option(),
         ", options [md5shared secret not supplied with -M, can't check - " + sig + ",nop,nop], length 0"},
        {"TS too short for its value", {1, 1, 8, 6, 0, 0, 0, 0}, ", options [nop,nop,TS[bad opt]>"},
    };
    for (const row &r : rows) {
        bytes frame = to_server(1, 0, SYN, r.opts);
        EXPECT_EQ(print_packet(DLT_EN10MB, frame, "-n"), str(C2S, "Flags [S], seq 1, win 502") + r.list)
            << r.name;
    }
}

TEST(TcpOptions, Truncation)
{
    bytes frame = to_server(1, 0, SYN, {2, 4, 0x05, 0xb4, 8, 10, 0, 0, 0, 9, 0, 0, 0, 0, 1, 1});
    const unsigned opts = 14 + 20 + 20;
    const struct {
        unsigned caplen;
        const char *list;
    } cuts[] = {
        {opts, ", options [[|tcp]"},               // no kind byte
        {opts + 1, ", options [[|tcp]"},           // no length byte
        {opts + 3, ", options [mss[|tcp]"},        // value cut
        {opts + 8, ", options [mss 1460,TS[|tcp]>"},
    };
    for (const auto &c : cuts)
        EXPECT_EQ(print_packet(DLT_EN10MB, frame, "-n", c.caplen), str(C2S, "Flags [S], seq 1, win 502") + c.list)
            << c.caplen;

    // The usual data-segment block, cut inside its time stamps.
    bytes data = to_server(1, 0, SYN, {1, 1, 8, 10, 0, 0, 0, 1, 0, 0, 0, 2});
    EXPECT_EQ(print_packet(DLT_EN10MB, data, "-n", opts + 11),
              str(C2S, "Flags [S], seq 1, win 502, options [nop,nop,TS[|tcp]>"));

    // Hex-printed bytes of an unknown option are read one at a time.
    bytes unknown = to_server(1, 0, SYN, {99, 8, 1, 2, 3, 4, 5, 6});
    EXPECT_EQ(print_packet(DLT_EN10MB, unknown, "-n", opts + 5),
              str(C2S, "Flags [S], seq 1, win 502, options [unknown-99 0x010203[|tcp]"));
}

TEST(TcpOptions, SignatureReasons)
{
    const std::string sig = "000102030405060708090a0b0c0d0e0f";
    bytes frame = to_server(1, 2, PSH | ACK, md5_option(), bytes(20, 'd'));
    std::string head = str(C2S, "Flags [P.], seq 1:21, ack 2, win 502, options [md5");
    EXPECT_EQ(print_packet(DLT_EN10MB, frame, "-n -M secret", unsigned(frame.size() - 1)),
              head + "snaplen too short, can't check - " + sig + ",nop,nop], length 20");
    EXPECT_EQ(print_packet(DLT_EN10MB, frame, "-n"),
              head + "shared secret not supplied with -M, can't check - " + sig + ",nop,nop], length 20");
}

TEST(TcpPrint, RstPayload)
{
    bytes reason(40, 'r');
    reason[0] = 0x01;
    bytes frame = to_client(9, 10, RST | ACK, {}, reason);
    // Port 80 would otherwise reach the HTTP printer.
    bytes http = eth_ipv4(6, {10, 0, 0, 1}, {10, 0, 0, 2}, tcp(40000, 80, 9, 10, RST, 0, {}, {'G', 'E', 'T', ' '}));

    std::string out = print_packet(DLT_EN10MB, frame, "-n -v -K");
    std::string want = "Flags [R.], seq 9:49, ack 10, win 512, length 40 [RST+ \\0x01" + std::string(29, 'r') + "]";
    EXPECT_TRUE(ends_with(out, want)) << out;

    out = print_packet(DLT_EN10MB, http, "-n -v -K", unsigned(http.size() - 2));
    EXPECT_TRUE(ends_with(out, "win 0, length 4 [!RST GE]")) << out;
    // Without -v the payload goes to the port's printer as usual.
    EXPECT_NE(print_packet(DLT_EN10MB, http, "-n").find("length 4: HTTP"), std::string::npos);
}

TEST(TcpPrint, PortHandOff)
{
    auto seg = [](unsigned sport, unsigned dport, const bytes &data) {
        return eth_ipv4(6, {10, 0, 0, 1}, {10, 0, 0, 2}, tcp(sport, dport, 1, 0, PSH, 100, {}, data));
    };
    const char *req = "GET / HTTP/1.1\r\n";
    bytes get(req, req + 16);
    bytes openflow = from_hex("04 00 0008 00000001");
    bytes nfs_call = from_hex("80000028 00000007 00000000");
    // Length prefix 29, then a query for example.com A, id 0x1234.
    bytes dns_query = from_hex("001d 1234 0100 0001 0000 0000 0000 076578616d706c6503636f6d00 0001 0001");
    const char *greeting = "220 mail ESMTP\r\n";
    bytes smtp(greeting, greeting + 16);
    const char *rtsp = "OPTIONS * RTSP/1.0\r\n";
    bytes options(rtsp, rtsp + 20);
    bytes nfs_reply = from_hex("80000028 00000007 00000001");
    // Two LDP Keepalive PDUs from LSR 10.0.0.1 (18 bytes each), the first
    // alone, and a PDU whose header the capture cuts.
    bytes ldp_keepalive = from_hex("0001000e0a00000100000201000400000007");
    bytes ldp_two = ldp_keepalive;
    put_bytes(ldp_two, from_hex("0001000e0a00000100000201000400000008"));
    bytes telnet = from_hex("fffb01 fffd03");
    bytes bgp_keepalive(16, 0xff);
    put_bytes(bgp_keepalive, from_hex("0013 04"));
    // PPTP Start-Control-Connection-Request, cut after the message type.
    bytes pptp = from_hex("009c 0001 1a2b3c4d 0001 0000");
    bytes nbt_message = from_hex("00 00 0004 ff534d42");
    bytes smb_direct = from_hex("00 000004 ff534d42");
    const char *beep_text = "MSG 0 1 . 0 0\r\n";
    bytes beep(beep_text, beep_text + 15);
    bytes msdp_keepalive = from_hex("04 0003");
    bytes rpki_reset = from_hex("01 02 0000 00000008");
    bytes tls_alert = from_hex("15 0303 0002 0100");
    const char *user = "USER anonymous\r\n";
    bytes ftp(user, user + 16);
    const struct {
        const char *name;
        bytes frame;
        const char *options;
        std::string tail;
    } cases[] = {
        {"http on 8080", seg(40000, 8080, get), "-n", "length 16: HTTP: GET / HTTP/1.1"},
        {"first matching row wins", seg(21, 80, get), "-n", "length 16: FTP: GET / HTTP/1.1"},
        {"openflow", seg(6653, 40000, openflow), "-n", "length 8: OpenFlow 1.3, HELLO, xid 0x00000001, length 8"},
        // the message after the marker is cut short of the call header
        {"nfs call", seg(900, 2049, nfs_call), "-n", "length 12: NFS request xid 7 8 [|nfs]"},
        {"nfs call from the server port", seg(2049, 900, nfs_call), "-n", "length 12"},
        {"nfs reply", seg(2049, 900, nfs_reply), "-n", "length 12: NFS reply xid 7  [|nfs]"},
        {"no printer for the port", seg(40000, 5001, get), "-n", "length 16"},
        {"dns after its length prefix", seg(40000, 53, dns_query), "-n", "length 31: 4660+ A? example.com. (29)"},
        {"dns on 5353 as unicast", seg(5353, 40000, dns_query), "-n", "length 31: 4660+ A? example.com. (29)"},
        {"dns of the length prefix alone", seg(40000, 53, {0, 0}), "-n", "length 2"},
        {"smtp", seg(25, 40000, smtp), "-n", "length 16: SMTP: 220 mail ESMTP"},
        {"rtsp on 8554", seg(40000, 8554, options), "-n", "length 20: RTSP: OPTIONS * RTSP/1.0"},
        {"-T zmtp1", seg(40000, 80, get), "-n -T zmtp1",
         "length 16: ZMTP/1.0\n\t frame flags+body  (8-bit) length 71 (15 captured), flags 0x45 [|zmtp1]"},
        {"other -T type", seg(40000, 80, get), "-n -T rtp", "length 16"},
        // Each row's text against the length: ": " where the printer goes on
        // with the line, nothing where it prints nothing or starts a line.
        {"telnet", seg(23, 40000, telnet), "-n", "length 6 [telnet WILL ECHO, DO SUPPRESS GO AHEAD]"},
        {"bgp", seg(40000, 179, bgp_keepalive), "-n", "length 19: BGP"},
        {"pptp", seg(40000, 1723, pptp), "-n", "length 12: pptp CTRL_MSGTYPE=SCCRQ [|pptp]"},
        {"netbios session", seg(40000, 139, nbt_message), "-n", "length 8 NBT Session Packet: Session Message"},
        {"smb over tcp", seg(40000, 445, smb_direct), "-n", "length 8 [|SMB]"},
        {"beep", seg(40000, 10288, beep), "-n",
         "length 15: BEEP MSG\n\t0x0000:  4d53 4720 3020 3120 2e20 3020 300d 0a    MSG.0.1...0.0.."},
        {"ftp", seg(40000, 21, ftp), "-n", "length 16: FTP: USER anonymous"},
        {"msdp", seg(40000, 639, msdp_keepalive), "-n", "length 3: MSDP Keepalive"},
        {"rpki-rtr", seg(40000, 323, rpki_reset), "-n", "length 8: RPKI-RTR Reset Query"},
        {"ldp", seg(40000, 646, ldp_two), "-n", "length 36: LDP, Label-Space-ID: 10.0.0.1:0, pdu-length: 14"},
        {"ldp at -v", seg(40000, 646, ldp_two), "-n -v",
         "length 36\n\tLDP, Label-Space-ID: 10.0.0.1:0, pdu-length: 14"
         "\n\t  Keepalive Message (0x0201), length: 4, Message ID: 0x00000007, Flags: [ignore if unknown]"},
        {"ldp keepalive alone, below the PDU minimum", seg(40000, 646, ldp_keepalive), "-n", "win 100, length 18"},
        {"tls", seg(443, 40000, tls_alert), "-n", "length 7: TLSv1.2 Alert warning close_notify"},
    };
    for (const auto &c : cases) {
        std::string out = print_packet(DLT_EN10MB, c.frame, c.options);
        EXPECT_TRUE(ends_with(out, c.tail)) << c.name << ": " << out;
    }
}

// An IPv6 header followed by an extension header: the IPv6 printer has
// printed the addresses, the TCP printer prints the ports alone.
TEST(TcpPrint, PortsOnlyAfterExtensionHeaders)
{
    bytes seg = tcp(40000, 5001, 1, 0, SYN, 502);
    bytes ip = ipv6(0, v6_client, v6_server, unsigned(seg.size() + 8));
    bytes b = ether(0x86dd);
    put_bytes(b, ip);
    put_bytes(b, {6, 0, 1, 4, 0, 0, 0, 0});   // hop-by-hop: PadN
    put_bytes(b, seg);
    std::string out = print_packet(DLT_EN10MB, b, "-n");
    EXPECT_NE(out.find("40000 > 5001: Flags [S], seq 1, win 502, length 0"), std::string::npos) << out;
    EXPECT_EQ(out.find(".40000 >"), std::string::npos) << out;
}

} // namespace

namespace {

// Every prefix of segments rich in options and hand-offs prints without a
// read past the capture (the checked build aborts on one) and ends its
// options cleanly in a marker once they are cut.
TEST(TcpPrint, EveryCutStaysInsideTheCapture)
{
    const bytes option_sets[] = {
        {2, 4, 0x05, 0xb4, 4, 2, 8, 10, 0, 0, 0, 9, 0, 0, 0, 1, 1, 3, 3, 7, 1, 1, 5, 10, 0, 0, 0, 1, 0, 0, 0, 2},
        md5_option(),
        {30, 20, 0x20, 0x05, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 4, 0, 5, 254, 6, 0xf9, 0x89, 1, 2, 28, 4, 0, 0x3d, 1, 1},
        {20, 6, 5, 0xaa, 0xbb, 0xcc, 99, 6, 1, 2, 3, 4, 30, 22, 0x36, 1, 0x20, 1, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0,
         0, 0, 0, 1, 1, 0xbb, 1, 1},
    };
    const struct {
        unsigned sport, dport, flags;
        bytes data;
    } payloads[] = {
        {40000, 2049, PSH | ACK, from_hex("80000028 00000007 00000000 00000002")},
        {6653, 40000, PSH | ACK, from_hex("04000010 00000001 0102030405060708")},
        {639, 40000, PSH | ACK, from_hex("0100080102030405")},
        {323, 40000, PSH | ACK, from_hex("01000000 00000008")},
        {10288, 40000, PSH | ACK, bytes{'M', 'S', 'G', ' ', '0'}},
        {80, 40000, RST | ACK, bytes(40, 'r')},
    };
    for (const bytes &opts : option_sets) {
        for (const auto &pl : payloads) {
            bytes seg = tcp(pl.sport, pl.dport, 1, 2, pl.flags, 100, opts, pl.data);
            for (const bytes &frame : {eth_ipv4(6, {10, 0, 0, 1}, {10, 0, 0, 2}, seg), eth_ipv6(seg)}) {
                unsigned tcp_start = frame[12] == 0x86 ? 14 + 40 : 14 + 20;
                for (unsigned cut = tcp_start; cut <= frame.size(); ++cut) {
                    std::string out = print_packet(DLT_EN10MB, frame, "-n -vv", cut);
                    if (cut < tcp_start + 20 + opts.size()) {
                        EXPECT_TRUE(ends_with(out, "[|tcp]") || ends_with(out, "[|tcp]>")) << cut << ": " << out;
                    }
                }
            }
        }
    }
}

} // namespace

namespace {

// An IPv4 header whose version nibble says 6 is taken as IPv6 for the
// addresses; when its 40 bytes were not all captured nothing is read from
// beyond them.
TEST(TcpPrint, VersionSixNibbleInShortIPv4Header)
{
    bytes frame = to_server(1, 2, ACK);
    frame[14] = 0x65;
    frame[14 + 10] = frame[14 + 11] = 0;
    set16(frame, 14 + 10, test_checksum(frame.data() + 14, 20));
    std::string out = print_packet(DLT_EN10MB, frame, "-n", 14 + 20 + 3);
    EXPECT_EQ(out, "IP6, wrong link-layer encapsulation [|tcp]");
}

} // namespace
