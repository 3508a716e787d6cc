// ICMPv6 listener discovery, node information, router renumbering and RPL
// messages printed through the Ethernet and IPv6 printers.
#include "printers/network/icmp6_extra.h"
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds ICMPv6 messages field by field, sends them through the Ethernet and IPv6 printers and
// compares the text after the addresses. icmp6 makes the common 8-byte start, and helpers such as
// mldv2_query, ni, rr_header and dio add the body of one message kind. show passes the message to
// frame, which adds the headers and the checksum, then prints it and strips the IPv6 prefix in its
// terse or verbose form. Rows run through the local run_cases; dagid_text is the exception, as it
// calls a formatter directly with no frame.
const bytes src6 = from_hex("fe80 0000 0000 0000 0000 0000 0000 0001");
const bytes dst6 = from_hex("fe80 0000 0000 0000 0000 0000 0000 0002");
const bytes grp = from_hex("ff02 0000 0000 0000 0000 0001 ff00 0001");
const bytes s1 = from_hex("2001 0db8 0000 0000 0000 0000 0000 0001");
const bytes s2 = from_hex("2001 0db8 0000 0000 0000 0000 0000 0002");

bytes cat(std::initializer_list<bytes> parts)
{
    bytes b;
    for (const bytes &p : parts)
        put_bytes(b, p);
    return b;
}

bytes be16(unsigned v)
{
    bytes b;
    put16(b, v);
    return b;
}

bytes be32(uint32_t v)
{
    bytes b;
    put32(b, v);
    return b;
}

// ICMPv6 message: type, code, checksum 0, the 32-bit word at 4-7, the body.
bytes icmp6(unsigned type, unsigned code, uint32_t word, const bytes &body = {})
{
    // The checksum stays 0 here because frame fills it in. The word at bytes 4 to 7 is packed by
    // the caller, since its layout differs by type: two 16-bit halves for MLD and node
    // information, a sequence number for renumbering.
    bytes b;
    put8(b, type);
    put8(b, code);
    put16(b, 0);
    put32(b, word);
    put_bytes(b, body);
    return b;
}

// The message with its checksum after an IPv6 header from fe80::1 to
// fe80::2 in an Ethernet frame.
bytes frame(bytes msg)
{
    // msg is a copy, since the checksum is written into it. The sum covers the IPv6 addresses, so
    // the IPv6 header comes first, and bytes 2 and 3 of the message must still be 0 while it is
    // computed.
    bytes ip = ipv6(58, src6, dst6, unsigned(msg.size()), 1);
    set16(msg, 2, pseudo_checksum(ip, msg, 58));
    bytes f = ether(0x86dd);
    put_bytes(f, ip);
    put_bytes(f, msg);
    return f;
}

const unsigned all = ~0u;

// The text after the IPv6 addresses; caplen counts from the ICMPv6 header.
std::string show(const bytes &msg, const char *options, unsigned caplen = all)
{
    // 54 is the 14-byte Ethernet header plus the 40-byte IPv6 header. The value all passes
    // unchanged, because 54 + 0xffffffff would wrap to 53 and cut the IPv6 header.
    std::string text = print_packet(DLT_EN10MB, frame(msg), options, caplen == all ? all : 54 + caplen);
    const std::string terse = "IP6 fe80::1 > fe80::2: ";
    const std::string verbose = "IP6 (hlim 1, next-header ICMPv6 (58) payload length: " +
                                std::to_string(msg.size()) + ") fe80::1 > fe80::2: [icmp6 sum ok] ";
    if (text.compare(0, terse.size(), terse) == 0)
        return text.substr(terse.size());
    // This test must come before the next one: the shorter prefix also matches here, and using it
    // would leave the checksum verdict in the returned text.
    if (text.compare(0, verbose.size(), verbose) == 0)
        return text.substr(verbose.size());
    // A message not captured whole has no checksum verdict.
    const std::string unsummed = verbose.substr(0, verbose.size() - 15);
    // The 15 characters taken off are "[icmp6 sum ok] " with its trailing blank.
    if (text.compare(0, unsummed.size(), unsummed) == 0)
        return text.substr(unsummed.size());
    return "unexpected prefix: " + text;
}

void run_cases(const std::vector<message_case> &cases)
{
    // Inside this namespace the function hides the harness's run_cases, so row tables go through
    // show. A test that needs the harness's version for a whole frame writes ::run_cases.
    run_message_cases(cases, show);
}

// MLDv2 query body after the max response code word: group, S/QRV,
// QQIC, sources.
bytes mldv2_query(unsigned mrc, unsigned sqrv, unsigned qqic, const std::vector<bytes> &sources,
                  int count = -1)
{
    // After the 8-byte start come 16 bytes of group and 4 of flags, interval and count, so a query
    // without sources has 28 bytes and each source adds 16. A count of -1 means the true number;
    // another value makes the count disagree with the list.
    bytes body = grp;
    put8(body, sqrv);
    put8(body, qqic);
    put16(body, count < 0 ? unsigned(sources.size()) : unsigned(count));
    for (const bytes &s : sources)
        put_bytes(body, s);
    // The max response code is the upper half of the word, bytes 4 and 5; the lower half is
    // reserved and stays 0.
    return icmp6(130, 0, uint32_t(mrc) << 16, body);
}

bytes mldv2_record(unsigned type, const bytes &group, const std::vector<bytes> &sources, int count = -1)
{
    // A record is type, auxiliary data length 0, source count and group, 20 bytes in all, plus 16
    // for each source. As in mldv2_query, count can claim more sources than are given.
    bytes r;
    put8(r, type);
    put8(r, 0);
    put16(r, count < 0 ? unsigned(sources.size()) : unsigned(count));
    put_bytes(r, group);
    for (const bytes &s : sources)
        put_bytes(r, s);
    return r;
}

TEST(Icmp6ExtraTest, ListenerDiscoveryVersion1)
{
    bytes report = icmp6(131, 0, 0, grp);
    // The length tells the versions of a query apart: 24 bytes is version 1, 28 or more is version
    // 2, and 26 fits neither. The group fills bytes 8 to 23, so a capture of 20 leaves it out
    // together with the delay. The total length prints without -v and is dropped at -v.
    run_cases({
        {"report", report, "-n", all,
         "ICMP6, multicast listener reportmax resp delay: 0 addr: ff02::1:ff00:1, length 24"},
        {"done", icmp6(132, 0, 0, grp), "-n", all,
         "ICMP6, multicast listener donemax resp delay: 0 addr: ff02::1:ff00:1, length 24"},
        {"query", icmp6(130, 0, 1000u << 16, grp), "-n", all,
         "ICMP6, multicast listener querymax resp delay: 1000 addr: ff02::1:ff00:1, length 24"},
        {"query at -v", icmp6(130, 0, 1000u << 16, grp), "-v -n", all,
         "ICMP6, multicast listener querymax resp delay: 1000 addr: ff02::1:ff00:1"},
        {"length 26 query", icmp6(130, 0, 0, cat({grp, be16(0)})), "-n", all,
         "ICMP6, multicast listener query unknown-version (len 26) , length 26"},
        {"report cut short prints nothing", report, "-n", 20, "ICMP6, multicast listener report, length 24"},
    });
}

TEST(Icmp6ExtraTest, ListenerDiscoveryVersion2Query)
{
    const std::string q = "ICMP6, multicast listener query v2";
    // Delay codes below 0x8000 are plain values. Above that, 12 bits of mantissa get 0x1000 added
    // and shift left by the 3-bit exponent plus 3: 0x8000 gives 0x1000 << 3 = 32768, 0xffff gives
    // 0x1fff << 10 = 8387584. The interval code does the same from 0x80 with 4 bits and 0x10: 0xff
    // gives 31 << 10 = 31744. In 0x0a, bit 8 is the s flag and the low three bits are the
    // robustness 2.
    run_cases({
        {"general query", mldv2_query(0, 0, 0, {}), "-n", all, q + " [gaddr ff02::1:ff00:1], length 28"},
        {"delay below 32768", mldv2_query(10000, 0x0a, 125, {}), "-v -n", all,
         q + " [max resp delay=10000] [gaddr ff02::1:ff00:1 sflag robustness=2 qqi=125]"},
        {"delay code 0x8000, interval code 0x80", mldv2_query(0x8000, 0, 0x80, {}), "-v -n", all,
         q + " [max resp delay=32768] [gaddr ff02::1:ff00:1 qqi=128]"},
        {"delay code 0xffff, interval code 0xff", mldv2_query(0xffff, 0, 0xff, {}), "-v -n", all,
         q + " [max resp delay=8387584] [gaddr ff02::1:ff00:1 qqi=31744]"},
        {"sources counted", mldv2_query(0, 0, 0, {s1, s2}), "-v -n", all,
         q + " [max resp delay=0] [gaddr ff02::1:ff00:1 qqi=0, 2 source(s)]"},
        {"sources listed", mldv2_query(0, 0, 0, {s1, s2}), "-vv -n", all,
         q + " [max resp delay=0] [gaddr ff02::1:ff00:1 qqi=0 { 2001:db8::1 2001:db8::2 }]"},
        {"more sources than the length holds", mldv2_query(0, 0, 0, {s1}, 2), "-n", all,
         q + " [gaddr ff02::1:ff00:1 [invalid number of sources]], length 44"},
        {"group cut short", mldv2_query(0, 0, 0, {}), "-n", 20, q + "[|icmp6], length 28"},
        {"second source cut short", mldv2_query(0, 0, 0, {s1, s2}), "-vv -n", 50,
         q + " [max resp delay=0] [gaddr ff02::1:ff00:1 qqi=0 { 2001:db8::1[|icmp6]"},
    });
}

TEST(Icmp6ExtraTest, ListenerDiscoveryVersion2Report)
{
    // The record count is the lower half of the word, bytes 6 and 7. The length is 8 + 20 + 20 + 2
    // * 16 = 80.
    bytes two = icmp6(143, 0, 2, cat({mldv2_record(4, grp, {}), mldv2_record(1, s1, {s1, s2})}));
    const std::string r = "ICMP6, multicast listener report v2, ";
    // Detail grows with the level: the record count alone, then each group with its source count
    // at -v, then the source addresses at -vv. A claimed count of records or sources that the
    // length cannot hold gives a note after the part that fits. The cut at 20 falls inside the
    // first record, which spans bytes 8 to 27.
    run_cases({
        {"terse", two, "-n", all, r + "2 group record(s), length 80"},
        {"records counted", two, "-v -n", all,
         r + "2 group record(s) [gaddr ff02::1:ff00:1 to_ex, 0 source(s)] [gaddr 2001:db8::1 is_in, 2 source(s)]"},
        {"records listed", two, "-vv -n", all,
         r + "2 group record(s) [gaddr ff02::1:ff00:1 to_ex { }] [gaddr 2001:db8::1 is_in { 2001:db8::1 "
             "2001:db8::2 }]"},
        {"unknown record type", icmp6(143, 0, 1, mldv2_record(9, grp, {})), "-v -n", all,
         r + "1 group record(s) [gaddr ff02::1:ff00:1 [v2-report-#9], 0 source(s)]"},
        {"more groups than the length holds", icmp6(143, 0, 2, mldv2_record(5, grp, {})), "-v -n", all,
         r + "2 group record(s) [gaddr ff02::1:ff00:1 allow, 0 source(s)] [invalid number of groups]"},
        {"more sources than the length holds", icmp6(143, 0, 1, mldv2_record(6, grp, {s1}, 3)), "-v -n", all,
         r + "1 group record(s) [gaddr ff02::1:ff00:1 block [invalid number of sources 3]"},
        {"record cut short", two, "-v -n", 20, r + "2 group record(s)[|icmp6]"},
    });
    EXPECT_EQ(show(icmp6(143, 0, 0), "-n"), "ICMP6, multicast listener report v2, 0 group record(s), length 8");
    // Seven bytes: too short to hold the record count.
    bytes seven = icmp6(143, 0, 0);
    seven.pop_back();
    EXPECT_EQ(show(seven, "-n"), "ICMP6, multicast listener report v2 [invalid len 7], length 7");
}

// Node information message: type, code, qtype, flags, nonce, data.
bytes ni(unsigned type, unsigned code, unsigned qtype, unsigned flags, const bytes &data = {})
{
    // The query type is the upper half of the word and the flags the lower half. The 8-byte nonce
    // completes a 16-byte header, so data starts at byte 16.
    return icmp6(type, code, uint32_t(qtype) << 16 | flags, cat({from_hex("0102030405060708"), data}));
}

// A version 2 report whose first two records carry auxiliary data (one and
// two 32-bit words) ahead of the next record, as a whole frame.
TEST(Icmp6ExtraTest, ListenerReportAuxiliaryData)
{
    // The auxiliary length counts 32-bit words, so 4 bytes follow the source of the first record
    // and 8 follow the group of the second. If they were not skipped, cafef00d would be read as
    // the start of a record. The records have 40, 28 and 52 bytes; with the 8-byte ICMPv6 start
    // and an 8-byte hop-by-hop header that is 136, the payload length 0x88. The frame has its own
    // addresses and checksum, so show cannot be used and the verdict serves as the mark.
    const bytes report = from_hex(
        "33330000001602000000000186dd6000000000880001fe800000000000000000000000000001ff0200000000000000"
        "000000000000163a000502000001008f0017070000000301010001ff15000000000000000000000000000120010db8"
        "000000000000000000000001cafef00d04020000ff15000000000000000000000000000201020304050607080500"
        "0002ff15000000000000000000000000000320010db800000000000000000000000220010db8000000000000000000"
        "000003");
    ::run_cases({{"auxiliary data skipped", report, "-vv -n",
                  "ICMP6, multicast listener report v2, 3 group record(s) [gaddr ff15::1 is_in { 2001:db8::1 }]"
                  " [gaddr ff15::2 to_ex { }] [gaddr ff15::3 allow { 2001:db8::2 2001:db8::3 }]"}},
                "[icmp6 sum ok] ");
}

TEST(Icmp6ExtraTest, NodeInformationQuery)
{
    const std::string q = "ICMP6, who-are-you request node information query (";
    // Three labels and a closing zero byte: 4 + 8 + 4 + 1 = 17 bytes, which makes the message 33
    // bytes long.
    bytes dns = from_hex("03 777777 07 6578616d706c65 03 636f6d 00");
    // The code gives the kind of subject: 0 an IPv6 address, 1 a name, 2 an IPv4 address. A size
    // that does not fit, such as 20 bytes for an IPv6 address, gives a note in its place. Flags
    // print from the high bit down, so 0x7e sets the six bits that read aGSLCA. The counted string
    // starts with 4, exactly the number of bytes after it, and prints as the 03 draft form; the
    // DNS name starts with 3 while 16 bytes follow.
    run_cases({
        {"twelve bytes captured", ni(139, 0, 2, 0), "-n", 12,
         "ICMP6, who-are-you request who-are-you request, length 16"},
        {"noop", ni(139, 0, 0, 0), "-n", all, q + "noop), length 16"},
        {"supported qtypes, compressed", ni(139, 0, 1, 1), "-n", all, q + "supported qtypes [C]), length 16"},
        {"supported qtypes with data", ni(139, 0, 1, 0, be32(0)), "-v -n", all, q + "supported qtypes, invalid len)"},
        {"old draft form", ni(139, 0, 3, 0), "-n", all, q + "node addresses, 03 draft), length 16"},
        {"address flags", ni(139, 0, 3, 0x7e, s1), "-n", all,
         q + "node addresses [aGSLCA], subject=2001:db8::1), length 32"},
        {"IPv6 subject of the wrong size", ni(139, 0, 3, 0, cat({s1, be32(0)})), "-v -n", all,
         q + "node addresses, invalid subject len)"},
        {"IPv4 subject", ni(139, 2, 2, 0, from_hex("c0000201")), "-n", all,
         q + "DNS name, subject=192.0.2.1), length 20"},
        {"DNS name subject", ni(139, 1, 2, 0, dns), "-n", all,
         q + "DNS name, subject=DNS name, \"www.example.com.\"), length 33"},
        {"counted-string subject", ni(139, 1, 2, 0, from_hex("04 686f7374")), "-v -n", all,
         q + "DNS name, subject=DNS name, 03 draft, \"host\")"},
        {"unknown subject", ni(139, 7, 2, 0, be32(0)), "-n", all, q + "DNS name, unknown subject), length 20"},
        {"unknown query type", ni(139, 0, 9, 0, be32(0)), "-n", all, q + "unknown), length 20"},
        {"header cut short", ni(139, 0, 2, 0), "-n", 14, "ICMP6, who-are-you request node information query[|icmp6], length 16"},
    });
}

TEST(Icmp6ExtraTest, NodeInformationReply)
{
    const std::string r = "ICMP6, who-are-you reply node information reply (";
    // Each entry is the TTL, then the address (RFC 4620 6.3).
    bytes addrs = cat({be32(30), s1, be32(0xffffffff), s2});
    // Here the code is the result: 0 success, 1 refused, 2 unknown, and success is named just at
    // -v. Two entries of 20 bytes after the 16-byte header give length 56. The TTL prints as a
    // signed number, so 0xffffffff shows as -1. Flags 0x23 are G (0x20), A (0x02) and T (0x01); in
    // the name reply the T flag makes the TTL 0x00010203 print as 66051.
    run_cases({
        {"node addresses", ni(140, 0, 3, 0x23, addrs), "-n", all,
         r + "node addresses 2001:db8::1(30) 2001:db8::2(-1) [GAT]), length 56"},
        // A two-address reply byte for byte (checksum zeroed; the frame sets it).
        {"node addresses, message bytes",
         from_hex("8c0000000003002301020304050607080000001e"
                  "20010db8000000000000000000000001ffffffff20010db8000000000000000000000002"),
         "-v -n", all, r + "success, node addresses 2001:db8::1(30) 2001:db8::2(-1) [GAT])"},
        {"success at -v", ni(140, 0, 0, 0), "-v -n", all, r + "success, noop)"},
        {"refused", ni(140, 1, 2, 0), "-n", all, r + "refused), length 16"},
        {"unknown with data", ni(140, 2, 2, 0, be32(0)), "-v -n", all, r + "unknown, invalid length)"},
        {"DNS name with TTL", ni(140, 0, 2, 1, cat({be32(0x00010203), from_hex("04 686f7374 00")})), "-n", all,
         r + "DNS name, \"host.\" [TTL=66051]), length 26"},
        {"counted-string name", ni(140, 0, 2, 0, cat({be32(0), from_hex("02 6869")})), "-v -n", all,
         r + "success, DNS name, 03 draft, \"hi\")"},
        {"DNS name cut short", ni(140, 0, 2, 0, be32(0)), "-n", all, r + "DNS name[|icmp6], length 20"},
        {"supported qtypes", ni(140, 0, 1, 1), "-n", all, r + "supported qtypes [C]), length 16"},
        {"unknown qtype", ni(140, 0, 8, 0), "-n", all, r + "unknown), length 16"},
        {"captured part shorter than the message", ni(140, 0, 3, 0, addrs), "-n", 30,
         "ICMP6, who-are-you reply[|icmp6: node information reply], length 56"},
    });
}

// The label walk of a DNS-name reply: the text between "DNS name" and ")".
std::string ni_name(const bytes &labels)
{
    // The zero word stands where the reply carries its TTL, ahead of the name.
    std::string text = show(ni(140, 0, 2, 0, cat({be32(0), labels})), "-n");
    const std::string head = "ICMP6, who-are-you reply node information reply (DNS name";
    if (text.compare(0, head.size(), head) != 0)
        return text;
    text = text.substr(head.size());
    // Cuts at the last parenthesis, which closes the reply, so the length after it is dropped.
    return text.substr(0, text.rfind(')'));
}

TEST(Icmp6ExtraTest, NodeInformationNameWalk)
{
    const struct {
        const char *labels;
        const char *expected;
    } cases[] = {
        {"03 666f6f 03 626172 00", ", \"foo.bar.\""},
        {"03 666f6f 00 00", ", \"foo\""},
        {"03 666f6f 00 00 00", ", \"foo???\""},
        {"03 666f6f 09 6261", ", \"foo.???\""},
        {"02 0a41", ", \"\\0x0aA\""},
        {"03 666f6f", ", \"foo\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ni_name(from_hex(c.labels)), c.expected) << c.labels;
}

// Router renumbering: header, match-prefix part, use-prefix parts.
// RFC 2894 3.1: the segment number at byte 8, the flags at byte 9.
bytes rr_header(unsigned code, uint32_t seq, unsigned flags, unsigned seg, unsigned maxdelay, uint32_t rsvd = 0)
{
    bytes b;
    put8(b, seg);
    put8(b, flags);
    put16(b, maxdelay);
    put32(b, rsvd);
    // The sequence number takes the word at bytes 4 to 7, and the header ends at byte 16, where
    // the match part begins.
    return icmp6(138, code, seq, b);
}

bytes match_part(unsigned code, unsigned len, unsigned ord, unsigned matchlen, unsigned min, unsigned max,
                 const bytes &prefix)
{
    // The part has 8 bytes of fields and a 16-byte prefix, 24 in all. Its length field counts
    // units of 8 bytes and includes the use parts: 3 with none, and 4 more for each, so two use
    // parts need 11. The value is passed in and not computed, which lets a row give a wrong one.
    bytes b = {uint8_t(code), uint8_t(len), uint8_t(ord), uint8_t(matchlen), uint8_t(min), uint8_t(max), 0, 0};
    put_bytes(b, prefix);
    return b;
}

bytes use_part(unsigned uselen, unsigned keeplen, unsigned mask, unsigned raflags, uint32_t vl, uint32_t pl,
               uint32_t flags, const bytes &prefix)
{
    // Four single bytes, three 32-bit words and a prefix make 32 bytes.
    bytes b = {uint8_t(uselen), uint8_t(keeplen), uint8_t(mask), uint8_t(raflags)};
    put32(b, vl);
    put32(b, pl);
    put32(b, flags);
    put_bytes(b, prefix);
    return b;
}

TEST(Icmp6ExtraTest, RouterRenumbering)
{
    const bytes p1 = from_hex("2001 0db8 0001 0000 0000 0000 0000 0000");
    const bytes p2 = from_hex("2001 0db8 0002 0000 0000 0000 0000 0000");
    // The header fills bytes 0 to 15, the match part 16 to 39 and the use parts 40 to 71 and 72 to
    // 103, 104 bytes in total. The row cuts at 12, 30 and 90 fall inside the header, the match
    // part and the second use part.
    bytes command = cat({rr_header(0, 7, 0xa8, 3, 100), match_part(1, 11, 5, 48, 48, 64, p1),
                         use_part(64, 48, 0x40, 0x80, 0xffffffff, 3600, 0xc0000000, p2),
                         use_part(56, 0, 0, 0, 86400, 0xffffffff, 0, p1)});
    const std::string rr = "ICMP6, router renumbering";
    // Header flags 0xa8 are T (0x80), A (0x20) and P (0x08), and 0x50 is R and S. In a use part
    // the top two bits of the flag word are V and P, a lifetime of 0xffffffff prints as infty, and
    // the numbers after the prefix are its use and keep lengths. A match length of 4 does not have
    // the form 3 + 4n, so the marker follows that match part.
    run_cases({
        {"command", command, "-n", all,
         rr + "router renum: command, seq=7 match(add,2001:db8:1::/48) use(VP,2001:db8:2::/64/48) "
              "use(2001:db8:1::/56/0), length 104"},
        {"command at -v", command, "-v -n", all,
         rr + "router renum: command, seq=7[TAP,seg=3,maxdelay=100] match(add,ord=5,min=48,max=64,"
              "2001:db8:1::/48) use(VP,mask=0x40,raflags=0x80,vltime=infty,pltime=3600,2001:db8:2::/64/48) "
              "use(mask=0x0,raflags=0x0,vltime=86400,pltime=infty,2001:db8:1::/56/0)"},
        // A command with segment 3, flags T, A and P and two use parts, byte for
        // byte (checksum zeroed; the frame sets it).
        {"command bytes at -v",
         from_hex("8a0000000000000703a8006400000000010b0530304000"
                  "0020010db800010000000000000000000040304080ffffffff00000e10c000000020010db80002"
                  "000000000000000000003800000000015180ffffffff0000000020010db8000100000000000000000000"),
         "-v -n", all,
         rr + "router renum: command, seq=7[TAP,seg=3,maxdelay=100] match(add,ord=5,min=48,max=64,"
              "2001:db8:1::/48) use(VP,mask=0x40,raflags=0x80,vltime=infty,pltime=3600,2001:db8:2::/64/48) "
              "use(mask=0x0,raflags=0x0,vltime=86400,pltime=infty,2001:db8:1::/56/0)"},
        {"command at -vv", cat({rr_header(0, 1, 0, 0, 0), match_part(3, 3, 0, 16, 0, 0, p1)}), "-vv -n", all,
         rr + "router renum: command, seq=1[seg=0,maxdelay=0]\n\tmatch(setglobal,ord=0,min=0,max=0,2001:db8:1::/16)"},
        {"result with reserved word", rr_header(1, 9, 0x50, 0, 0, 0xbeef), "-v -n", all,
         rr + "router renum: result, seq=9[RS,seg=0,maxdelay=0rsvd=0xbeef]"},
        {"sequence number reset", rr_header(255, 2, 0, 0, 0), "-n", all,
         rr + "router renum: sequence number reset, seq=2, length 16"},
        {"other code", rr_header(5, 2, 0, 0, 0), "-n", all, rr + "router renum: code-#5, seq=2, length 16"},
        {"match code and length byte 4", cat({rr_header(0, 1, 0, 0, 0), match_part(9, 4, 0, 8, 0, 0, p1)}), "-n", all,
         rr + "router renum: command, seq=1 match(#9,2001:db8:1::/8)[|icmp6], length 40"},
        {"header cut short", command, "-n", 12, rr + "[|icmp6], length 104"},
        {"match part cut short", command, "-n", 30, rr + "router renum: command, seq=7[|icmp6], length 104"},
        {"second use part cut short", command, "-n", 90,
         rr + "router renum: command, seq=7 match(add,2001:db8:1::/48) use(VP,2001:db8:2::/64/48)[|icmp6], "
              "length 104"},
    });
}

// A DODAG id that reads as text, with one unprintable byte at the end.
const bytes dagid = from_hex("6e6f64652d6f6e652d676174657761 01");

bytes dio(unsigned gmopprf, const bytes &options = {})
{
    // The first byte packs three fields: 0x8a is grounded (0x80), mode 1 (bits 0x38) and
    // preference 2 (the low three bits). The second byte is the sequence number 42.
    bytes b = {uint8_t(gmopprf), 42, 0, 0};
    put_bytes(b, dagid);
    put_bytes(b, options);
    // The word holds instance 7, version 1 and rank 0x0100 = 256. The message has 8 + 4 + 16 = 28
    // bytes before options.
    return icmp6(155, 1, 0x07010100, b);
}

TEST(Icmp6ExtraTest, Rpl)
{
    const std::string rpl = "ICMP6, RPL, (CLR)";
    const std::string id = "node-one-gatewa0x01";
    // Type 0 is a single padding byte with no length. Other options have a type and a length byte,
    // and the printed length counts those two as well: 02 prints as len:4, 04 as len:6.
    bytes options = from_hex("00 07 02 0102 05 04 aabbccdd");
    // The word is instance 5, flags 0xc0, a reserved byte and sequence number 9. Of the flags,
    // 0x80 asks for an acknowledgement and 0x40 says that the DODAG id follows.
    bytes dao_d = icmp6(155, 2, 0x05c00009, cat({dagid, from_hex("00 00")}));
    // Bit 0x80 of the code marks the secure form, which is named and not decoded. The id is
    // optional: flag 0x40 announces it in an advertisement but 0x80 in an acknowledgement, and
    // without the flag it prints as elided. In the row without id, two empty options are followed
    // by twelve zero bytes, hence twelve times pad0. The row with a cut id is short in the message
    // itself: the flag promises 16 bytes and 10 are there.
    run_cases({
        {"solicitation", icmp6(155, 0, 0), "-n", all, rpl + "DODAG Information Solicitation, length 8"},
        {"secure", icmp6(155, 0x81, 0), "-v -n", all, "ICMP6, RPL, (SEC) [worktodo]"},
        {"information object", dio(0x8a), "-n", all, rpl + "DODAG Information Object, length 28"},
        {"information object at -v", dio(0x8a), "-v -n", all,
         rpl + "DODAG Information Object [dagid:" + id + ",seq:42,instance:7,rank:256,grounded,mop:storing,prf:2]"},
        {"information object with options", dio(0x3b, options), "-vv -n", all,
         rpl + "DODAG Information Object [dagid:" + id +
             ",seq:42,instance:7,rank:256,mop:mop7,prf:3] opt:pad0 opt:unknown-7 len:4  opt:rpltarget len:6 "},
        {"information object with dumps", dio(0x08, from_hex("05 02 aabb")), "-vvv -n", all,
         rpl + "DODAG Information Object [dagid:" + id +
             ",seq:42,instance:7,rank:256,mop:storing,prf:0] opt:rpltarget len:4  0x0000:  aabb"},
        {"information object cut short", dio(0x8a), "-v -n", 20, rpl + "DODAG Information Object [|truncated]"},
        {"advertisement with id", dao_d, "-vv -n", all,
         rpl + "Destination Advertisement Object [dagid:" + id + ",seq:9,instance:5,acK,Dagid,c0] opt:pad0 opt:pad0"},
        {"advertisement without id", icmp6(155, 2, 0x05000003, from_hex("06 00 05 00 00000000 00000000 00000000")),
         "-vv -n", all,
         rpl + "Destination Advertisement Object [dagid:<elided>,seq:3,instance:5,00] opt:transitinfo len:2  "
               "opt:rpltarget len:2  opt:pad0 opt:pad0 opt:pad0 opt:pad0 opt:pad0 opt:pad0 opt:pad0 opt:pad0 "
               "opt:pad0 opt:pad0 opt:pad0 opt:pad0"},
        {"advertisement cut short", dao_d, "-v -n", 16, rpl + "Destination Advertisement Object [|truncated]"},
        {"advertisement id cut short", icmp6(155, 2, 0x05400001, from_hex("00000000 00000000 0000")), "-v -n",
         all, rpl + "Destination Advertisement Object [|truncated]"},
        {"acknowledgement", icmp6(155, 3, 0x04000100), "-v -n", all,
         rpl + "Destination Advertisement Object Ack [dagid:<elided>,seq:1,instance:4,status:0]"},
        {"acknowledgement with id", icmp6(155, 3, 0x04800203, dagid), "-v -n", all,
         rpl + "Destination Advertisement Object Ack [dagid:" + id + ",seq:2,instance:4,status:3]"},
        {"acknowledgement id cut short", icmp6(155, 3, 0x04800203, dagid), "-v -n", 12,
         rpl + "Destination Advertisement Object Ack [|dao-truncated]"},
        {"unknown code", icmp6(155, 9, 0), "-n", all, rpl + "RPL message, unknown code 9, length 8"},
    });
}

// format_rpl_dagid reads the id with the checked readers inside a packet
// window of exactly its 16 bytes.
std::string dagid_text(bytes id)
{
    dissect_context *ctx = harness_context();
    // id is passed by value, so this copy stays alive while the formatter reads it. snapend points
    // one past the last byte, so reading a 17th byte would leave the window.
    ctx->packet_start = id.data();
    ctx->snapend = id.data() + id.size();
#ifdef PACSIFT_CHECKED
    // The checked readers take their bounds from this pointer, so it is set just before the call
    // and cleared after it.
    checked_context = ctx;
#endif
    // The longest result is 16 unprintable bytes at 4 characters each, 64, plus the terminating
    // zero.
    char buf[65];
    std::string text = format_rpl_dagid(id.data(), buf, sizeof buf);
#ifdef PACSIFT_CHECKED
    checked_context = nullptr;
#endif
    return text;
}

TEST(Icmp6ExtraTest, DodagIdText)
{
    // Blank (0x20) and ~ (0x7e) are the two ends of the printable range and print as they are;
    // 0x1f and 0x7f lie just outside and print in hex.
    EXPECT_EQ(dagid_text(from_hex("41 42 20 7e 7f 00 ff 1f 61 62 63 64 65 66 67 68")),
              "AB ~0x7f0x000xff0x1fabcdefgh");
    // Sixteen times "0x80" fills the buffer to its last usable character, so the length 64 shows
    // that nothing was cut.
    EXPECT_EQ(dagid_text(bytes(16, 0x80)).size(), 64u);
}

} // namespace
