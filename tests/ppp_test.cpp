// PPP printer: frame prefixes and protocol fields, the control protocols
// with their options, PAP and CHAP, HDLC unescaping, the serial-line link
// type and truncation.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int dlt_ppp = 9;
constexpr int dlt_ppp_serial = 50;
constexpr int dlt_raw = 12;

struct ppp_case {
    const char *hex;
    const char *options;
    const char *expected;
};

class ppp_frames : public ::testing::TestWithParam<ppp_case> {};

TEST_P(ppp_frames, prints_exact_text)
{
    const ppp_case &c = GetParam();
    EXPECT_EQ(print_packet(dlt_ppp, from_hex(c.hex), c.options), c.expected) << c.hex;
}

const ppp_case control_cases[] = {
    // LCP configure request with the common options, terse and verbose.
    {"ff03 c021 0101001d 010405d4 020600000000 0305c22305 050612345678 0702 0802", "",
     "LCP, Conf-Request (0x01), id 1, length 31"},
    {"ff03 c021 0101001d 010405d4 020600000000 0305c22305 050612345678 0702 0802", "-v",
     "LCP, Conf-Request (0x01), id 1, length 31"
     "\n\tencoded length 29 (=Option(s) length 25)"
     "\n\t  MRU Option (0x01), length 4: 1492"
     "\n\t  ACCM Option (0x02), length 6: 0x00000000"
     "\n\t  Auth-Prot Option (0x03), length 5: CHAP, MD5"
     "\n\t  Magic-Num Option (0x05), length 6: 0x12345678"
     "\n\t  PFC Option (0x07), length 2"
     "\n\t  ACFC Option (0x08), length 2"},
    // Ack: a bad MRU length goes on, a bad Magic-Num length ends the walk.
    {"ff03 c021 02020010 010505dc00 0505112233 0702", "-v",
     "LCP, Conf-Ack (0x02), id 2, length 18"
     "\n\tencoded length 16 (=Option(s) length 12)"
     "\n\t  MRU Option (0x01), length 5 (length bogus, should be = 4)"
     "\n\t  Magic-Num Option (0x05), length 5 (length bogus, should be = 6)"},
    // Nak: an option of length 1 ends the walk.
    {"ff03 c021 03030008 01010000", "-v",
     "LCP, Conf-Nack (0x03), id 3, length 10"
     "\n\tencoded length 8 (=Option(s) length 4)"
     "\n\t  MRU Option (0x01), length 1 (length bogus, should be >= 2)"},
    // Reject: an option type above 30, an end-point discriminator, callback.
    {"ff03 c021 04040014 28040000 130903001122334455 0d0306", "-v -n",
     "LCP, Conf-Reject (0x04), id 4, length 22"
     "\n\tencoded length 20 (=Option(s) length 16)"
     "\n\tunknown LCP option 0x28"
     "\n\t  End-Disc Option (0x13), length 9: MAC 00:11:22:33:44:55"
     "\n\t  Call-Back Option (0x0d), length 3: : Callback Operation CBCP (6)"},
    // Auth-Prot PAP adds nothing; an unknown CHAP algorithm is numbered.
    {"ff03 c021 0105000d 0304c023 0305c22399", "-v",
     "LCP, Conf-Request (0x01), id 5, length 15"
     "\n\tencoded length 13 (=Option(s) length 9)"
     "\n\t  Auth-Prot Option (0x03), length 4: PAP"
     "\n\t  Auth-Prot Option (0x03), length 5: CHAP, Unknown Auth Alg 153"},
    // An option longer than the encoded length ends the walk silently.
    {"ff03 c021 01060008 0120aabb", "-v",
     "LCP, Conf-Request (0x01), id 6, length 10\n\tencoded length 8 (=Option(s) length 4)"},
    {"ff03 c021 09050008 deadbeef", "-v",
     "LCP, Echo-Request (0x09), id 5, length 10\n\tencoded length 8 (=Option(s) length 4)"
     "\n\t  Magic-Num 0xdeadbeef"},
    {"ff03 c021 0a05000c deadbeef 01020304", "-v",
     "LCP, Echo-Reply (0x0a), id 5, length 14\n\tencoded length 12 (=Option(s) length 8)"
     "\n\t  Magic-Num 0xdeadbeef\n\t  -----trailing data-----\n\t  0x0000:  0102 0304"},
    {"ff03 c021 0507 0004", "-v", "LCP, Term-Request (0x05), id 7, length 6"},
    {"ff03 c021 0801000a 8057 aabbccdd", "-v",
     "LCP, Prot-Reject (0x08), id 1, length 12\n\tencoded length 10 (=Option(s) length 6)"
     "\n\t  Rejected IP6CP Protocol (0x8057)\n\t  Rejected Packet\n\t    0x0000:  aabb ccdd"},
    {"ff03 c021 0d01000c 01020304 0000003c", "-v",
     "LCP, Time-Rem (0x0d), id 1, length 14\n\tencoded length 12 (=Option(s) length 8)"
     "\n\t  Magic-Num 0x01020304, Seconds-Remaining 60s"},
    {"ff03 c021 0c01000b 01020304 6869 21", "-v",
     "LCP, Ident (0x0c), id 1, length 13\n\tencoded length 11 (=Option(s) length 7)"
     "\n\t  Magic-Num 0x01020304\n\t  Message\n\t    hi!"},
    // -vv adds the header dump and each decoded option's data.
    {"ff03 c021 01010008 010405dc", "-vv",
     "LCP, Conf-Request (0x01), id 1, length 10\n\tencoded length 8 (=Option(s) length 4)"
     "\n\t0x0000:  c021 0101 0008"
     "\n\t  MRU Option (0x01), length 4: 1500\n\t    0x0000:  05dc"},
    // IPCP addresses, DNS and VJ compression.
    {"ff03 8021 01070016 03060a000001 810608080808 0206002d0f01", "-v -n",
     "IPCP, Conf-Request (0x01), id 7, length 24"
     "\n\tencoded length 22 (=Option(s) length 18)"
     "\n\t  IP-Addr Option (0x03), length 6: 10.0.0.1"
     "\n\t  Pri-DNS Option (0x81), length 6: 8.8.8.8"
     "\n\t  IP-Comp Option (0x02), length 6: VJ-Comp (0x2d):"},
    // IP header compression with one suboption.
    {"ff03 8021 01010014 0210 0061 000f 00ff 0100 0005 0028 0102", "-v",
     "IPCP, Conf-Request (0x01), id 1, length 22"
     "\n\tencoded length 20 (=Option(s) length 16)"
     "\n\t  IP-Comp Option (0x02), length 16: IP Header Compression (0x61):"
     "\n\t    TCP Space 15, non-TCP Space 255, maxPeriod 256, maxTime 5, maxHdr 40"
     "\n\t      Suboptions, length 2"
     "\n\t\tRTP-Compression Suboption #1, length 2"},
    {"ff03 8021 0101000c 0a000001 03060a00", "-v",
     "IPCP, Conf-Request (0x01), id 1, length 14"
     "\n\tencoded length 12 (=Option(s) length 8)"
     "\n\t  unknown Option (0x0a), length 0 (length bogus, should be >= 2)"},
    {"ff03 8057 0101000e 010a021122fffe334455", "-v",
     "IP6CP, Conf-Request (0x01), id 1, length 16"
     "\n\tencoded length 14 (=Option(s) length 10)"
     "\n\t  Interface-ID Option (0x01), length 10: 0211:22ff:fe33:4455"},
    {"ff03 80fd 0101000f 1a047800 15032f 1804a503", "-v",
     "CCP, Conf-Request (0x01), id 1, length 17"
     "\n\tencoded length 15 (=Option(s) length 11)"
     "\n\t  Deflate Option (0x1a), length 4: Window: 7K, Method: zlib (0x8), MBZ: 0, CHK: 0"
     "\n\t  BSD-Comp Option (0x15), length 3: Version: 1, Dictionary Bits: 15"
     "\n\t  MVRCA Option (0x18), length 4: Features: 2, PxP: Enabled, History: 5, #CTX-ID: 3"},
    {"ff03 c02b 0101000a 010600c0ffee", "-v",
     "BACP, Conf-Request (0x01), id 1, length 12"
     "\n\tencoded length 10 (=Option(s) length 6)"
     "\n\t  Favored-Peer Option (0x01), length 6: Magic-Num 0x00c0ffee"},
    // Control packets too short for their header.
    {"ff03 c021 0101 00", "-v", "LCP, [|LCP]"},
    {"ff03 8281 0101 00", "", "MPLSCP, [|MPLSCP]"},
};
INSTANTIATE_TEST_SUITE_P(control, ppp_frames, ::testing::ValuesIn(control_cases));

const ppp_case auth_cases[] = {
    {"ff03 c023 0101000e 0475736572 0470617373", "", "PAP, Auth-Req (0x01), id 1, Peer user, Name pass"},
    {"ff03 c023 02010009 044f4b2121", "", "PAP, Auth-ACK (0x02), id 1, Msg OK!!"},
    {"ff03 c023 03010008 03626164", "", "PAP, Auth-NACK (0x03), id 1, Msg bad"},
    {"ff03 c023 01010020 0475736572", "", "PAP, Auth-Req (0x01), id 1, length 32 > packet size"},
    {"ff03 c023 01010002 0475736572", "", "PAP, Auth-Req (0x01), id 1, length 2 < PAP header length"},
    // A peer-id length past the packet stops before the field.
    {"ff03 c023 01010008 09757365", "", "PAP, Auth-Req (0x01), id 1"},
    {"ff03 c023 0101", "", "[|pap 0x01]"},
    {"ff03 c223 0102001b 10 000102030405060708090a0b0c0d0e0f 726f75746572", "",
     "CHAP, Challenge (0x01), id 2, Value 000102030405060708090a0b0c0d0e0f, Name router"},
    {"ff03 c223 03020006 4f4b", "", "CHAP, Success (0x03), id 2, Msg OK"},
    {"ff03 c223 04020007 6e6f21", "", "CHAP, Fail (0x04), id 2, Msg no!"},
    // A value size past the packet stops before the value.
    {"ff03 c223 01020008 20414243", "", "CHAP, Challenge (0x01), id 2"},
    {"ff03 c223 0102", "", "[|chap 0x01]"},
};
INSTANTIATE_TEST_SUITE_P(auth, ppp_frames, ::testing::ValuesIn(auth_cases));

const ppp_case frame_cases[] = {
    {"ff03 003d c005 aabb", "", "MLPPP, seq 0x005, Flags [begin, end], length 4"},
    {"ff03 003d 0123 aabb", "-e", "MLPPP (0x003d), length 8: seq 0x123, Flags [none], length 4"},
    {"ff03 00fd aabb", "", "compressed PPP data"},
    {"ff03 c02d 0101", "", ""},
    {"ff03 0025 aabbccdd", "", "NS \n\t0x0000:  aabb ccdd"},
    {"ff03 4025 aabbccdd", "", "unknown PPP protocol (0x4025) \n\t0x0000:  aabb ccdd"},
    // IPX has no printer here: named and dumped.
    {"ff03 002b aabb", "", "IPX [|ipx 2]"},
    {"0103 c021 05070004", "-e", "Out LCP (0xc021), length 8: LCP, Term-Request (0x05), id 7, length 6"},
    {"0003 c021 06070004", "-e", "In  LCP (0xc021), length 8: LCP, Term-Ack (0x06), id 7, length 6"},
    // No prefix: the 2-byte protocol comes first.
    {"c021 06070004", "-e", "LCP (0xc021), length 6: LCP, Term-Ack (0x06), id 7, length 6"},
    // A prefix with nothing behind it.
    {"ff03 21", "", "[|ppp]"},
};
INSTANTIATE_TEST_SUITE_P(frames, ppp_frames, ::testing::ValuesIn(frame_cases));

bytes ipv4_udp()
{
    bytes u = udp(1234, 5678, from_hex("0102030405060708"));
    bytes ip = ipv4(17, {10, 0, 0, 1}, {10, 0, 0, 2}, unsigned(u.size()));
    put_bytes(ip, u);
    return ip;
}

bytes ipv6_udp()
{
    bytes u = udp(1234, 5678, from_hex("0102030405060708"));
    bytes src = from_hex("20010db8000000000000000000000001");
    bytes dst = from_hex("20010db8000000000000000000000002");
    bytes ip = ipv6(17, src, dst, unsigned(u.size()));
    put_bytes(ip, u);
    return ip;
}

bytes frame(const char *prefix, const bytes &payload)
{
    bytes b = from_hex(prefix);
    put_bytes(b, payload);
    return b;
}

TEST(ppp_network, hands_ip_payloads_to_the_ip_printers)
{
    const bytes v4 = ipv4_udp();
    const bytes v6 = ipv6_udp();
    const std::string ip4 = print_packet(dlt_raw, v4, "-n");
    const std::string ip6 = print_packet(dlt_raw, v6, "-n");
    ASSERT_FALSE(ip4.empty());
    EXPECT_EQ(print_packet(dlt_ppp, frame("ff03 0021", v4), "-n"), ip4);
    EXPECT_EQ(print_packet(dlt_ppp, frame("21", v4), "-n"), ip4);
    EXPECT_EQ(print_packet(dlt_ppp, frame("ff03 0057", v6), "-n"), ip6);
    EXPECT_EQ(print_packet(dlt_ppp_serial, frame("ff03 0021", v4), "-n"), "IP: " + ip4);
    // With -e the IP printers leave out their own "IP " and "IP6 ".
    ASSERT_EQ(ip4.rfind("IP ", 0), 0u);
    ASSERT_EQ(ip6.rfind("IP6 ", 0), 0u);
    EXPECT_EQ(print_packet(dlt_ppp, frame("ff03 0021", v4), "-n -e"),
              "IP (0x0021), length " + std::to_string(v4.size() + 4) + ": " + ip4.substr(3));
    EXPECT_EQ(print_packet(dlt_ppp_serial, frame("ff03 0057", v6), "-n -e"),
              "ff 03 " + std::to_string(v6.size() + 4) + " IP6: " + ip6.substr(4));
}

TEST(ppp_network, unescapes_hdlc_frames)
{
    // The flag byte leads the protocol field; byte 1 of the IPv4 header
    // (0x00) travels escaped as 0x7d 0x20; two trailing bytes stand for the
    // FCS, of which the copy takes one.
    const bytes v4 = ipv4_udp();
    bytes escaped = from_hex("7e 21");
    put8(escaped, v4[0]);
    put_bytes(escaped, {0x7d, 0x20});
    escaped.insert(escaped.end(), v4.begin() + 2, v4.end());
    put_bytes(escaped, {0xaa, 0xbb});
    EXPECT_EQ(print_packet(dlt_ppp, escaped, "-n"), print_packet(dlt_raw, v4, "-n"));

    // A 2-byte protocol after the flag, then an escaped LCP packet.
    EXPECT_EQ(print_packet(dlt_ppp, from_hex("7e ff 7d23 c021 0507 0004 00"), ""),
              "LCP, Term-Request (0x05), id 7, length 6");
    // An escape as the last byte allowed is dropped.
    EXPECT_EQ(print_packet(dlt_ppp, from_hex("7e ff 7d"), ""), "[|ppp]");
}

TEST(ppp_serial, addresses_and_truncation)
{
    EXPECT_EQ(print_packet(dlt_ppp_serial, from_hex("4201 0021 4500"), ""), "unknown addr 42; ctrl 01");
    EXPECT_EQ(print_packet(dlt_ppp_serial, from_hex("4201 0021 4500"), "-e"),
              "42 01 6 unknown addr 42; ctrl 01");
    EXPECT_EQ(print_packet(dlt_ppp_serial, from_hex("ff03 c021 05070004"), ""),
              "LCP: LCP, Term-Request (0x05), id 7, length 6");
    // Cisco HDLC addresses go to that printer.
    const bytes chdlc = from_hex("0f00 0800 4500");
    EXPECT_EQ(print_packet(dlt_ppp_serial, chdlc, "-e"), print_packet(104, chdlc, "-e"));
    EXPECT_EQ(print_packet(dlt_ppp_serial, from_hex("ff03 00"), ""), "[|ppp]");
    EXPECT_EQ(print_packet(dlt_ppp_serial, from_hex("ff"), ""), "[|ppp]");
}

TEST(ppp_truncation, stops_at_the_captured_bytes)
{
    const bytes conf = from_hex("ff03 c021 01010010 010405dc 050612345678");
    EXPECT_EQ(print_packet(dlt_ppp, conf, "-v", 10, 20),
              "LCP, Conf-Request (0x01), id 1, length 18\n\tencoded length 16 (=Option(s) length 12)"
              "\n\t  MRU Option (0x01), length 4[|lcp]");
    EXPECT_EQ(print_packet(dlt_ppp, conf, "-v", 7, 20), "LCP, Conf-Request (0x01), id 1, length 18[|LCP]");
    EXPECT_EQ(print_packet(dlt_ppp, from_hex("ff03 c021 0905000c deadbeef 0102"), "-v", 14, 16),
              "LCP, Echo-Request (0x09), id 5, length 14\n\tencoded length 12 (=Option(s) length 8)"
              "\n\t  Magic-Num 0xdeadbeef\n\t  -----trailing data-----[|LCP]");
    EXPECT_EQ(print_packet(dlt_ppp, from_hex("ff03 c223 0102001b 10 0001 0203"), "", 13, 31),
              "CHAP, Challenge (0x01), id 2, Value 00010203[|chap]");
    EXPECT_EQ(print_packet(dlt_ppp, from_hex("ff03 c0"), ""), "[|ppp]");
}

} // namespace
