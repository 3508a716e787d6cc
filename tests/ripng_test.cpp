// RIPng printer on UDP port 521: whole-table requests, requests and
// responses with their entries, counts of odd lengths, other commands and
// versions, and truncation.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const unsigned all = ~0u;

bytes ripng(unsigned command, const std::vector<bytes> &entries, unsigned version = 1)
{
    bytes b = {uint8_t(command), uint8_t(version), 0, 0};
    for (const bytes &e : entries)
        for (uint8_t v : e)
            b.push_back(v);
    return b;
}

// The prefix is taken by value, since it is padded to 16 bytes in place and then becomes the
// returned 20-byte entry.
bytes entry(bytes prefix16, unsigned tag, unsigned plen, unsigned metric)
{
    prefix16.resize(16, 0);
    put16(prefix16, tag);
    put8(prefix16, plen);
    put8(prefix16, metric);
    return prefix16;
}

const bytes doc = entry({0x20, 0x01, 0x0d, 0xb8}, 0, 64, 1);
const bytes doc1 = entry({0x20, 0x01, 0x0d, 0xb8, 0x00, 0x01}, 7, 48, 2);
// A zero prefix of length 0 with metric 16, infinity, is the request for the whole routing table.
const bytes table = entry({}, 0, 0, 16);

// The text after the UDP endpoints (and the checksum verdict at -v) of
// the message sent over IPv6; caplen counts from the RIPng message.
std::string show(const bytes &msg, const char *options, unsigned caplen = all)
{
    bytes src(16, 0), dst(16, 0);
    src[0] = 0xfe, src[1] = 0x80, src[15] = 1;
    dst[0] = 0xff, dst[1] = 0x02, dst[15] = 9;
    bytes seg = udp(521, 521, msg);
    bytes ip = ipv6(17, src, dst, unsigned(seg.size()));
    // The sum covers the IPv6 pseudo header, so it has to wait until both the addresses and the
    // segment exist. A wrong one would leave its verdict in the text returned below.
    set16(seg, 6, pseudo_checksum(ip, seg, 17));
    bytes f = ether(0x86dd);
    put_bytes(f, ip);
    put_bytes(f, seg);
    // 62 is Ethernet 14, IPv6 40 and UDP 8.
    std::string text = print_packet(DLT_EN10MB, f, options, caplen == all ? all : 62 + caplen);
    const std::string mark = "ff02::9.521: ";
    size_t at = text.find(mark);
    if (at == std::string::npos)
        return "<no UDP line> " + text;
    std::string rest = text.substr(at + mark.size());
    const std::string sum = "[udp sum ok] ";
    return rest.compare(0, sum.size(), sum) == 0 ? rest.substr(sum.size()) : rest;
}

void run_cases(const std::vector<message_case> &cases)
{
    run_message_cases(cases, show);
}

} // namespace

// A single ::/0 entry prints as "dump" with metric 16 but is listed like any other with 15.
// Requests leave out the metric, and a tag shows in brackets when it isn't 0. The length appears
// in brackets when it doesn't fit whole entries: 4 + 20 + 1 = 25.
TEST(Ripng, Requests)
{
    run_cases({
        {"whole table", ripng(1, {table}), "-n", all, " ripng-req dump"},
        {"metric not infinity", ripng(1, {entry({}, 0, 0, 15)}), "-n", all, " ripng-req 1: ::/0"},
        {"two prefixes, no metric shown", ripng(1, {doc, doc1}), "-n", all,
         " ripng-req 2: 2001:db8::/64 2001:db8:1::/48 [7]"},
        {"one line per entry at -vv", ripng(1, {doc, doc1}), "-vv -n", all,
         " ripng-req 2:\n\t2001:db8::/64\n\t2001:db8:1::/48 [7]"},
        {"odd length counted", ripng(1, {doc, bytes{0}}), "-n", all, " ripng-req 1[25]: 2001:db8::/64"},
    });
}

TEST(Ripng, Responses)
{
    bytes odd = ripng(2, {doc, doc1});
    // Makes 45 bytes, 4 + 2 * 20 + 1. Unlike in a request, the leftover byte also prints the
    // truncation mark.
    odd.push_back(0);
    // Responses add the metric in parentheses unless it is 0. With 30 bytes captured the second
    // entry is incomplete, but the count of 2 comes from the message length.
    run_cases({
        {"two entries", ripng(2, {doc, doc1}), "-n", all, " ripng-resp 2: 2001:db8::/64 (1) 2001:db8:1::/48 [7] (2)"},
        {"one line per entry at -vv", ripng(2, {doc, doc1}), "-vv -n", all,
         " ripng-resp 2:\n\t2001:db8::/64 (1)\n\t2001:db8:1::/48 [7] (2)"},
        {"tag and metric 0", ripng(2, {entry({0x20, 0x01}, 0, 16, 0)}), "-n", all, " ripng-resp 1: 2001::/16"},
        {"45 bytes", odd, "-n", all, " ripng-resp 2[45]: 2001:db8::/64 (1) 2001:db8:1::/48 [7] (2)[|ripng]"},
        {"entry cut by the capture", ripng(2, {doc, doc1}), "-n", 30, " ripng-resp 2: 2001:db8::/64 (1)[|ripng]"},
        {"no entries", ripng(2, {}), "-n", all, " ripng-resp 0:"},
    });
}

// An unknown command prints its number and the message length. With 10 bytes captured the one
// table entry is incomplete, so it can't be recognised as a whole-table request and the line ends
// after the count.
TEST(Ripng, OtherCommandsVersionsAndShortMessages)
{
    run_cases({
        {"unknown command", ripng(3, {doc}), "-n", all, " ripng-3 ?? 24"},
        {"version 2", ripng(2, {doc}, 2), "-n", all, " ripng-resp 1: 2001:db8::/64 (1) [vers 2]"},
        {"3 bytes print nothing", bytes{2, 1, 0}, "-n", all, ""},
        {"3 bytes captured print nothing", ripng(2, {doc}), "-n", 3, ""},
        {"table request not captured", ripng(1, {table}), "-n", 10, " ripng-req 1:"},
    });
}
