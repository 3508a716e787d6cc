// NetFlow printer (-T cnfp): the header line of versions 1, 5 and 6 and
// the versions it only names, the flow record layout of each version, the
// protocol names, TCP flag letters and encapsulation sizes, and truncation.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const unsigned all = ~0u;
constexpr unsigned headers = 14 + 20 + 8;

bytes netflow_header(unsigned version, unsigned count, uint32_t sequence = 77)
{
    bytes b;
    put16(b, version);
    put16(b, count);
    put32(b, 123456);     // uptime: 123.456 s
    put32(b, 1700000000); // export time
    put32(b, 123);        // nanoseconds
    if (version != 1) {
        put32(b, sequence);
        put32(b, 0xdeadbeef);
    }
    return b;
}

struct flow {
    bytes src = {10, 1, 1, 1}, dst = {10, 2, 2, 2}, next_hop = {10, 0, 0, 254};
    unsigned sport = 1024, dport = 80;
    unsigned protocol = 6, tos = 0x10, tcp_flags = 0x12;
    uint32_t packets = 5, octets = 1500;
    uint32_t first = 1000, last = 2500;
    unsigned src_as = 100, dst_as = 200, src_prefix = 24, dst_prefix = 16;
    unsigned in_encaps = 3, out_encaps = 4;
};

bytes record(unsigned version, const flow &f)
{
    bytes b;
    put_bytes(b, f.src);
    put_bytes(b, f.dst);
    put_bytes(b, f.next_hop);
    put16(b, 1); // input interface
    put16(b, 2); // output interface
    put32(b, f.packets);
    put32(b, f.octets);
    put32(b, f.first);
    put32(b, f.last);
    put16(b, f.sport);
    put16(b, f.dport);
    if (version == 1) {
        put16(b, 0);
        put8(b, f.protocol);
        put8(b, f.tos);
        put8(b, f.tcp_flags);
        put_bytes(b, bytes(7, 0xee));
        return b;
    }
    put8(b, 0);
    put8(b, f.tcp_flags);
    put8(b, f.protocol);
    put8(b, f.tos);
    put16(b, f.src_as);
    put16(b, f.dst_as);
    put8(b, f.src_prefix);
    put8(b, f.dst_prefix);
    put8(b, version == 6 ? f.in_encaps : 0xee);
    put8(b, version == 6 ? f.out_encaps : 0xee);
    if (version == 6)
        put32(b, 0x0a0000fd); // peer next hop
    return b;
}

bytes datagram(unsigned version, const std::vector<flow> &flows)
{
    bytes b = netflow_header(version, unsigned(flows.size()));
    for (const flow &f : flows)
        put_bytes(b, record(version, f));
    return b;
}

// The text after the UDP endpoints of the datagram forced to NetFlow (the
// first ": " ends them).
std::string show(const bytes &msg, const char *options = "-n -T cnfp", unsigned captured = all)
{
    bytes f = eth_ipv4(17, {10, 0, 0, 1}, {10, 0, 0, 2}, udp(40000, 2055, msg));
    std::string text = print_packet(DLT_EN10MB, f, options, captured == all ? all : headers + captured);
    size_t at = text.find(": ");
    return at == std::string::npos ? "<no UDP line> " + text : text.substr(at + 2);
}

const char v5_head[] = "NetFlow v5, 123.456 uptime, 1700000000.000000123, #77, ";

TEST(Netflow, Header)
{
    EXPECT_EQ(show(netflow_header(5, 0)), std::string(v5_head) + " 0 recs");
    EXPECT_EQ(show(netflow_header(6, 0)), "NetFlow v6, 123.456 uptime, 1700000000.000000123, #77,  0 recs");
    EXPECT_EQ(show(netflow_header(1, 0)), "NetFlow v1, 123.456 uptime, 1700000000.000000123,  0 recs");
    // versions 9 and 10 (IPFIX) have a decoder of their own; this header
    // of the fixed formats is no valid message of either
    EXPECT_EQ(show(netflow_header(9, 3)).substr(0, 41), "NetFlow v9, seq 123, source id 77, 3 reco");
    EXPECT_EQ(show(netflow_header(10, 3)), "IPFIX, seq 1700000000, domain 123, length 3 [bad length 3]");
    // other versions are only named, in hex
    EXPECT_EQ(show(netflow_header(0, 0)), "NetFlow v0");
    EXPECT_EQ(show(netflow_header(0x0b, 0)), "NetFlow vb");
    // without -T cnfp the datagram is plain UDP
    bytes f = eth_ipv4(17, {10, 0, 0, 1}, {10, 0, 0, 2}, udp(40000, 2055, netflow_header(5, 0)));
    EXPECT_EQ(print_packet(DLT_EN10MB, f, "-n"), "IP 10.0.0.1.40000 > 10.0.0.2.2055: UDP, length 24");
}

TEST(Netflow, Records)
{
    flow tcp;
    flow udp_flow;
    udp_flow.protocol = 17;
    udp_flow.sport = 53;
    udp_flow.dport = 40000;
    udp_flow.tcp_flags = 0x3f; // not shown for UDP
    udp_flow.tos = 0;
    const struct {
        unsigned version;
        flow f;
        const char *options;
        const char *text;
    } rows[] = {
        {5, tcp, "-T cnfp",
         "\n  started 1.000, last 2.500"
         "\n    10.1.1.1/24:100:1024 > 10.2.2.2/16:200:80 >> 10.0.0.254"
         "\n    tcp SA tos 16, 5 (1500 octets) "},
        {5, udp_flow, "-T cnfp",
         "\n  started 1.000, last 2.500"
         "\n    10.1.1.1/24:100:53 > 10.2.2.2/16:200:40000 >> 10.0.0.254"
         "\n    udp tos 0, 5 (1500 octets) "},
        // with -n the number, and the flags still for TCP
        {5, tcp, "-n -T cnfp",
         "\n  started 1.000, last 2.500"
         "\n    10.1.1.1/24:100:1024 > 10.2.2.2/16:200:80 >> 10.0.0.254"
         "\n    6 SA tos 16, 5 (1500 octets) "},
        {5, udp_flow, "-n -T cnfp",
         "\n  started 1.000, last 2.500"
         "\n    10.1.1.1/24:100:53 > 10.2.2.2/16:200:40000 >> 10.0.0.254"
         "\n    17 tos 0, 5 (1500 octets) "},
        // version 1: no prefixes or AS numbers, flags at their own offset
        {1, tcp, "-T cnfp",
         "\n  started 1.000, last 2.500"
         "\n    10.1.1.1:1024 > 10.2.2.2:80 >> 10.0.0.254"
         "\n    tcp SA tos 16, 5 (1500 octets) "},
        // version 6: the encapsulation sizes
        {6, tcp, "-T cnfp",
         "\n  started 1.000, last 2.500"
         "\n    10.1.1.1/24:100:1024 > 10.2.2.2/16:200:80 >> 10.0.0.254"
         "\n    tcp SA tos 16, 5 (1500 octets) (3<>4 encaps)"},
    };
    for (const auto &r : rows) {
        bytes d = datagram(r.version, {r.f});
        std::string head = "NetFlow v" + std::to_string(r.version) + ", 123.456 uptime, 1700000000.000000123, " +
                           (r.version == 1 ? "" : "#77, ") + " 1 recs";
        EXPECT_EQ(show(d, r.options), head + r.text) << r.version << " " << r.options;
    }

    // every flag letter in order, none at all, and numbers at their widest
    flow wide;
    wide.tcp_flags = 0xff;
    wide.first = 4294967295u;
    wide.last = 999;
    wide.packets = 4294967295u;
    wide.src_as = 65535;
    wide.dst_prefix = 255;
    EXPECT_EQ(show(datagram(5, {wide}), "-T cnfp"),
              std::string(v5_head) + " 1 recs"
                                     "\n  started 4294967.295, last 0.999"
                                     "\n    10.1.1.1/24:65535:1024 > 10.2.2.2/255:200:80 >> 10.0.0.254"
                                     "\n    tcp FSRPAU tos 16, 4294967295 (1500 octets) ");
    flow no_flags;
    no_flags.tcp_flags = 0;
    EXPECT_NE(show(datagram(5, {no_flags}), "-T cnfp").find("\n    tcp tos 16,"), std::string::npos);
    // a protocol the system does not know prints its number, -n or not
    flow unknown;
    unknown.protocol = 200;
    EXPECT_NE(show(datagram(5, {unknown}), "-T cnfp").find("\n    200 tos 16,"), std::string::npos);
}

TEST(Netflow, RecordSpacing)
{
    // the second record of each version starts right after the first
    flow second;
    second.src = {192, 0, 2, 1};
    second.protocol = 17;
    for (unsigned version : {1u, 5u, 6u}) {
        std::string text = show(datagram(version, {flow{}, second}), "-T cnfp");
        EXPECT_NE(text.find("recs\n  started"), std::string::npos) << version;
        EXPECT_NE(text.find("\n    192.0.2.1"), std::string::npos) << version << text;
        EXPECT_NE(text.find("\n    udp tos 16"), std::string::npos) << version << text;
        EXPECT_EQ(text.find("[|cnfp]"), std::string::npos) << version;
    }
    // a count of 10 with two records: the third is missing
    bytes d = datagram(5, {flow{}, second});
    set16(d, 2, 10);
    std::string text = show(d, "-T cnfp");
    EXPECT_EQ(text.substr(text.size() - 7), "[|cnfp]");
    EXPECT_EQ(text.rfind("(1500 octets) [|cnfp]"), text.size() - strlen("(1500 octets) [|cnfp]"));
}

TEST(Netflow, Truncation)
{
    bytes d = datagram(5, {flow{}});
    const struct {
        unsigned captured;
        std::string text;
    } rows[] = {
        {0, "[|cnfp]"},
        {1, "[|cnfp]"},
        {2, "[|cnfp]"},
        {23, "[|cnfp]"},
        {24, std::string(v5_head) + " 1 recs[|cnfp]"},
        {71, std::string(v5_head) + " 1 recs[|cnfp]"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(show(d, "-T cnfp", r.captured), r.text) << r.captured;
    // the 2 version bytes are enough to name an unsupported version
    EXPECT_EQ(show(netflow_header(0x0b, 0), "-T cnfp", 2), "NetFlow vb");
    EXPECT_EQ(show(netflow_header(9, 0), "-T cnfp", 2), "[|cnfp]");
    EXPECT_EQ(show(netflow_header(1, 0), "-T cnfp", 15), "[|cnfp]");

    // every captured length of each version
    for (unsigned version : {1u, 5u, 6u}) {
        bytes msg = datagram(version, {flow{}, flow{}});
        EXPECT_EQ(show(msg, "-T cnfp").find("[|cnfp]"), std::string::npos);
        for (unsigned n = 0; n < msg.size(); ++n)
            EXPECT_NE(show(msg, "-T cnfp", n).find("[|cnfp]"), std::string::npos) << version << " " << n;
    }
}

} // namespace
