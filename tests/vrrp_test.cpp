// VRRP and CARP printers on IP protocol 112: both versions of VRRP, the
// -T carp reading, time-to-live and checksum checks, addresses, the
// simple-authentication text and truncation inside each structure.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const unsigned all = ~0u;

// VRRPv2 advertisement: vrid 1, prio 100, the addresses, interval 1, with
// 8 bytes of authentication data and a correct checksum unless one is given.
bytes vrrp2(unsigned auth_type, const std::vector<bytes> &addrs, const bytes &auth = bytes(8, 0),
            int checksum = -1, unsigned first = 0x21)
{
    bytes b = {uint8_t(first), 1, 100, uint8_t(addrs.size()), uint8_t(auth_type), 1, 0, 0};
    for (const bytes &a : addrs)
        for (uint8_t v : a)
            b.push_back(v);
    for (uint8_t v : auth)
        b.push_back(v);
    set16(b, 6, checksum >= 0 ? unsigned(checksum) : test_checksum(b.data(), b.size()));
    return b;
}

// VRRPv3 advertisement with a 12-bit interval; its checksum covers the
// IPv4 pseudo-header of show()'s datagram.
bytes vrrp3(unsigned interval, int checksum = -1)
{
    bytes b = {0x31, 7, 200, 1, uint8_t(0xf0 | interval >> 8), uint8_t(interval), 0, 0, 10, 0, 0, 254};
    bytes ip = ipv4(112, {10, 0, 0, 1}, {224, 0, 0, 18}, unsigned(b.size()), 255);
    set16(b, 6, checksum >= 0 ? unsigned(checksum) : pseudo_checksum(ip, b, 112));
    return b;
}

// CARP advertisement: vhid 5, skew 3, authlen 7, base 2, counter.
bytes carp(unsigned first = 0x21, int checksum = -1)
{
    bytes b = {uint8_t(first), 5, 3, 7, 0, 2, 0, 0};
    put32(b, 0x00000001);
    put32(b, 0x00000002);
    b.resize(36, 0);
    set16(b, 6, checksum >= 0 ? unsigned(checksum) : test_checksum(b.data(), b.size()));
    return b;
}

// The text after the IP layer's "10.0.0.1 > 224.0.0.18: " for the message
// in a datagram with the given TTL; caplen counts from the message.
std::string show(const bytes &msg, const char *options, unsigned caplen = all, unsigned ttl = 255)
{
    bytes f = ether(0x0800);
    put_bytes(f, ipv4(112, {10, 0, 0, 1}, {224, 0, 0, 18}, unsigned(msg.size()), ttl));
    put_bytes(f, msg);
    std::string text = print_packet(DLT_EN10MB, f, options, caplen == all ? all : 34 + caplen);
    const std::string mark = "10.0.0.1 > 224.0.0.18: ";
    size_t at = text.find(mark);
    return at == std::string::npos ? "<no IP line> " + text : text.substr(at + mark.size());
}

struct vrrp_case {
    const char *name;
    bytes msg;
    const char *options;
    unsigned caplen;
    unsigned ttl;
    std::string expected;
};

void run_cases(const std::vector<vrrp_case> &cases)
{
    for (const vrrp_case &c : cases)
        EXPECT_EQ(show(c.msg, c.options, c.caplen, c.ttl), c.expected) << c.name;
}

const bytes vip1 = {10, 0, 0, 254};
const bytes vip2 = {10, 0, 0, 253};
const std::string v2_head = "VRRPv2, Advertisement, vrid 1, prio 100, authtype none, intvl 1s, length 20";

} // namespace

TEST(Vrrp, VersionTwoAdvertisement)
{
    run_cases({
        {"summary", vrrp2(0, {vip1}), "-n", all, 255, v2_head},
        {"-v adds the addresses", vrrp2(0, {vip1}), "-v -n", all, 255,
         "vrrp 10.0.0.1 > 224.0.0.18: " + v2_head + ", addrs: 10.0.0.254"},
        {"ttl other than 255", vrrp2(0, {vip1}), "-n", all, 64, "VRRPv2, Advertisement, (ttl 64), vrid 1, prio 100, "
                                                               "authtype none, intvl 1s, length 20"},
        {"two addresses counted", vrrp2(0, {vip1, vip2}), "-v -n", all, 255,
         "vrrp 10.0.0.1 > 224.0.0.18: VRRPv2, Advertisement, vrid 1, prio 100, authtype none, intvl 1s, "
         "length 24, addrs(2): 10.0.0.254,10.0.0.253"},
        {"no addresses", vrrp2(2, {}), "-v -n", all, 255,
         "vrrp 10.0.0.1 > 224.0.0.18: VRRPv2, Advertisement, vrid 1, prio 100, authtype ah, intvl 1s, "
         "length 16, addrs:"},
        {"unknown auth type", vrrp2(9, {vip1}), "-n", all, 255,
         "VRRPv2, Advertisement, vrid 1, prio 100, authtype #9, intvl 1s, length 20"},
        {"bad checksum shows the field", vrrp2(0, {vip1}, bytes(8, 0), 0x1234), "-v -n", all, 255,
         "vrrp 10.0.0.1 > 224.0.0.18: " + v2_head + ", (bad vrrp cksum 1234), addrs: 10.0.0.254"},
    });
}

TEST(Vrrp, SimpleAuthenticationText)
{
    const bytes printable = {'s', 'e', 'c', 'r', 'e', 't', '1', '2'};
    const bytes control = {'p', 'a', 's', 's', 0x01, 'w', 'o', 'r'};
    const std::string head = "vrrp 10.0.0.1 > 224.0.0.18: VRRPv2, Advertisement, vrid 1, prio 100, authtype simple, "
                             "intvl 1s, length 20, addrs: 10.0.0.254";
    run_cases({
        {"printable", vrrp2(1, {vip1}, printable), "-v -n", all, 255, head + " auth \"secret12\""},
        {"escaped", vrrp2(1, {vip1}, control), "-v -n", all, 255, head + " auth \"pass^Awor\""},
        {"cut by the capture", vrrp2(1, {vip1}, printable), "-v -n", 15, 255, head + " auth \"sec\"[|vrrp]"},
        {"not shown without -v", vrrp2(1, {vip1}, printable), "-n", all, 255,
         "VRRPv2, Advertisement, vrid 1, prio 100, authtype simple, intvl 1s, length 20"},
    });
}

TEST(Vrrp, VersionThreeAndOtherHeaders)
{
    run_cases({
        {"centisecond interval", vrrp3(100), "-n", all, 255,
         "VRRPv3, Advertisement, vrid 7, prio 200, intvl 100cs, length 12"},
        {"pseudo-header checksum good", vrrp3(0xfff), "-v -n", all, 255,
         "vrrp 10.0.0.1 > 224.0.0.18: VRRPv3, Advertisement, vrid 7, prio 200, intvl 4095cs, length 12, "
         "addrs: 10.0.0.254"},
        {"pseudo-header checksum bad", vrrp3(100, 0xbeef), "-v -n", all, 255,
         "vrrp 10.0.0.1 > 224.0.0.18: VRRPv3, Advertisement, vrid 7, prio 200, intvl 100cs, length 12, "
         "(bad vrrp cksum beef), addrs: 10.0.0.254"},
        {"unknown type stops", vrrp2(0, {vip1}, bytes(8, 0), -1, 0x22), "-v -n", all, 1,
         "vrrp 10.0.0.1 > 224.0.0.18: VRRPv2, unknown type (2), (ttl 1)"},
        {"unknown version stops", vrrp2(0, {vip1}, bytes(8, 0), -1, 0x41), "-n", all, 255, "VRRPv4, Advertisement"},
    });
}

TEST(Vrrp, Truncation)
{
    bytes two = vrrp2(0, {vip1, vip2});
    run_cases({
        {"nothing captured", two, "-n", 0, 255, "[|vrrp]"},
        {"before the priority", two, "-n", 2, 255, "VRRPv2, Advertisement[|vrrp]"},
        {"before the interval", two, "-n", 5, 255, "VRRPv2, Advertisement, vrid 1, prio 100[|vrrp]"},
        // Not all captured: no checksum verdict, the list stops where the bytes do.
        {"second address cut", two, "-v -n", 14, 255,
         "vrrp 10.0.0.1 > 224.0.0.18: VRRPv2, Advertisement, vrid 1, prio 100, authtype none, intvl 1s, "
         "length 24, addrs(2): 10.0.0.254[|vrrp]"},
        {"password missing", vrrp2(1, {vip1}), "-v -n", 12, 255,
         "vrrp 10.0.0.1 > 224.0.0.18: VRRPv2, Advertisement, vrid 1, prio 100, authtype simple, intvl 1s, "
         "length 20, addrs: 10.0.0.254[|vrrp]"},
    });
}

TEST(Carp, SelectedByPacketType)
{
    const std::string body = "CARPv2-advertise 36: vhid=5 advbase=2 advskew=3 authlen=7 counter=4294967298";
    run_cases({
        {"advertisement", carp(), "-n -T carp", all, 255, body},
        {"-v prints the addresses first", carp(), "-v -n -T carp", all, 255, "carp 10.0.0.1 > 224.0.0.18: " + body},
        {"ttl other than 255", carp(), "-n -T carp", all, 3,
         "CARPv2-advertise 36: [ttl=3!] vhid=5 advbase=2 advskew=3 authlen=7 counter=4294967298"},
        {"bad checksum at -v", carp(0x21, 0x0bad), "-v -n -T carp", all, 255,
         "carp 10.0.0.1 > 224.0.0.18: CARPv2-advertise 36: vhid=5 advbase=2 advskew=3 authlen=7  "
         "(bad carp cksum bad!)counter=4294967298"},
        {"not version 2 advertise", carp(0x22), "-n -T carp", all, 255, "CARPv2-unknown 36: "},
        {"version 3", carp(0x31), "-n -T carp", all, 255, "CARPv3-advertise 36: "},
        {"nothing captured", carp(), "-n -T carp", 0, 255, "[|carp]"},
        {"before advbase", carp(), "-n -T carp", 5, 255, "CARPv2-advertise 36: [|carp]"},
        {"before the counter", carp(), "-n -T carp", 15, 255,
         "CARPv2-advertise 36: vhid=5 advbase=2 advskew=3 authlen=7 [|carp]"},
    });
    // Without -T carp the same datagram is read as VRRP.
    EXPECT_EQ(show(carp(), "-n"), "VRRPv2, Advertisement, vrid 5, prio 3, authtype none, intvl 2s, length 36");
}
