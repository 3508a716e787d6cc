// EIGRP printer: hellos and updates FRR's eigrpd sent while forming an
// adjacency, and an update with the other TLVs of RFC 7868 built to its
// layout and checked against another decoder (authentication, sequence,
// next multicast sequence, stub, external and IPv6 routes); bad lengths
// and a truncation sweep.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Compares the EIGRP part of printed Ethernet frames with exact text. One table of frames serves
// all the tests: the first prints each row as it stands, the second overwrites single fields in
// copies of rows 0 and 1, and the third cuts row 2 short. The rows are picked by index there, so
// their order matters and a new row belongs at the end.
struct row {
    const char *name;
    bytes frame;
    const char *options;
    std::string expected;
};

// Drops the IP text before "EIGRP v". When that is absent the whole output is returned behind a
// tag, so a failed comparison shows what was printed instead.
std::string eigrp_text(const bytes &frame, const char *options)
{
    std::string text = print_packet(DLT_EN10MB, frame, options);
    size_t at = text.find("EIGRP v");
    return at == std::string::npos ? "<no EIGRP> " + text : text.substr(at);
}

// Takes the frame by value, so the shared table stays unchanged. It overwrites and never grows the
// frame, so the caller must keep at plus the number of values within its size. The checksum is not
// recomputed, which is why the damaged messages are expected to print as incorrect.
bytes with(bytes b, size_t at, std::initializer_list<uint8_t> v)
{
    for (uint8_t x : v)
        b[at++] = x;
    return b;
}

// The Ethernet header and an IPv4 header without options precede EIGRP.
constexpr size_t eigrp_at = 14 + 20;

const std::vector<row> &rows()
{
    // Built on the first call and kept until the program ends, so tests can hold references to its
    // frames.
    static const std::vector<row> r = {
        {"frr hello", from_hex(
                      "01005e00000a02fe52be97b5080045c0003ca6cd000001586fd1c0000201e000"
                      "000a0205f2c20000000000000000000000000000000a0001000c010001000000"
                      "000f0004000808040102"), "-n -v",
         "EIGRP v2, Hello, AS 10, seq 0, ack 0, length 40"
         "\n\tchecksum 0xf2c2 (correct), Flags [none], virtual router 0"
         "\n\t  Parameters (0x0001), length 12: K1 1, K2 0, K3 1, K4 0, K5 0, K6 0, holdtime 15s"
         "\n\t  Software Version (0x0004), length 8: OS 8.4, EIGRP 1.2"},
        {"frr update", from_hex(
                      "62e22cd0c22602fe52be97b5080045c000450791000001582d0dc0000201c000"
                      "020202016ebd0000000800000002000000010000000a0102001d000000000000"
                      "0a000000640000000100ff010000200aff0001"), "-n -v",
         "EIGRP v2, Update, AS 10, seq 2, ack 1, length 49"
         "\n\tchecksum 0x6ebd (correct), Flags [End-of-Table], virtual router 0"
         "\n\t  IPv4 Internal Route (0x0102), length 29: prefix 10.255.0.1/32, nexthop self"
         "\n\t    scaled delay 2560, scaled bandwidth 25600, mtu 1, hop count 0, reliability 255, load 1, tag 0, Flags [none]"},
        {"every tlv", from_hex(
                      "00005e00530100005e0053020800450000c200010000015834e0c0000202c000"
                      "02010201dcda0000000000000005000000040000000a00020028000200100000"
                      "0001000000070000000000000000000102030405060708090a0b0c0d0e0f0003"
                      "000904c0000209000500080000002a00060006000901030030c00002020aff00"
                      "090000fde900001234000000140000030000000a00000064000005dc01ff0107"
                      "0218c633640402002bfe80000000000000000000000000000200000a00000064"
                      "000005dc01ff0107023020010db80005"), "-n -vv",
         "EIGRP v2, Update, AS 10, seq 5, ack 4, length 174"
         "\n\tchecksum 0xdcda (correct), Flags [none], virtual router 0"
         "\n\t  Authentication (0x0002), length 40: MD5 (2), length 16, key-id 1, key-sequence 7, digest 000102030405060708090a0b0c0d0e0f"
         "\n\t  Sequence (0x0003), length 9: 192.0.2.9"
         "\n\t  Next Multicast Sequence (0x0005), length 8: 42"
         "\n\t  Peer Stub Information (0x0006), length 6: [Connected, Redistributed]"
         "\n\t  IPv4 External Route (0x0103), length 48: prefix 198.51.100.0/24, nexthop 192.0.2.2"
         "\n\t    scaled delay 2560, scaled bandwidth 25600, mtu 1500, hop count 1, reliability 255, load 1, tag 7, Flags [Candidate Default]"
         "\n\t    origin-router 10.255.0.9, origin-as 65001, origin-proto Static (3), tag 0x00001234, metric 20, flags 0x00"
         "\n\t  IPv6 Internal Route (0x0402), length 43: prefix 2001:db8:5::/48, nexthop fe80::2"
         "\n\t    scaled delay 2560, scaled bandwidth 25600, mtu 1500, hop count 1, reliability 255, load 1, tag 7, Flags [Candidate Default]"},
        {"update summary", from_hex(
                      "62e22cd0c22602fe52be97b5080045c000450791000001582d0dc0000201c000"
                      "020202016ebd0000000800000002000000010000000a0102001d000000000000"
                      "0a000000640000000100ff010000200aff0001"), "-n",
         "EIGRP v2, Update, AS 10, seq 2, ack 1, length 49"},
    };
    return r;
}

TEST(Eigrp, Packets)
{
    for (const row &r : rows())
        EXPECT_EQ(eigrp_text(r.frame, r.options), r.expected) << r.name;
}

TEST(Eigrp, Damage)
{
    const bytes &hello = rows()[0].frame;
    const bytes &update = rows()[1].frame;
    // The first TLV starts behind the 20-byte EIGRP header, with its type at 20 and its length at
    // 22. A length of 2 cannot even cover the 4 bytes of type and length.
    EXPECT_EQ(eigrp_text(with(hello, eigrp_at + 22, {0x00, 0x02}), "-n -v"),
              "EIGRP v2, Hello, AS 10, seq 0, ack 0, length 40"
              "\n\tchecksum 0xf2c2 (incorrect), Flags [none], virtual router 0"
              "\n\t  Parameters (0x0001), length 2 [bad length 2]");
    // A length of 0x30 claims 48 bytes, but 40 - 20 leaves 20 for TLVs. The reported 16 is what
    // remains behind the TLV's own 4 bytes.
    EXPECT_EQ(eigrp_text(with(hello, eigrp_at + 22, {0x00, 0x30}), "-n -v"),
              "EIGRP v2, Hello, AS 10, seq 0, ack 0, length 40"
              "\n\tchecksum 0xf2c2 (incorrect), Flags [none], virtual router 0"
              "\n\t  Parameters (0x0001), length 48 [bad length 16]");
    // A prefix length beyond the address family.
    EXPECT_EQ(eigrp_text(with(update, eigrp_at + 20 + 24, {0x21}), "-n -v"),
              "EIGRP v2, Update, AS 10, seq 2, ack 1, length 49"
              "\n\tchecksum 0x6ebd (incorrect), Flags [End-of-Table], virtual router 0"
              "\n\t  IPv4 Internal Route (0x0102), length 29: [bad prefix length 33]");
}

TEST(Eigrp, TruncationSweep)
{
    const bytes &every = rows()[2].frame;
    // Removes the checksum verdict from the full text and from each cut alike, so a cut that
    // prints the checksum without a verdict still compares equal. The 10 is the length of "
    // (correct)" with its leading blank.
    auto strip = [](std::string s) {
        size_t at = s.find(" (correct)");
        if (at != std::string::npos)
            s.erase(at, 10);
        return s;
    };
    const std::string full = strip(eigrp_text(every, "-n -vv"));
    std::vector<std::string> cuts = print_every_cut(DLT_EN10MB, every, "-n -vv", unsigned(eigrp_at));
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        std::string text = cuts[i];
        size_t at = text.find("EIGRP v");
        // A cut that yields no version line must still name the protocol and mark the truncation.
        // There is no partial text to compare then.
        if (at == std::string::npos) {
            EXPECT_NE(text.find("EIGRP [|eigrp]"), std::string::npos) << "cut " << i << ": " << text;
            continue;
        }
        text = strip(text.substr(at));
        const std::string marker = " [|eigrp]";
        // Stops before the subtraction below, which would wrap for a text shorter than the marker
        // and make substr throw.
        ASSERT_GE(text.size(), marker.size()) << "cut " << i;
        EXPECT_EQ(text.substr(text.size() - marker.size()), marker) << "cut " << i << ": " << text;
        std::string before = text.substr(0, text.size() - marker.size());
        // What was printed before the marker must be an exact prefix of the full output, so a cut
        // may drop text but not alter or invent it.
        EXPECT_EQ(full.substr(0, before.size()), before) << "cut " << i;
    }
}

} // namespace
