// AH and IPComp header printers, through the IPv4 and IPv6 protocol
// demultiplexers: the AH length, continuing behind it, and truncation.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// AH header: next header, length byte, SPI, sequence number and
// 4 * length - 4 bytes of integrity check value.
bytes ah(unsigned next, unsigned length_byte, uint32_t spi, uint32_t seq)
{
    bytes b;
    put8(b, next);
    put8(b, length_byte);
    put16(b, 0);
    put32(b, spi);
    put32(b, seq);
    for (unsigned i = 12; i < 8 + 4 * length_byte; ++i)
        put8(b, 0xa0 + (i & 0x0f));
    return b;
}

bytes frame4(uint8_t proto, const bytes &payload)
{
    bytes f = ether(0x0800);
    put_bytes(f, ipv4(proto, {10, 0, 0, 1}, {10, 0, 0, 2}, unsigned(payload.size())));
    put_bytes(f, payload);
    return f;
}

const bytes addr6_a = from_hex("2001 0db8 0000 0000 0000 0000 0000 0001");
const bytes addr6_b = from_hex("2001 0db8 0000 0000 0000 0000 0000 0002");

bytes frame6(uint8_t next, const bytes &payload)
{
    bytes f = ether(0x86dd);
    put_bytes(f, ipv6(next, addr6_a, addr6_b, unsigned(payload.size())));
    put_bytes(f, payload);
    return f;
}

bytes cat(const bytes &a, const bytes &b)
{
    bytes r = a;
    put_bytes(r, b);
    return r;
}

TEST(Ah, LengthAndProtectedHeader)
{
    // Length byte 4: 16 bytes counted, the protected header 24 bytes in.
    bytes ah4 = ah(253, 4, 0x1000, 5);
    ASSERT_EQ(ah4.size(), 24u);
    bytes with_payload = cat(ah4, from_hex("01020304"));
    EXPECT_EQ(print_packet(DLT_EN10MB, frame4(51, with_payload), "-n"),
              "IP 10.0.0.1 > 10.0.0.2: AH(spi=0x00001000,seq=0x5):  ip-proto-253 4");
    EXPECT_EQ(print_packet(DLT_EN10MB, frame4(51, with_payload), "-v -n"),
              "IP (tos 0x0, ttl 64, id 1, offset 0, flags [DF], proto AH (51), length 48)\n    "
              "10.0.0.1 > 10.0.0.2: AH(spi=0x00001000,sumlen=16,seq=0x5):  ip-proto-253 4");

    // An AH header nested behind another, then UDP (whose printer shows
    // only the ports when the addresses were printed before it).
    bytes udp_seg = udp(5000, 6000, from_hex("68692121"));
    bytes nested = cat(ah(51, 1, 0xfeedf00d, 0xffffffff), cat(ah(17, 2, 2, 3), udp_seg));
    EXPECT_EQ(print_packet(DLT_EN10MB, frame4(51, nested), "-n"),
              "IP 10.0.0.1 > 10.0.0.2: AH(spi=0xfeedf00d,seq=0xffffffff): AH(spi=0x00000002,seq=0x3): "
              "5000 > 6000: UDP, length 4");
    EXPECT_EQ(print_packet(DLT_EN10MB, frame6(51, cat(ah(17, 2, 2, 3), udp_seg)), "-n"),
              "IP6 2001:db8::1 > 2001:db8::2: AH(spi=0x00000002,seq=0x3): "
              "5000 > 6000: UDP, length 4");
}

TEST(Ah, Truncation)
{
    bytes f = frame4(51, cat(ah(253, 4, 0x1000, 5), from_hex("01020304")));
    const unsigned at = 14 + 20;
    struct {
        unsigned caplen;
        const char *expected;
    } cuts[] = {
        {at + 7, "IP 10.0.0.1 > 10.0.0.2: [|AH]"},
        {at + 8, "IP 10.0.0.1 > 10.0.0.2: AH(spi=0x00001000[|AH]"},
        {at + 11, "IP 10.0.0.1 > 10.0.0.2: AH(spi=0x00001000[|AH]"},
        // The check value cut by the capture: marked, and the walk goes on.
        {at + 12, "IP 10.0.0.1 > 10.0.0.2: AH(spi=0x00001000,seq=0x5[truncated]):  ip-proto-253 4"},
        {at + 23, "IP 10.0.0.1 > 10.0.0.2: AH(spi=0x00001000,seq=0x5[truncated]):  ip-proto-253 4"},
        {at + 24, "IP 10.0.0.1 > 10.0.0.2: AH(spi=0x00001000,seq=0x5):  ip-proto-253 4"},
    };
    for (const auto &cut : cuts)
        EXPECT_EQ(print_packet(DLT_EN10MB, f, "-n", cut.caplen), cut.expected) << cut.caplen;

    bytes udp_behind = frame4(51, cat(ah(17, 4, 1, 1), udp(5000, 6000, from_hex("68692121"))));
    EXPECT_EQ(print_packet(DLT_EN10MB, udp_behind, "-n", at + 16),
              "IP 10.0.0.1 > 10.0.0.2: AH(spi=0x00000001,seq=0x1[truncated]): [|udp]");

    // An AH length past the datagram's end leaves no payload behind it
    // rather than a wrapped length.
    bytes too_long = ah(253, 1, 7, 8);
    too_long[1] = 200;
    EXPECT_EQ(print_packet(DLT_EN10MB, frame4(51, too_long), "-n"),
              "IP 10.0.0.1 > 10.0.0.2: AH(spi=0x00000007,seq=0x8[truncated]):  ip-proto-253 0");
}

TEST(Ipcomp, HeaderOnly)
{
    bytes comp = from_hex("04 00 1234 deadbeef cafe");
    EXPECT_EQ(print_packet(DLT_EN10MB, frame4(108, comp), "-n"), "IP 10.0.0.1 > 10.0.0.2: IPComp(cpi=0x1234)");
    EXPECT_EQ(print_packet(DLT_EN10MB, frame6(108, comp), "-n"),
              "IP6 2001:db8::1 > 2001:db8::2: IPComp(cpi=0x1234)");
    // Only 9 captured bytes show the index; 8 or fewer do not.
    EXPECT_EQ(print_packet(DLT_EN10MB, frame4(108, comp), "-n", 14 + 20 + 9),
              "IP 10.0.0.1 > 10.0.0.2: IPComp(cpi=0x1234)");
    EXPECT_EQ(print_packet(DLT_EN10MB, frame4(108, comp), "-n", 14 + 20 + 8), "IP 10.0.0.1 > 10.0.0.2: [|IPCOMP]");
    EXPECT_EQ(print_packet(DLT_EN10MB, frame4(108, from_hex("04 00 1234")), "-n"),
              "IP 10.0.0.1 > 10.0.0.2: [|IPCOMP]");
}

} // namespace
