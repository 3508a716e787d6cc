// UDP printer: header and length checks, checksum verdicts, -T packet
// types, the order of the port table, the sniffed payloads, and the vat,
// RTP and RTCP printers.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds UDP datagrams byte by byte, wraps them in IP and Ethernet, feeds them to print_packet and
// compares the printed line with the expected text. udp_raw() takes the header fields as given,
// while v4() and v6() work on their own copy of a segment, fill in its checksum unless told not
// to, and put the outer headers in front. Tables of udp_case rows go through run_cases(); the RTP
// and RTCP tests use rtp_text() to compare only what follows the endpoints. Capture lengths and
// patch offsets rest on fixed header sizes: Ethernet 14, IPv4 20, IPv6 40, UDP 8.
const bytes addr6_a = from_hex("fe80 0000 0000 0000 0000 0000 0000 0001");
const bytes addr6_b = from_hex("fe80 0000 0000 0000 0000 0000 0000 0002");

// UDP header with an explicit length field and checksum.
bytes udp_raw(unsigned sport, unsigned dport, unsigned length_field, unsigned checksum, const bytes &payload)
{
    // Nothing ties length_field to payload.size(), so a test can make the two disagree. An honest
    // header carries payload size plus 8, for example 12 for filler(4).
    bytes b;
    put16(b, sport);
    put16(b, dport);
    put16(b, length_field);
    put16(b, checksum);
    put_bytes(b, payload);
    return b;
}

// Ethernet + IPv4 (10.0.0.1 > 10.0.0.2) + segment, the UDP checksum filled
// in unless keep_checksum.
bytes v4(bytes seg, bool keep_checksum = false, unsigned frag = 0x4000)
{
    bytes ip = ipv4(17, {10, 0, 0, 1}, {10, 0, 0, 2}, unsigned(seg.size()), 64, 1, frag);
    // The checksum sits at bytes 6 and 7, so a segment shorter than a whole UDP header is left as
    // it is. The default frag value 0x4000 is the don't-fragment bit, which ip4v() expects as
    // [DF].
    if (!keep_checksum && seg.size() >= 8) {
        // The field has to be zero while the sum is taken, since the sum covers the whole segment,
        // including whatever checksum udp() or udp_raw() put there.
        set16(seg, 6, 0);
        set16(seg, 6, pseudo_checksum(ip, seg, 17));
    }
    bytes f = ether(0x0800);
    put_bytes(f, ip);
    put_bytes(f, seg);
    return f;
}

// Shorthand for a well-formed datagram: udp() makes the header and the overload above fills in the
// checksum. Rows that need a wrong length or checksum call that overload directly with udp_raw()
// and true.
bytes v4(unsigned sport, unsigned dport, const bytes &payload)
{
    return v4(udp(sport, dport, payload));
}

// Ethernet + IPv6 (fe80::1 > fe80::2) + segment, checksum as for v4().
bytes v6(bytes seg, bool keep_checksum = false)
{
    // Unlike v4() there is no size test here, so a segment shorter than 8 bytes has to come with
    // keep_checksum set. This header also supplies the addresses for the pseudo-header sum below.
    bytes ip = ipv6(17, addr6_a, addr6_b, unsigned(seg.size()));
    if (!keep_checksum) {
        set16(seg, 6, 0);
        set16(seg, 6, pseudo_checksum(ip, seg, 17));
    }
    bytes f = ether(0x86dd);
    put_bytes(f, ip);
    put_bytes(f, seg);
    return f;
}

// Gives n bytes that run through the ASCII digits 0 to 9 and start again, so filler(4) is 30 31 32
// 33. ForcedTypeOnAnyPort relies on these values, not just on the length.
bytes filler(unsigned n)
{
    bytes b;
    for (unsigned i = 0; i < n; ++i)
        b.push_back(uint8_t(0x30 + i % 10));
    return b;
}

// The IPv4 printer's -v line for a datagram of total length n.
std::string ip4v(unsigned n, const char *flags = "[DF]", unsigned offset = 0)
{
    // n counts the IPv4 header too: 20 + 8 + 4 = 32 for a four-byte payload. The text ends in a
    // newline and four spaces because the UDP part goes on an indented second line.
    return "IP (tos 0x0, ttl 64, id 1, offset " + std::to_string(offset) + ", flags " + flags +
           ", proto UDP (17), length " + std::to_string(n) + ")\n    ";
}

// One row of a run_cases() table. The row doesn't own its expected text: a pointer from c_str() on
// a temporary string is good only until the end of the full expression, so such rows must be
// written inside the run_cases() call itself.
struct udp_case {
    const char *name;
    bytes frame;
    const char *options;
    const char *expected;
    unsigned caplen = ~0u; // from the start of the frame
};

// EXPECT_EQ rather than ASSERT_EQ lets the remaining rows run after a mismatch, and the row name
// tells which one failed.
void run_cases(const std::vector<udp_case> &cases)
{
    for (const udp_case &c : cases)
        EXPECT_EQ(print_packet(DLT_EN10MB, c.frame, c.options, c.caplen), c.expected) << c.name;
}

// IPv4 frame whose IP total length says n bytes of UDP follow, of which
// seg_prefix is present.
bytes v4_short(const bytes &seg_prefix, unsigned n)
{
    // The IP header gets n instead of the size of seg_prefix, and the checksum is not touched, so
    // the prefix may stop in the middle of the UDP header.
    bytes f = ether(0x0800);
    put_bytes(f, ipv4(17, {10, 0, 0, 1}, {10, 0, 0, 2}, n));
    put_bytes(f, seg_prefix);
    return f;
}

TEST(Udp, LengthChecksAndTruncation)
{
    const std::string base = "IP 10.0.0.1.1000 > 10.0.0.2.2000: ";
    // Both datagrams really are 8 + 92 = 100 bytes long. A length field of 20 is believed and
    // prints 20 - 8 = 12; a field of 200 claims 192 payload bytes where 92 exist, which prints as
    // "bad length 192 > 92".
    bytes hundred = udp_raw(1000, 2000, 20, 0, filler(92));
    bytes too_long = udp_raw(1000, 2000, 200, 0, filler(92));
    run_cases({
        {"plain", v4(1000, 2000, filler(4)), "-n", "IP 10.0.0.1.1000 > 10.0.0.2.2000: UDP, length 4"},
        {"empty payload", v4(1000, 2000, {}), "-n", "IP 10.0.0.1.1000 > 10.0.0.2.2000: UDP, length 0"},
        {"network length 7", v4_short(from_hex("03e8 07d0 0010 00"), 7), "-n",
         "IP 10.0.0.1.1000 > 10.0.0.2.2000: truncated-udp 7"},
        {"length field below 8", v4(udp_raw(1000, 2000, 5, 0, filler(4)), true), "-n",
         "IP 10.0.0.1.1000 > 10.0.0.2.2000: truncated-udplength 5"},
        {"length field shorter than datagram", v4(hundred, true), "-n",
         "IP 10.0.0.1.1000 > 10.0.0.2.2000: UDP, length 12"},
        {"length field longer than datagram", v4(too_long, true), "-n",
         "IP 10.0.0.1.1000 > 10.0.0.2.2000: UDP, bad length 192 > 92"},
        // Ports not captured: addresses only.
        {"3 bytes captured", v4(1000, 2000, filler(4)), "-n", "IP 10.0.0.1 > 10.0.0.2: [|udp]", 14 + 20 + 3},
        {"6 bytes captured", v4(1000, 2000, filler(4)), "-n", "IP 10.0.0.1.1000 > 10.0.0.2.2000: [|udp]",
         14 + 20 + 6},
        {"7 bytes captured", v4(1000, 2000, filler(4)), "-n", "IP 10.0.0.1.1000 > 10.0.0.2.2000: [|udp]",
         14 + 20 + 7},
        {"ipv6", v6(udp(1000, 2000, filler(4))), "-n", "IP6 fe80::1.1000 > fe80::2.2000: UDP, length 4"},
    });
}

TEST(Udp, ChecksumVerdicts)
{
    bytes good = v4(1000, 2000, filler(4));
    bytes bad = good;
    // Offset of the UDP checksum in the frame: Ethernet 14, IPv4 20, then 6 bytes into the UDP
    // header.
    const size_t cksum_at = 14 + 20 + 6;
    unsigned correct = unsigned(bad[cksum_at] << 8 | bad[cksum_at + 1]);
    // The XOR flips one bit in each hex digit, so the stored value is sure to differ from the
    // correct one. Both values go into the expected text, found first and computed second.
    set16(bad, cksum_at, correct ^ 0x1111);
    char bad_text[80];
    snprintf(bad_text, sizeof bad_text, "[bad udp cksum 0x%04x -> 0x%04x!] ", correct ^ 0x1111, correct);
    bytes zero = v4(udp_raw(1000, 2000, 12, 0, filler(4)), true);
    // 0x2000 sets more-fragments with offset 0. The UDP header is present, so ports and length can
    // still be printed, but a checksum covers the whole datagram and can't be judged from one
    // fragment.
    bytes fragment = v4(udp(1000, 2000, filler(4)), false, 0x2000);

    bytes good6 = v6(udp(1000, 2000, filler(4)));
    bytes zero6 = v6(udp_raw(1000, 2000, 12, 0, filler(4)), true);
    bytes ip6 = ipv6(17, addr6_a, addr6_b, 12);
    bytes seg6 = udp_raw(1000, 2000, 12, 0, filler(4));
    char zero6_text[80];
    // In IPv4 a zero UDP checksum means none was computed; over IPv6 it gets no such exemption.
    // The expected text therefore holds the value computed over seg6, whose checksum field is zero
    // as the sum requires.
    snprintf(zero6_text, sizeof zero6_text, "[bad udp cksum 0x0000 -> 0x%04x!] ", pseudo_checksum(ip6, seg6, 17));

    const std::string tail = "10.0.0.1.1000 > 10.0.0.2.2000: ";
    const std::string v6head = "IP6 (hlim 64, next-header UDP (17) payload length: 12) fe80::1.1000 > fe80::2.2000: ";
    // Each row holds options, name and expected text. The verdict shows from -vv on for IPv4 but
    // already at -v for IPv6, which is why the good and bad IPv4 frames appear at both levels.
    const std::string cases[][3] = {
        {"-v -n", "good ipv4 at -v", ip4v(32) + tail + "UDP, length 4"},
        {"-vv -n", "good ipv4 at -vv", ip4v(32) + tail + "[udp sum ok] UDP, length 4"},
        {"-vv -n", "bad ipv4", ip4v(32) + tail + bad_text + "UDP, length 4"},
        {"-v -n", "bad ipv4 at -v", ip4v(32) + tail + "UDP, length 4"},
        {"-vv -n", "zero ipv4", ip4v(32) + tail + "[no cksum] UDP, length 4"},
        {"-vv -n -K", "bad ipv4 with -K", ip4v(32) + tail + "UDP, length 4"},
        {"-vv -n -q", "-q keeps the mark", ip4v(32) + tail + "[udp sum ok] UDP, length 4"},
        {"-v -n", "good ipv6 at -v", v6head + "[udp sum ok] UDP, length 4"},
        {"-v -n", "zero ipv6 takes part", v6head + zero6_text + "UDP, length 4"},
        {"-n", "good ipv6 without -v", "IP6 fe80::1.1000 > fe80::2.2000: UDP, length 4"},
    };
    // Runs parallel to cases: entry i is the frame for row i. The loop below is bounded by cases
    // alone, so a new row needs its frame at the same position here.
    const bytes *frames[] = {&good, &good, &bad, &bad, &zero, &bad, &good, &good6, &zero6, &good6};
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        EXPECT_EQ(print_packet(DLT_EN10MB, *frames[i], cases[i][0].c_str()), cases[i][2]) << cases[i][1];

    // A first fragment (more-fragments set): no verdict.
    std::string frag_text = print_packet(DLT_EN10MB, fragment, "-vv -n");
    // "cksum" catches both the bad and the "no cksum" mark, and "sum ok" the good one. The third
    // check wants the length right behind the endpoints, so no other mark can slip in between.
    EXPECT_EQ(frag_text.find("cksum"), std::string::npos) << frag_text;
    EXPECT_EQ(frag_text.find("sum ok"), std::string::npos) << frag_text;
    EXPECT_NE(frag_text.find(tail + "UDP, length 4"), std::string::npos) << frag_text;

    // Payload not wholly captured: no verdict either way.
    EXPECT_EQ(print_packet(DLT_EN10MB, bad, "-vv -n", unsigned(bad.size() - 1), unsigned(bad.size())),
              ip4v(32) + tail + "UDP, length 4");
}

// Behind an IPv6 extension header the IPv6 printer has shown the addresses:
// only the ports are printed, and the checksum is still verified.
TEST(Udp, PortsOnlyBehindExtensionHeader)
{
    bytes seg = udp(1000, 2000, filler(4));
    // The pseudo header names the upper-layer protocol and its own length, here UDP and 12 bytes.
    // The header actually sent says 60 and 8 + 12 = 20 bytes, so summing against that one would
    // give a wrong checksum.
    set16(seg, 6, pseudo_checksum(ipv6(17, addr6_a, addr6_b, unsigned(seg.size())), seg, 17));
    bytes dstopts = from_hex("1100 0104 0000 0000"); // next header UDP, PadN
    bytes f = ether(0x86dd);
    put_bytes(f, ipv6(60, addr6_a, addr6_b, unsigned(dstopts.size() + seg.size())));
    put_bytes(f, dstopts);
    put_bytes(f, seg);
    EXPECT_EQ(print_packet(DLT_EN10MB, f, "-n"), "IP6 fe80::1 > fe80::2: DSTOPT 1000 > 2000: UDP, length 4");
    std::string verbose = print_packet(DLT_EN10MB, f, "-v -n");
    EXPECT_NE(verbose.find(" 1000 > 2000: [udp sum ok] UDP, length 4"), std::string::npos) << verbose;
}

// A DNS query for "a." with id 0x1234 and RD set: 19 bytes.
const bytes dns_query = from_hex("1234 0100 0001 0000 0000 0000 0161 00 0001 0001");

TEST(Udp, PortTableOrder)
{
    // LWAPP control: 6 bytes of access-point identity before the transport
    // header when the message goes to port 12223.
    bytes lwapp = from_hex("aaaa aaaa aaaa 4403 0010 0000 0301 0008 0000 0001");
    const char *lwapp_ident =
        "LWAPPv1, Control frame, Radio-id 0, Flags [0x04], Frag-id 3, length 16, Msg-type: Join Request, "
        "Seq 1, Msg-len 8, Session 0x00000001";
    // What comes out when the six identity bytes are not skipped and 0xaa is read as the header.
    // Its bits 10 101 010 give version 2, radio 5 and flags 2, with the control bit 0x04 clear,
    // hence a data frame; the next bytes give fragment 170 and length 0xaaaa = 43690.
    const char *lwapp_no_ident = "LWAPPv2, Data frame, Radio-id 5, Flags [0x02], Frag-id 170, length 43690";
    // Several rows match the port table on both sides or only on the source side, so they pin down
    // which row wins. In the first, 53 beats 5353 and the query prints without the (QM) mark of
    // multicast DNS. The vat and whiteboard ports count as destinations only, so the same numbers
    // as source fall back to the plain length.
    run_cases({
        {"53 before 5353", v4(53, 5353, dns_query), "-n", "IP 10.0.0.1.53 > 10.0.0.2.5353: 4660+ A? a. (19)"},
        {"5353 is multicast", v4(5353, 1000, dns_query), "-n",
         "IP 10.0.0.1.5353 > 10.0.0.2.1000: 4660+ A (QM)? a. (19)"},
        {"vat by destination", v4(1000, 3456, from_hex("0503 0007 0000 03e8 0000 0000")), "-n",
         "IP 10.0.0.1.1000 > 10.0.0.2.3456: udp/vat 4 c7 1000 f3 s5"},
        {"vat not by source", v4(3456, 1000, from_hex("0503 0007 0000 03e8 0000 0000")), "-n",
         "IP 10.0.0.1.3456 > 10.0.0.2.1000: UDP, length 12"},
        {"whiteboard not by source", v4(4567, 9999, filler(12)), "-n",
         "IP 10.0.0.1.4567 > 10.0.0.2.9999: UDP, length 12"},
        {"earlier destination row wins", v4(5060, 3456, from_hex("0503 0007 0000 03e8 0000 0000")), "-n",
         "IP 10.0.0.1.5060 > 10.0.0.2.3456: udp/vat 4 c7 1000 f3 s5"},
        {"lwapp control to 12223", v4(1000, 12223, lwapp), "-n",
         (std::string("IP 10.0.0.1.1000 > 10.0.0.2.12223: ") + lwapp_ident).c_str()},
        {"lwapp control both 12223", v4(12223, 12223, lwapp), "-n",
         (std::string("IP 10.0.0.1.12223 > 10.0.0.2.12223: ") + lwapp_ident).c_str()},
        {"lwapp control from 12223", v4(12223, 1000, lwapp), "-n",
         (std::string("IP 10.0.0.1.12223 > 10.0.0.2.1000: ") + lwapp_no_ident).c_str()},
    });
}

TEST(Udp, QuietSkipsPayloadPrinters)
{
    // A DDP datagram (type 7, not decoded) behind a LocalTalk header, from
    // a kip port.
    bytes kip = from_hex("05 06 02  000d 0000 0001 0002 0a 0b 04 05 07");
    // The kip bytes are a 3-byte LocalTalk header and a 13-byte DDP datagram, 16 in all. The DDP
    // part stores destination before source (nets 1 and 2, nodes 10 and 11, sockets 4 and 5),
    // while the text puts the source first: 2.11.5 > 1.10.4.
    run_cases({
        {"dns", v4(53, 1000, dns_query), "-q -n", "IP 10.0.0.1.53 > 10.0.0.2.1000: UDP, length 19"},
        {"kip", v4(768, 1000, kip), "-q -n", "IP 10.0.0.1.768 > 10.0.0.2.1000: UDP, length 16"},
        {"kip without -q", v4(768, 1000, kip), "-n", "IP 10.0.0.1.768 > 10.0.0.2.1000: 2.11.5 > 1.10.4: ddp 7, length 13"},
        {"kip with -v", v4(1000, 16639, kip), "-v -n",
         (ip4v(44) + "10.0.0.1.1000 > 10.0.0.2.16639: kip 2.11.5 > 1.10.4: (hops 0, no checksum) ddp 7, length 13").c_str()},
        {"not a kip port", v4(896, 1000, kip), "-n", "IP 10.0.0.1.896 > 10.0.0.2.1000: UDP, length 16"},
    });
}

TEST(Udp, PacketTypes)
{
    bytes rtp = from_hex("8000 0005 0000 03e8 1122 3344");
    put_bytes(rtp, filler(160));
    bytes rr = from_hex("8000 0000 0000 0000 0000 0000");
    // In the vat rows s, f and c are the first byte, the second byte and the next 16 bits. The
    // number before them is the UDP length field less 16: 20 gives 4, while 12 wraps to
    // 4294967292. In the vt row, 5 and 33 match the bytes 05 84 taken low byte first: 0x8405 = 33
    // * 1024 + 5.
    run_cases({
        {"vat", v4(1000, 2000, from_hex("0503 0007 0000 03e8 0000 0000")), "-n -T vat",
         "IP 10.0.0.1.1000 > 10.0.0.2.2000: udp/vat 4 c7 1000 f3 s5"},
        // A UDP length field below 16 wraps the vat length.
        {"vat short length field", v4(udp_raw(1000, 2000, 12, 0, from_hex("1103 0009 0000 0001")), true),
         "-n -T vat", "IP 10.0.0.1.1000 > 10.0.0.2.2000: udp/vat 4294967292 c9 1 f3 s17"},
        {"vt", v4(1000, 2000, from_hex("0584 0000 0000 0000")), "-n -T vat",
         "IP 10.0.0.1.1000 > 10.0.0.2.2000: udp/vt 8 5 / 33"},
        {"rtp", v4(1000, 2000, rtp), "-n -T rtp", "IP 10.0.0.1.1000 > 10.0.0.2.2000: udp/rtp 160 c0  5 1000"},
        {"rtcp", v4(1000, 2000, from_hex("80c8 0001 0000 0001")), "-n -T rtcp",
         "IP 10.0.0.1.1000 > 10.0.0.2.2000:  sr [8] [|rtcp]"},
        {"-T beats the port table", v4(53, 2000, rtp), "-n -T rtp",
         "IP 10.0.0.1.53 > 10.0.0.2.2000: udp/rtp 160 c0  5 1000"},
        {"carp prints nothing", v4(1000, 2000, rr), "-n -T carp", "IP "},
        {"zmtp1 prints nothing", v4(1000, 2000, rr), "-n -T zmtp1", "IP "},
        {"rtp truncated", v4(1000, 2000, rtp), "-n -T rtp", "IP 10.0.0.1.1000 > 10.0.0.2.2000:  [|rtp]",
         14 + 20 + 8 + 7},
    });
}

std::string rtp_text(const bytes &payload, const char *options)
{
    std::string s = print_packet(DLT_EN10MB, v4(1000, 2000, payload), options);
    // What follows the endpoints (after the IPv4 printer's -v line, if any).
    const std::string head = "10.0.0.1.1000 > 10.0.0.2.2000: ";
    // If the endpoints are missing, the whole text is returned, so the failed comparison shows
    // what was printed instead.
    size_t at = s.find(head);
    return at == std::string::npos ? s : s.substr(at + head.size());
}

TEST(Udp, Rtp)
{
    // The padding makes the limits exact. Version 2 leaves 172 - 12 = 160 bytes: an extension of
    // 0x27 words takes 4 + 156 and fits, 0x28 words doesn't. Version 1 leaves 172 - 8 = 164:
    // options of 2 and 0x27 words take 8 + 156 and fit, one of 0x2a words needs 168. An option of
    // length 0 would never move the walk forward, so it is marked too.
    struct {
        const char *name;
        const char *hex; // padded to 172 bytes with zeros
        const char *options;
        const char *expected;
    } cases[] = {
        {"v2 marker", "8080 0005 0000 03e8 1122 3344", "-n -T rtp", "udp/rtp 160 c0 * 5 1000"},
        {"v2 ssrc", "8000 0005 0000 03e8 1122 3344", "-v -n -T rtp", "udp/rtp 160 c0  5 1000 287454020"},
        {"v2 extension fits", "9008 0006 0000 03e8 0000 0001 bede 0027", "-v -n -T rtp",
         "udp/rtp 160 c8 + 6 1000 1"},
        {"v2 extension too long", "9008 0006 0000 03e8 0000 0001 bede 0028", "-v -n -T rtp",
         "udp/rtp 160 c8 + 6 1000 1 !ext"},
        {"h261 header", "801f 0007 0000 0010 0000 0002 abcd 0000", "-v -n -T rtp",
         "udp/rtp 160 c31  7 16 2 0xabcd"},
        {"h261 after extension", "901f 0007 0000 0010 0000 0002 0000 0001 0000 0000 1234 5678", "-v -n -T rtp",
         "udp/rtp 160 c31 + 7 16 2 0x1234"},
        {"v1 options end", "4085 0009 0000 0020 8001 0000", "-v -n -T rtp",
         "udp/rtpv1 164 c5 + 9 32 2147549184"},
        {"v1 option chain", "4085 0009 0000 0020 0002 0000 0000 0000 8027 0000", "-v -n -T rtp",
         "udp/rtpv1 164 c5 + 9 32 131072"},
        {"v1 option too long", "4085 0009 0000 0020 002a 0000", "-v -n -T rtp",
         "udp/rtpv1 164 c5 + 9 32 2752512 !opt"},
        {"v1 option of length 0", "4085 0009 0000 0020 0000 0000", "-v -n -T rtp",
         "udp/rtpv1 164 c5 + 9 32 0 !opt"},
        {"v1 marker", "4045 0009 0000 0020", "-n -T rtp", "udp/rtpv1 164 c5 * 9 32"},
    };
    for (const auto &c : cases) {
        bytes payload = from_hex(c.hex);
        // Padding comes after the hex is parsed, so the bytes in a row are always the start of the
        // payload. A row longer than 172 bytes would be cut.
        payload.resize(172, 0);
        EXPECT_EQ(rtp_text(payload, c.options), c.expected) << c.name;
    }
}

// The RTCP length field counts 32-bit words less one: 0x000d gives 14 * 4 = 56 bytes, which is 8
// of header and sender plus two 24-byte blocks. A field of 0 still means 4 bytes, so the compound
// case moves on to the goodbye.
TEST(Udp, Rtcp)
{
    // Receiver report with two blocks.
    const char *rr2 = "82c9 000d 0000 3039"
                      "0000 0001 0000 0003 0000 0064 0000 0007 0001 0000 0000 8000"
                      "0000 0002 ff00 0004 0000 00c8 0000 0009 0002 0000 0000 0000";
    // Sender report, a packet whose length field is 0, a goodbye.
    const char *compound = "80c8 0006 0000 0001 0000 0010 8000 0000 0000 00a0 0000 0003 0000 01e0"
                           "80cc 0000"
                           "81cb 0001 0000 0001";
    // Times are fixed point: 0001 0000 prints as 1.00 and 0000 8000 as 0.50. With -v the source
    // identifiers appear as well, such as 12345 for 0x3039. The last three rows end before the
    // data their headers or counts promise, and the mark comes after whatever could be printed.
    struct {
        const char *name;
        const char *hex;
        const char *options;
        const char *expected;
    } cases[] = {
        {"rr with two blocks", rr2, "-n -T rtcp", " rr c2 3l 100s 7j @1.00+0.50 4l 200s 9j @2.00+0.00"},
        {"rr at -v", rr2, "-v -n -T rtcp", " rr 12345 c2 1 3l 100s 7j @1.00+0.50 2 4l 200s 9j @2.00+0.00"},
        {"compound", compound, "-n -T rtcp", " sr @16.50 160 3p 480b type-0xcc 4 bye 8"},
        {"compound at -v", compound, "-v -n -T rtcp", " sr 1 @16.50 160 3p 480b type-0xcc 4 bye 8 1"},
        {"sdes", "81ca 0002 0000 0005 0000 0000", "-v -n -T rtcp", " sdes 12 5"},
        {"rr block beyond the datagram", "81c9 0007 0000 0001 0000 0002", "-n -T rtcp", " rr [|rtcp]"},
        {"sr sender info beyond the datagram", "80c8 0006 0000 0001 0000 0010", "-n -T rtcp", " sr [|rtcp]"},
        {"header beyond the datagram", "81cb 0001 0000 0001 8000", "-n -T rtcp", " bye 8 [|rtcp]"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rtp_text(from_hex(c.hex), c.options), c.expected) << c.name;
}

// The summary printers that hand their payload on: OTV to Ethernet, the
// NAT-traversal port to ISAKMP.
TEST(Udp, SummaryPrintersHandOn)
{
    bytes otv = from_hex("0800 0000 0000 0100");
    put_bytes(otv, eth_ipv4(17, {10, 0, 0, 3}, {10, 0, 0, 4}, udp(1, 2, {})));
    bytes isakmp = from_hex("0102030405060708 0000000000000000 00 20 22 08 00000000 0000001c");
    bytes non_esp = from_hex("00000000");
    // On port 4500 four zero bytes mark ISAKMP. Without them the first word is an ESP SPI, as in
    // the "esp in udp" row, and a single ff byte is a keep-alive.
    put_bytes(non_esp, isakmp);
    run_cases({
        {"otv", v4(1000, 8472, otv), "-n",
         "IP 10.0.0.1.1000 > 10.0.0.2.8472: OTV, flags [I] (0x08), overlay 1, instance 0: "
         "IP 10.0.0.3.1 > 10.0.0.4.2: UDP, length 0"},
        {"isakmp", v4(500, 500, isakmp), "-n",
         "IP 10.0.0.1.500 > 10.0.0.2.500: isakmp 2.0 IKE_SA_INIT request [I], spi 0102030405060708/0000000000000000, "
         "msgid 0, length 28"},
        {"non-esp marker", v4(4500, 4500, non_esp), "-n",
         "IP 10.0.0.1.4500 > 10.0.0.2.4500: NONESP-encap: isakmp 2.0 IKE_SA_INIT request [I], "
         "spi 0102030405060708/0000000000000000, msgid 0, length 28"},
        {"esp in udp", v4(4500, 4500, from_hex("00001234 00000005 aabbccdd")), "-n",
         "IP 10.0.0.1.4500 > 10.0.0.2.4500: UDP-encap: ESP(spi=0x00001234,seq=0x5), length 12"},
        {"keep-alive", v4(4500, 4500, from_hex("ff")), "-n", "IP 10.0.0.1.4500 > 10.0.0.2.4500: isakmp-nat-keep-alive"},
    });
}

// filler(4) is 30 31 32 33: 0x30 is the ASN.1 sequence tag and 0x31 a length of 49, with only 2
// bytes left. That gives [len2<asnlen49].
TEST(Udp, ForcedTypeOnAnyPort)
{
    // -T takes a datagram between any ports: the endpoints, then the forced
    // printer (here SNMP, finding a sequence longer than the payload).
    EXPECT_EQ(print_packet(DLT_EN10MB, v4(1000, 2000, filler(4)), "-n -T snmp"),
              "IP 10.0.0.1.1000 > 10.0.0.2.2000:  [len2<asnlen49]");
}

// Every row with a printer and every -T type, cut at every length: the
// checked build aborts on any read past the capture.
TEST(Udp, CheckedSweepTruncation)
{
    CHECKED_SWEEP();
    const unsigned ports[] = {53,   5353, 654,  500,  4500, 7500, 3456,  2103,  5359, 6696, 4567, 496,
                              921,  698,  3503, 701,  1589, 12223, 12222, 5060, 8472, 768,  2049, 9};
    const char *types[] = {"vat", "wb", "rpc", "rtp", "rtcp", "snmp", "aodv", "pgm", "lmp"};
    bytes payload = from_hex("8a01 0203 0000 0000 4243 4445 8001 ffff 9090 0000 0001 0002 0a0b 0405 01");
    put_bytes(payload, filler(40));
    std::vector<bytes> frames;
    // Each port is tried as destination over IPv4 and as source over IPv6, so rows that match on
    // one side only are still reached if that side is covered.
    for (unsigned port : ports) {
        frames.push_back(v4(1000, port, payload));
        frames.push_back(v6(udp(port, 1000, payload)));
    }
    // An IPv4 header whose version nibble says 6: too short to be summed as
    // an IPv6 header.
    bytes odd_version = v4(1000, 2000, filler(4));
    // Byte 14 is the first of the IP header: version 6, header length still 5 words. The EtherType
    // stays IPv4. This frame must be pushed last, because the loop below picks it out as
    // frames.back().
    odd_version[14] = 0x65;
    frames.push_back(odd_version);
    for (const bytes &f : frames) {
        // A cut inside the Ethernet, IP or UDP header is marked as such.
        unsigned headers = (f[14] >> 4) == 6 ? 14 + 40 + 8 : 14 + (f[14] & 0x0f) * 4u + 8;
        // The upper bound is inclusive, so the uncut frame is printed too. Each cut runs at -vv
        // and without -v, as the checksum code depends on verbosity.
        for (unsigned cut = 0; cut <= f.size(); ++cut) {
            std::string verbose = print_packet(DLT_EN10MB, f, "-vv -n", cut);
            std::string plain = print_packet(DLT_EN10MB, f, "-n", cut);
            // The comparison is by address, which works because f is a reference into frames. The
            // odd frame has to be left out: its version nibble makes headers 62 while the frame is
            // only 14 + 20 + 12 = 46 bytes, so even the uncut frame would be expected to carry a
            // mark.
            if (cut < headers && &f != &frames.back()) {
                EXPECT_TRUE(has_truncation_mark(verbose)) << cut << ": " << verbose;
                EXPECT_TRUE(has_truncation_mark(plain)) << cut << ": " << plain;
            }
        }
    }
    // RTP with an extension, H.261 and version 1 options; RTCP reports.
    const char *more[] = {"9008 0006 0000 03e8 0000 0001 bede 0001 0000 0000", "901f 0007 0000 0010 0000 0002 0000 0001",
                          "4085 0009 0000 0020 0002 0000 0000 0000 8001 0000",
                          "82c9 000d 0000 3039 0000 0001 0000 0003 0000 0064 0000 0007 0001 0000 0000 8000",
                          "80c8 0006 0000 0001 0000 0010 8000 0000 0000 00a0 0000 0003 0000 01e0 81c9 0007"};
    // Starts with the generic payload, so each forced type sees that one as well as the RTP and
    // RTCP samples, including samples meant for another protocol.
    std::vector<bytes> payloads = {payload};
    for (const char *hex : more)
        payloads.push_back(from_hex(hex));
    for (const char *t : types) {
        std::string opts = std::string("-v -n -T ") + t;
        for (const bytes &pl : payloads) {
            bytes f = v4(1000, 2000, pl);
            // The text is thrown away: these runs only check that no cut makes a printer read past
            // the capture, not what it prints.
            for (unsigned cut = 0; cut <= f.size(); ++cut)
                print_packet(DLT_EN10MB, f, opts.c_str(), cut);
        }
    }
}

} // namespace
