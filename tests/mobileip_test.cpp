// Mobile IPv4 printer: a registration request with the mobile node's NAI
// and its mobile-home authentication, a denied reply with a generalized
// authentication extension (both checked against another decoder), bad
// extension lengths and a truncation sweep; the minimal encapsulation
// header's checksum.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// 192.0.2.7 (care-of) asks 198.51.100.1 (home agent) to bind
// 198.51.100.20 for 1800 s, flags S and T.
const bytes request = from_hex(
    "02000000000202000000000108004500005b0001000040118e55c0000207c633640101b201b200476c1f01820708c6336414c6336401"
    "c0000207e0b1c2d3a4b5c6d7830f6d6e31406578616d706c652e6e6574201400000100101112131415161718191a1b1c1d1e1f");

// The home agent denies a request: identification mismatch (133).
const bytes denied = from_hex(
    "02000000000102000000000208004500003c0001000040118e74c6336401c000020701b201b200280c1a03850000c6336414c6336401"
    "e0b1c2d3a4b5c6d7240100080000012caabbccdd");

// Neither frame has IPv4 options, so one offset serves both. Extensions start at mip_at + 24 in
// the request but at mip_at + 20 in the reply, which carries no care-of address.
constexpr size_t mip_at = 14 + 20 + 8;

// Takes the frame by value, so each row can start from the same request or reply and state only
// the bytes it changes.
bytes with(bytes b, size_t at, std::initializer_list<uint8_t> v)
{
    for (uint8_t x : v)
        b[at++] = x;
    return b;
}

// The marker is also present for an unknown message type, so that row gets its text through here
// as well.
std::string mip_text(const bytes &frame, const char *options, unsigned caplen = ~0u)
{
    std::string text = print_packet(DLT_EN10MB, frame, options, caplen);
    size_t at = text.find("Mobile IP");
    return at == std::string::npos ? "<no Mobile IP> " + text : text.substr(at);
}

struct row {
    const char *name;
    bytes frame;
    const char *options;
    std::string expected;
};

TEST(MobileIp, Registration)
{
    const std::string request_line = "Mobile IP, Registration Request, home 198.51.100.20, agent 198.51.100.1, "
                                      "care-of 192.0.2.7, id 0xe0b1c2d3a4b5c6d7, lifetime 1800, length 63";
    const std::string denied_line = "Mobile IP, Registration Reply, HA: registration identification mismatch (133), "
                                    "home 198.51.100.20, agent 198.51.100.1, id 0xe0b1c2d3a4b5c6d7, lifetime 0, "
                                    "length 32";
    // Replaces the generalized extension, which has a subtype and a 16-bit length, with the short
    // form of one type byte and one length byte. Length 10 covers exactly what is left: 32 - 20 -
    // 2. The 0x85 here is an extension type; the same value in the reply's second byte is the
    // denial code.
    const bytes unknown = with(denied, mip_at + 20, {0x85, 0x0a, 0, 0});
    // Extension lengths leave out the type and length bytes. In the pad row a single zero byte is
    // the whole Pad, so the next extension starts one byte later, and its length 9 is a 4-byte SPI
    // and 5 bytes of authenticator. In the row without an SPI, the patch also writes a well-formed
    // extension (type 0x20, length 6) behind the bad one; its absence from the expected text pins
    // that the walk stops at a bad length even when the extension fits the message.
    const std::vector<row> rows = {
        {"request", request, "-n", request_line},
        {"request -v", request, "-n -v",
         request_line + "\n\tFlags [S, T]"
                        "\n\t  Mobile Node NAI (131), length 15: \"mn1@example.net\""
                        "\n\t  Mobile-Home Authentication (32), length 20: SPI 0x00000100, "
                        "authenticator 101112131415161718191a1b1c1d1e1f"},
        {"denied", denied, "-n", denied_line},
        {"denied -v", denied, "-n -v",
         denied_line + "\n\t  Generalized Authentication (36), length 8, subtype 1: SPI 0x0000012c, "
                       "authenticator aabbccdd"},
        {"unknown extension at -v", unknown, "-n -v", denied_line + "\n\t  Unknown (133), length 10"},
        {"unknown extension at -vv", unknown, "-n -vv",
         denied_line + "\n\t  Unknown (133), length 10\n\t    0x0000:  0000 0000 012c aabb ccdd"},
        {"pad", with(denied, mip_at + 20, {0x00, 0x20, 0x09, 0, 0, 0, 1, 0xff}), "-n -v",
         denied_line + "\n\t  Pad (0)\n\t  Mobile-Home Authentication (32), length 9: SPI 0x00000001, "
                       "authenticator ffaabbccdd"},
        {"authentication without its SPI", with(denied, mip_at + 20, {0x21, 0x02, 0, 0, 0x20, 0x06}), "-n -v",
         denied_line + "\n\t  Mobile-Foreign Authentication (33), length 2 [bad length 2]"},
        {"extension past the message", with(request, mip_at + 42, {0x40}), "-n -v",
         request_line + "\n\tFlags [S, T]"
                        "\n\t  Mobile Node NAI (131), length 15: \"mn1@example.net\""
                        "\n\t  Mobile-Home Authentication (32), length 64 [bad length 64]"},
        {"unknown message type", with(denied, mip_at, {0x02}), "-n -v", "Mobile IP, Unknown (2), length 32"},
    };
    for (const row &r : rows)
        EXPECT_EQ(mip_text(r.frame, r.options), r.expected) << r.name;
}


TEST(MobileIp, MinimalEncapsulationChecksum)
{
    // TCP from 10.0.0.8 to 10.0.0.9 forwarded with the source present;
    // the header's checksum is right in the first row.
    const bytes good = eth_ipv4(55, {192, 0, 2, 1}, {192, 0, 2, 2}, from_hex("0680 e56e 0a000009 0a000008"));
    // One more than the right checksum. The 16-bit words of the good header, 0680 + e56e + 0a00 +
    // 0009 + 0a00 + 0008, add up to ffff, as the Internet checksum requires; with e56f they do
    // not.
    const bytes bad = eth_ipv4(55, {192, 0, 2, 1}, {192, 0, 2, 2}, from_hex("0680 e56f 0a000009 0a000008"));
    // Length 12 is the header with the source address present, and no TCP bytes follow it. A right
    // checksum adds nothing to the line, while a wrong one is appended with the value found in the
    // packet.
    EXPECT_EQ(text_after(print_packet(DLT_EN10MB, good, "-n -v"), ": mobile"),
              ": proto 6, 10.0.0.8 > 10.0.0.9, length 12");
    EXPECT_EQ(text_after(print_packet(DLT_EN10MB, bad, "-n -v"), ": mobile"),
              ": proto 6, 10.0.0.8 > 10.0.0.9, length 12 (bad cksum 0xe56f)");
}

TEST(MobileIp, CheckedSweepRequest)
{
    CHECKED_SWEEP();
    // The request is swept because it has both a text extension and an authenticator, so cuts fall
    // inside either kind of value as well as in the fixed header.
    std::vector<std::string> cuts = print_every_cut(DLT_EN10MB, request, "-n -vv", unsigned(mip_at));
    for (size_t i = 0; i + 1 < cuts.size(); ++i)
        EXPECT_TRUE(has_truncation_mark(cuts[i])) << "cut " << i << ": " << cuts[i];
}

} // namespace
