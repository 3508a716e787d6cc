// VXLAN and Geneve printers: the headers, Geneve options at each verbosity,
// the inner packet by protocol type, bad lengths and truncation.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const unsigned all = ~0u;

// The inner packet: an IPv4 UDP datagram with a 4-byte payload.
bytes inner_ip_packet()
{
    bytes seg = udp(1111, 2222, {1, 2, 3, 4});
    bytes b = ipv4(17, {192, 168, 1, 1}, {192, 168, 1, 2}, unsigned(seg.size()));
    put_bytes(b, seg);
    return b;
}

bytes inner_frame()
{
    bytes b = ether(0x0800);
    put_bytes(b, inner_ip_packet());
    return b;
}

// With -e the inner IPv4 line loses its "IP " prefix.
const char inner_line[] = "IP 192.168.1.1.1111 > 192.168.1.2.2222: UDP, length 4";
const char inner_verbose[] = "IP (tos 0x0, ttl 64, id 1, offset 0, flags [DF], proto UDP (17), length 32)\n"
                             "    192.168.1.1.1111 > 192.168.1.2.2222: UDP, length 4";

bytes vxlan(unsigned flags, uint32_t vni, const bytes &payload)
{
    bytes b = {uint8_t(flags), 0, 0, 0, uint8_t(vni >> 16), uint8_t(vni >> 8), uint8_t(vni), 0};
    put_bytes(b, payload);
    return b;
}

bytes geneve(unsigned ver_optlen, unsigned flags, unsigned proto, uint32_t vni, const bytes &options,
             const bytes &payload, unsigned reserved = 0)
{
    bytes b = {uint8_t(ver_optlen), uint8_t(flags)};
    put16(b, proto);
    put_bytes(b, {uint8_t(vni >> 16), uint8_t(vni >> 8), uint8_t(vni), uint8_t(reserved)});
    put_bytes(b, options);
    put_bytes(b, payload);
    return b;
}

// The text after the outer UDP endpoints; caplen counts from the UDP payload.
std::string show(unsigned port, const bytes &payload, const char *options, unsigned caplen = all)
{
    bytes f = eth_ipv4(17, {10, 0, 0, 1}, {10, 0, 0, 2}, udp(40000, port, payload));
    std::string out = print_packet(DLT_EN10MB, f, options, caplen == all ? all : 42 + caplen);
    std::string mark = "10.0.0.1.40000 > 10.0.0.2." + std::to_string(port) + ": ";
    size_t at = out.find(mark);
    return at == std::string::npos ? "<no UDP line> " + out : out.substr(at + mark.size());
}

struct tunnel_case {
    bytes payload;
    const char *options;
    unsigned caplen;
    std::string expected;
};

TEST(Vxlan, HeaderAndInnerFrame)
{
    const std::string line = inner_line;
    const tunnel_case cases[] = {
        {vxlan(0x08, 100, inner_frame()), "-n", all, "VXLAN, flags [I] (0x08), vni 100\n" + line},
        {vxlan(0x00, 0xabcdef, inner_frame()), "-n", all, "VXLAN, flags [.] (0x00), vni 11259375\n" + line},
        {vxlan(0x08, 1, inner_frame()), "-n -e", all,
         "VXLAN, flags [I] (0x08), vni 1\n00:66:77:88:99:aa > 00:11:22:33:44:55, ethertype IPv4 (0x0800), "
         "length 46: " + line.substr(3)},
        // A header alone: the inner frame is too short for Ethernet.
        {vxlan(0x08, 5, {}), "-n", all, "VXLAN, flags [I] (0x08), vni 5\n[|ether]"},
        {bytes{8, 0, 0, 0, 0, 0, 1}, "-n", all, "[|VXLAN]"},
        {vxlan(0x08, 5, inner_frame()), "-n", 7, "[|VXLAN]"},
    };
    for (const tunnel_case &c : cases)
        EXPECT_EQ(show(4789, c.payload, c.options, c.caplen), c.expected) << c.expected;
    // -T vxlan takes the inner datagram for VXLAN too.
    EXPECT_EQ(show(5000, vxlan(0x08, 100, inner_frame()), "-n -T vxlan"),
              "VXLAN, flags [I] (0x08), vni 100\nIP 192.168.1.1.1111 > 192.168.1.2.2222: [|VXLAN]");
}

bytes option(unsigned cls, unsigned type, unsigned words, const bytes &data)
{
    bytes b;
    put16(b, cls);
    put8(b, type);
    put8(b, words);
    put_bytes(b, data);
    return b;
}

TEST(Geneve, HeaderAndOptions)
{
    const std::string line = inner_line;
    const std::string verbose = inner_verbose;
    bytes two_options = option(0x0102, 0x80, 1, {0xde, 0xad, 0xbe, 0xef});
    put_bytes(two_options, option(0xffff, 0x05, 0, {}));
    const unsigned optlen = unsigned(two_options.size()) / 4;
    const tunnel_case cases[] = {
        {geneve(0, 0, 0x0800, 42, {}, inner_ip_packet()), "-n", all, "Geneve, Flags [none], vni 0x2a: " + line},
        {geneve(0, 0xc0, 0x0800, 42, {}, inner_ip_packet(), 3), "-n -e", all,
         "Geneve, Flags [OC], vni 0x2a, rsvd 0x3, proto IPv4 (0x0800): " + line.substr(3)},
        {geneve(0, 0, 0x0800, 42, {}, inner_ip_packet()), "-n -v -K", all,
         "Geneve, Flags [none], vni 0x2a\n\t" + verbose},
        {geneve(optlen, 0, 0x6558, 7, two_options, inner_frame()), "-n", all,
         "Geneve, Flags [none], vni 0x7, options [12 bytes]: " + line},
        {geneve(optlen, 0, 0x6558, 7, two_options, inner_frame()), "-n -v -K", all,
         "Geneve, Flags [none], vni 0x7, options [class Unknown (0x102) type 0x80(C) len 8, "
         "class Experimental (0xffff) type 0x5 len 4]\n\t" + verbose},
        {geneve(optlen, 0, 0x6558, 7, two_options, inner_frame()), "-n -vv -K", all,
         "Geneve, Flags [none], vni 0x7, options [class Unknown (0x102) type 0x80(C) len 8 data deadbeef, "
         "class Experimental (0xffff) type 0x5 len 4]\n\t" + verbose},
        // The option claims 3 data words in an area of 8 bytes.
        {geneve(2, 0, 0x6558, 7, option(0x0001, 0x01, 3, {0, 0, 0, 0}), inner_frame()), "-n -v -K", all,
         "Geneve, Flags [none], vni 0x7, options [class Standard (0x1) type 0x1 len 16 [bad length]]\n\t" + verbose},
        {geneve(0, 0, 0x1234, 7, {}, {1, 2}), "-n", all, "Geneve, Flags [none], vni 0x7: geneve-proto-0x1234"},
    };
    for (const tunnel_case &c : cases)
        EXPECT_EQ(show(6081, c.payload, c.options, c.caplen), c.expected) << c.expected;
}

TEST(Geneve, BadLengthsAndTruncation)
{
    const tunnel_case cases[] = {
        {geneve(0x40, 0, 0x0800, 1, {}, {}), "-n", all, "Geneve ERROR: unknown-version 1"},
        // Two option words with four bytes behind the header.
        {geneve(2, 0, 0x0800, 1, {0, 0, 0, 0}, {}), "-n", all,
         "Geneve, Flags [none], vni 0x1 truncated-geneve - 4 bytes missing"},
        {geneve(0, 0, 0x0800, 1, {}, {}), "-n", 7, "Geneve [|geneve]"},
        {geneve(1, 0, 0x6558, 1, option(1, 1, 0, {}), inner_frame()), "-n", 10,
         "Geneve, Flags [none], vni 0x1 [|geneve]"},
        // A datagram shorter than the header itself.
        {bytes{0, 0, 8, 0, 0, 0}, "-n", all, "Geneve [|geneve]"},
    };
    for (const tunnel_case &c : cases)
        EXPECT_EQ(show(6081, c.payload, c.options, c.caplen), c.expected) << c.expected;

    // A UDP length field that leaves 6 bytes of a captured 8-byte header:
    // the missing count includes the header's last two bytes.
    bytes f = eth_ipv4(17, {10, 0, 0, 1}, {10, 0, 0, 2}, udp(40000, 6081, geneve(0, 0, 0x0800, 1, {}, {})));
    set16(f, 14 + 20 + 4, 8 + 6);
    EXPECT_EQ(print_packet(DLT_EN10MB, f, "-n"),
              "IP 10.0.0.1.40000 > 10.0.0.2.6081: Geneve, Flags [none], vni 0x1 truncated-geneve - 2 bytes missing");
}

} // namespace
