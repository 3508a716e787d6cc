// PPPoE printer: the discovery packets with their tags, session frames and
// bad payload lengths, on the PPP_ETHER link type and behind Ethernet.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int dlt_ppp_ether = 51;

struct pppoe_case {
    const char *hex;
    const char *expected;
};

class pppoe_packets : public ::testing::TestWithParam<pppoe_case> {};

TEST_P(pppoe_packets, prints_exact_text)
{
    const pppoe_case &c = GetParam();
    EXPECT_EQ(print_packet(dlt_ppp_ether, from_hex(c.hex), "-v"), c.expected) << c.hex;
}

const pppoe_case discovery_cases[] = {
    {"1109 0000 000c 01010000 0103000401020304", "PPPoE PADI [Service-Name] [Host-Uniq 0x01020304]"},
    {"1107 0000 000d 0102000569737 02d31 01010000", "PPPoE PADO [AC-Name \"isp-1\"] [Service-Name]"},
    // Mostly unprintable data is all hex; mostly printable shows dots.
    {"1107 0000 0009 01040005 4142430a00", "PPPoE PADO [AC-Cookie \"ABC..\"]"},
    {"1107 0000 0009 01040005 41010a0d00", "PPPoE PADO [AC-Cookie 0x41010A0D00]"},
    {"1119 0000 0004 01010000", "PPPoE PADR [Service-Name]"},
    {"1165 1234 0004 01010000", "PPPoE PADS [ses 0x1234] [Service-Name]"},
    {"11a7 1234 0000", "PPPoE PADT [ses 0x1234]"},
    {"1133 0000 0004 09990000", "PPPoE PAD-33 [TAG-0x999]"},
    // An EOL tag ends the walk.
    {"1109 0000 0008 00000000 01010000", "PPPoE PADI [EOL]"},
    {"2209 0000 0004 01010000", " [ver 2] [type 2]PPPoE PADI [Service-Name]"},
    // Payload lengths: over the PADI maximum, beyond the frame.
    {"1109 0000 05c7 01010000", "PPPoE PADI [len 1479!] [len 1479 > 4!] [Service-Name]"},
    {"1109 0000 0100 01010000", "PPPoE PADI [len 256 > 4!] [Service-Name]"},
    // Tag data beyond the capture.
    {"1107 0000 0018 01020014 6973702d31", "PPPoE PADO [len 24 > 9!][|pppoe]"},
    {"1107 0000 0002 0102", "PPPoE PADO[|pppoe]"},
    {"1109 0000 00", "truncated-pppoe 5"},
};
INSTANTIATE_TEST_SUITE_P(discovery, pppoe_packets, ::testing::ValuesIn(discovery_cases));

TEST(pppoe, session_frames_carry_ppp)
{
    EXPECT_EQ(print_packet(dlt_ppp_ether, from_hex("1100 1234 000a c021 09010008 deadbeef"), ""),
              "PPPoE  [ses 0x1234] LCP, Echo-Request (0x09), id 1, length 10");
    // The PPP frame ends at the payload length, not the frame's end.
    EXPECT_EQ(print_packet(dlt_ppp_ether, from_hex("1100 0001 0004 c023 0101 0008 0000"), ""),
              "PPPoE  [ses 0x1] [|pap 0x01]");
}

TEST(pppoe, long_printable_tag_shows_79_characters)
{
    bytes b = from_hex("1107 0000 0068 0104 0064");
    b.insert(b.end(), 100, 'c');
    EXPECT_EQ(print_packet(dlt_ppp_ether, b, ""),
              "PPPoE PADO [AC-Cookie \"" + std::string(79, 'c') + "\"]");
}

TEST(pppoe, ethertypes_reach_the_printer)
{
    bytes padi = ether(0x8863);
    put_bytes(padi, from_hex("1109 0000 0004 01010000"));
    EXPECT_NE(print_packet(DLT_EN10MB, padi, "-n").find("PPPoE PADI [Service-Name]"), std::string::npos);

    bytes session = ether(0x8864);
    put_bytes(session, from_hex("1100 1234 000a c021 09010008 deadbeef"));
    EXPECT_NE(print_packet(DLT_EN10MB, session, "-n").find("PPPoE  [ses 0x1234] LCP, Echo-Request"),
              std::string::npos);

    bytes ppp = ether(0x880b);
    put_bytes(ppp, from_hex("ff03 c021 05070004"));
    EXPECT_NE(print_packet(DLT_EN10MB, ppp, "-n").find(": LCP, Term-Request (0x05), id 7, length 6"),
              std::string::npos);
}

} // namespace
