// RIP printer on UDP port 520: version 1 and 2 requests and responses,
// the authentication entries, other commands, dumps and truncation.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Means no capture limit, and is passed on as it is, because adding the 42 header bytes to it
// would wrap round.
const unsigned all = ~0u;

// Entries are joined without a size check, so a test can append a partial one. Four header bytes
// plus n routes of 20 bytes give the message length: 24 for one, 44 for two.
bytes rip(unsigned command, unsigned version, const std::vector<bytes> &entries = {})
{
    bytes b = {uint8_t(command), uint8_t(version), 0, 0};
    for (const bytes &e : entries)
        for (uint8_t v : e)
            b.push_back(v);
    return b;
}

// Writes the 20-byte version 2 layout. In version 1 tests the tag, mask and next hop stay 0 unless
// the test wants the entry to look wrong for that version.
bytes route(unsigned family, uint32_t addr, uint32_t mask, uint32_t next_hop, uint32_t metric, unsigned tag = 0)
{
    bytes e;
    put16(e, family);
    put16(e, tag);
    put32(e, addr);
    put32(e, mask);
    put32(e, next_hop);
    put32(e, metric);
    return e;
}

// An authentication entry of the given type with 16 bytes of data.
bytes auth(unsigned type, const bytes &data)
{
    // Family ffff is what marks an entry as authentication instead of a route.
    bytes e = {0xff, 0xff};
    put16(e, type);
    for (uint8_t v : data)
        e.push_back(v);
    // Pads the data with zeros to the size of a route, because the printer steps through the
    // message in 20-byte entries. Data longer than 16 bytes would be cut here.
    e.resize(20, 0);
    return e;
}

// The text after the UDP endpoints (and the checksum verdict at -v);
// caplen counts from the RIP message.
std::string show(const bytes &msg, const char *options, unsigned caplen = all)
{
    bytes f = eth_ipv4(17, {10, 0, 0, 1}, {224, 0, 0, 9}, udp(520, 520, msg));
    // 42 is Ethernet 14, IPv4 20 and UDP 8.
    std::string text = print_packet(DLT_EN10MB, f, options, caplen == all ? all : 42 + caplen);
    const std::string mark = "224.0.0.9.520: ";
    size_t at = text.find(mark);
    if (at == std::string::npos)
        return "<no UDP line> " + text;
    std::string rest = text.substr(at + mark.size());
    // Just the good verdict is removed, so any other checksum text stays in the result and fails
    // the comparison.
    const std::string sum = "[udp sum ok] ";
    return rest.compare(0, sum.size(), sum) == 0 ? rest.substr(sum.size()) : rest;
}

void run_cases(const std::vector<message_case> &cases)
{
    run_message_cases(cases, show);
}

const bytes net10 = route(2, 0x0a000000, 0xff000000, 0, 1);

} // namespace

// The count is (length - 4) / 20 and reads "or less" because authentication entries take up the
// same slots as routes. A next hop of 0 prints as "self".
TEST(Rip, VersionTwoRoutes)
{
    run_cases({
        {"summary", rip(2, 2, {net10}), "-n", all, "RIPv2, Response, length: 24"},
        {"route to self", rip(2, 2, {net10}), "-v -n", all,
         "\n\tRIPv2, Response, length: 24, routes: 1 or less"
         "\n\t  AFI IPv4,        10.0.0.0/8 , tag 0x0000, metric: 1, next-hop: self"},
        {"next hop, tag, family 0, odd mask", rip(1, 2, {route(0, 0xc0a80100, 0xffffff00, 0x0a000002, 16, 0x1234),
                                                          route(2, 0x0a010000, 0xff00ff00, 0, 3)}),
         "-v -n", all,
         "\n\tRIPv2, Request, length: 44, routes: 2 or less"
         "\n\t  AFI 0,     192.168.1.0/24, tag 0x1234, metric: 16, next-hop: 10.0.0.2"
         "\n\t  AFI IPv4,        10.1.0.0/-1, tag 0x0000, metric: 3, next-hop: self"},
        {"other family as bytes", rip(2, 2, {route(24, 0x20010db8, 0, 0, 1)}), "-v -n", all,
         "\n\tRIPv2, Response, length: 24, routes: 1 or less"
         "\n\t  AFI IPv6"
         "\n\t  0x0000:  0000 2001 0db8 0000 0000 0000 0000 0000"
         "\n\t  0x0010:  0001"},
    });
}

// Version 1 has no authentication entries, so the count is exact. An entry dumped as bytes is
// shown from its family field on, 20 bytes in all, unlike in version 2.
TEST(Rip, VersionOneRoutes)
{
    run_cases({
        {"plain routes", rip(2, 1, {route(2, 0x0a000000, 0, 0, 1), route(0, 0, 0, 0, 16)}), "-v -n", all,
         "\n\tRIPv1, Response, length: 44, routes: 2"
         "\n\t  10.0.0.0, metric: 1"
         "\n\t  AFI 0, 0.0.0.0, metric: 16"},
        {"netmask set: shown as bytes", rip(2, 1, {net10}), "-v -n", all,
         "\n\tRIPv1, Response, length: 24, routes: 1"
         "\n\t  0x0000:  0002 0000 0a00 0000 ff00 0000 0000 0000"
         "\n\t  0x0010:  0000 0001"},
        {"other family", rip(2, 1, {route(6, 1, 0, 0, 1)}), "-v -n", all,
         "\n\tRIPv1, Response, length: 24, routes: 1"
         "\n\t AFI NS, "
         "\n\t  0x0000:  0006 0000 0000 0001 0000 0000 0000 0000"
         "\n\t  0x0010:  0000 0001"},
    });
}

TEST(Rip, Authentication)
{
    // The bytes 01 and 7f check that unprintable characters become dots. The zero padding does
    // too, which fills the printed password up to 16 characters.
    const bytes password = {'s', 'e', 'c', 'r', 'e', 't', 0x01, 0x7f, 'x'};
    // 002c is 44, the 4-byte header plus this entry and one route, and so the offset of the
    // trailer. Then come key id 7, data length 0x10 = 16 and sequence number 0x100 = 256.
    bytes md5_header = auth(3, {0x00, 0x2c, 0x07, 0x10, 0x00, 0x00, 0x01, 0x00});
    bytes trailer = auth(1, {0xde, 0xad, 0xbe, 0xef});
    // The dump for the unknown type 9 doesn't stop at its own entry: its 36 bytes are 16 of data
    // and the 20 of the following route, which is then decoded as usual.
    run_cases({
        {"simple password", rip(2, 2, {auth(2, password), net10}), "-v -n", all,
         "\n\tRIPv2, Response, length: 44, routes: 2 or less"
         "\n\t  Simple Text Authentication data: secret..x......."
         "\n\t  AFI IPv4,        10.0.0.0/8 , tag 0x0000, metric: 1, next-hop: self"},
        // The trailer's dump starts at its data and stops at the end of the capture.
        {"keyed MD5 header and trailer", rip(2, 2, {md5_header, net10, trailer}), "-v -n", all,
         "\n\tRIPv2, Response, length: 64, routes: 3 or less"
         "\n\t  Auth header: Packet Len 44, Key-ID 7, Auth Data Len 16, SeqNo 256, MBZ 0, MBZ 0"
         "\n\t  AFI IPv4,        10.0.0.0/8 , tag 0x0000, metric: 1, next-hop: self"
         "\n\t  Auth trailer:"
         "\n\t  0x0000:  dead beef 0000 0000 0000 0000 0000 0000"},
        {"unknown type, walk goes on", rip(2, 2, {auth(9, {1, 2}), net10}), "-v -n", all,
         "\n\tRIPv2, Response, length: 44, routes: 2 or less"
         "\n\t  Unknown (9) Authentication data:"
         "\n\t  0x0000:  0102 0000 0000 0000 0000 0000 0000 0000"
         "\n\t  0x0010:  0002 0000 0a00 0000 ff00 0000 0000 0000"
         "\n\t  0x0020:  0000 0001"
         "\n\t  AFI IPv4,        10.0.0.0/8 , tag 0x0000, metric: 1, next-hop: self"},
    });
}

// Dumps depend on the command as well as on the options: Poll has none at -v, Trace on does.
// Version 0 is dumped without any -v. Version 3 gets its header line and count, but its route is
// replaced by the truncation mark.
TEST(Rip, CommandsVersionsAndDumps)
{
    run_cases({
        {"poll prints nothing more", rip(5, 2), "-v -n", all, "\n\tRIPv2, Poll, length: 4"},
        {"trace on dumped at -v", rip(3, 1), "-v -n", all, "\n\tRIPv1, Trace on, length: 4\n\t0x0000:  0301 0000"},
        {"unknown command", rip(9, 2), "-n", all, "RIPv2, unknown command (9), length: 4"},
        {"unknown command dumped once at -vv", rip(9, 2), "-vv -n", all,
         "\n\tRIPv2, unknown command (9), length: 4\n\t0x0000:  0902 0000"},
        {"-vv dumps the message", rip(2, 2, {net10}), "-vv -n", all,
         "\n\tRIPv2, Response, length: 24, routes: 1 or less"
         "\n\t  AFI IPv4,        10.0.0.0/8 , tag 0x0000, metric: 1, next-hop: self"
         "\n\t0x0000:  0202 0000 0002 0000 0a00 0000 ff00 0000"
         "\n\t0x0010:  0000 0000 0000 0001"},
        {"version 0 is bytes", rip(2, 0, {net10}), "-n", all,
         "RIPv0\n\t0x0000:  0200 0000 0002 0000 0a00 0000 ff00 0000\n\t0x0010:  0000 0000 0000 0001"},
        {"version 3 is not walked", rip(2, 3, {net10}), "-v -n", all,
         "\n\tRIPv3, Response, length: 24, routes: 1[|rip]"},
    });
}

TEST(Rip, Truncation)
{
    // 44 bytes long, with the first route ending at 24. A capture of 30 therefore holds 6 bytes of
    // the second route, and the count still says 2 because it comes from the message length.
    bytes two = rip(2, 2, {net10, route(2, 0x0b000000, 0xff000000, 0, 2)});
    // The last row has 3 stray bytes after one route: (27 - 4) / 20 gives a count of 1, and the
    // leftover prints the truncation mark even though nothing was cut by the capture.
    run_cases({
        {"second route cut", two, "-v -n", 30, "\n\tRIPv2, Response, length: 44, routes: 2 or less"
                                                "\n\t  AFI IPv4,        10.0.0.0/8 , tag 0x0000, metric: 1, "
                                                "next-hop: self[|rip]"},
        {"shorter than a header", rip(2, 2), "-n", 3, " [|rip]"},
        {"message of 3 bytes", bytes{2, 2, 0}, "-v -n", all, " [|rip]"},
        {"odd tail of a whole message", rip(2, 2, {net10, bytes{0, 2, 0}}), "-v -n", all,
         "\n\tRIPv2, Response, length: 27, routes: 1 or less"
         "\n\t  AFI IPv4,        10.0.0.0/8 , tag 0x0000, metric: 1, next-hop: self[|rip]"},
    });
}
