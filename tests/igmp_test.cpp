// IGMP printer: queries of the three versions, reports, leave messages,
// multicast traceroute, the checksum and truncation inside each structure.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds IGMP messages, wraps them in Ethernet and IPv4 and compares the text printed after the
// addresses with a literal. igmp() lays out the common 8-byte head and the checksum, and the other
// builders supply version 3 and traceroute bodies. Tables of cases go through run_cases() to
// show(), which strips the IP text; the last test prints complete captured frames instead. Two
// sentinels share the value ~0u: `all` means the whole message is captured, and as an announced
// count it means the true number.
const unsigned all = ~0u;

// IGMP message: type, code, group, then the rest, with a correct checksum
// unless one is given.
bytes igmp(unsigned type, unsigned code, std::initializer_list<uint8_t> group, const bytes &rest = {},
           int checksum = -1)
{
    // The checksum is computed while its field is still zero and then stored at offset 2, so this
    // order must stay. A `checksum` of 0 or more is stored as given.
    bytes b;
    put8(b, type);
    put8(b, code);
    put16(b, 0);
    put_bytes(b, group);
    put_bytes(b, rest);
    set16(b, 2, checksum >= 0 ? unsigned(checksum) : test_checksum(b.data(), b.size()));
    return b;
}

bytes cat(bytes a, const bytes &b)
{
    put_bytes(a, b);
    return a;
}

// Version 3 query body after the group: flags, QQIC, sources.
bytes v3_query_tail(const std::vector<bytes> &sources, unsigned announced = ~0u)
{
    // An explicit count goes out unchanged, so a test can announce 3 sources and send 1. After the
    // 8-byte head this makes 12 bytes plus 4 per source, and a query of 12 bytes or more is
    // printed as version 3.
    bytes b = {0x02, 125};
    put16(b, announced != ~0u ? announced : unsigned(sources.size()));
    for (const bytes &s : sources)
        put_bytes(b, s);
    return b;
}

// Version 3 group record.
bytes record(unsigned type, std::initializer_list<uint8_t> group, const std::vector<bytes> &sources,
             unsigned announced = ~0u)
{
    // A record takes 8 bytes plus 4 per source. The second byte, the auxiliary data length, is
    // fixed at 0 here.
    bytes b;
    put8(b, type);
    put8(b, 0);
    put16(b, announced != ~0u ? announced : unsigned(sources.size()));
    put_bytes(b, group);
    for (const bytes &s : sources)
        put_bytes(b, s);
    return b;
}

// Version 3 report: 2 reserved bytes, the record count, then the records
// (the reserved bytes and count stand where igmp() puts the group).
bytes v3_report(unsigned count, const bytes &records)
{
    return igmp(0x22, 0, {0, 0, uint8_t(count >> 8), uint8_t(count)}, records);
}

// Multicast traceroute: source, destination, response address, TTL, id.
bytes mtrace(unsigned type, std::initializer_list<uint8_t> reply_to, unsigned ttl, uint32_t id,
             unsigned length = 24)
{
    // The block is 16 bytes: three addresses, the TTL and an id that must fit in 24 bits, as it is
    // split into 8 and 16.
    bytes rest = {10, 1, 1, 1, 10, 2, 2, 2};
    put_bytes(rest, reply_to);
    put8(rest, ttl);
    put8(rest, id >> 16);
    put16(rest, id & 0xffff);
    // Trimming happens before igmp() computes the checksum, so a 20-byte message without TTL and
    // id still has a correct one. A length below 8 would underflow.
    rest.resize(length - 8);
    return igmp(type, 0, {224, 1, 2, 3}, rest);
}

// The text after the IP layer's "10.0.0.1 > 224.0.0.1: " of the message
// sent in an IPv4 datagram; caplen counts from the IGMP header.
std::string show(const bytes &msg, const char *options, unsigned caplen = all)
{
    bytes f = ether(0x0800);
    put_bytes(f, ipv4(2, {10, 0, 0, 1}, {224, 0, 0, 1}, unsigned(msg.size()), 1));
    put_bytes(f, msg);
    // The 34 bytes are 14 of Ethernet and 20 of IPv4, so a cut of 6 captures 40. `all` is passed
    // on untouched, since adding 34 would wrap it to 33.
    std::string text = print_packet(DLT_EN10MB, f, options, caplen == all ? all : 34 + caplen);
    const std::string mark = "10.0.0.1 > 224.0.0.1: ";
    size_t at = text.find(mark);
    return at == std::string::npos ? "<no IP line> " + text : text.substr(at + mark.size());
}

void run_cases(const std::vector<message_case> &cases)
{
    run_message_cases(cases, show);
}

const bytes src1 = {10, 1, 1, 1};
const bytes src2 = {10, 1, 1, 2};

} // namespace

TEST(Igmp, VersionOneAndTwoQueries)
{
    run_cases({
        {"v2 general query, code 100", igmp(0x11, 100, {0, 0, 0, 0}), "-v -n", all, "igmp query v2"},
        {"v2 group query", igmp(0x11, 10, {224, 1, 2, 3}), "-n", all,
         "igmp query v2 [max resp time 10] [gaddr 224.1.2.3]"},
        {"v1 query", igmp(0x11, 0, {0, 0, 0, 0}), "-n", all, "igmp query v1"},
        {"odd length below 12", igmp(0x11, 100, {224, 1, 2, 3}, {0, 0}), "-n", all,
         "igmp query v2 [gaddr 224.1.2.3] [len 10]"},
    });
}

TEST(Igmp, VersionThreeQueries)
{
    bytes two = v3_query_tail({src1, src2});
    // From 0x80 up the code is a small floating-point number in tenths of a second. 0xff has
    // mantissa 15 and exponent 7, so (16 + 15) << (7 + 3) gives 31744 tenths, printed as 52m54s.
    // Lower codes are plain tenths: 25 is 2.5s.
    run_cases({
        {"general, code 100", igmp(0x11, 100, {0, 0, 0, 0}, v3_query_tail({})), "-n", all, "igmp query v3"},
        {"code 0x80 is 12.8 s", igmp(0x11, 0x80, {224, 1, 2, 3}, two), "-v -n", all,
         "igmp query v3 [max resp time 12.8s] [gaddr 224.1.2.3, 2 source(s)]"},
        {"sources listed at -vv", igmp(0x11, 0x80, {224, 1, 2, 3}, two), "-vv -n", all,
         "igmp query v3 [max resp time 12.8s] [gaddr 224.1.2.3 { 10.1.1.1 10.1.1.2 }]"},
        {"code 0xff is 3174 s", igmp(0x11, 0xff, {0, 0, 0, 0}, v3_query_tail({})), "-n", all,
         "igmp query v3 [max resp time 52m54s]"},
        {"small code in tenths", igmp(0x11, 25, {0, 0, 0, 0}, v3_query_tail({})), "-n", all,
         "igmp query v3 [max resp time 2.5s]"},
        {"length not a multiple of 4", igmp(0x11, 25, {0, 0, 0, 0}, {2, 125, 0, 0, 0, 0}), "-n", all,
         "igmp query v3 [invalid len 14]"},
        {"more sources announced than sent", igmp(0x11, 100, {224, 1, 2, 3}, v3_query_tail({src1}, 3)), "-vv -n",
         all, "igmp query v3 [gaddr 224.1.2.3 [invalid number of sources]]"},
    });
}

TEST(Igmp, ReportsAndLeave)
{
    // An overlong version 1 report still prints its group and then adds the length, while -q
    // reduces a report to the protocol name.
    run_cases({
        {"v1 report", igmp(0x12, 0, {224, 1, 2, 3}), "-n", all, "igmp v1 report 224.1.2.3"},
        {"v1 report, long", igmp(0x12, 0, {224, 1, 2, 3}, {0, 0, 0, 0}), "-n", all,
         "igmp v1 report 224.1.2.3 [len 12]"},
        {"v2 report", igmp(0x16, 0, {239, 255, 255, 250}), "-v -n", all, "igmp v2 report 239.255.255.250"},
        {"leave", igmp(0x17, 0, {239, 255, 255, 250}), "-n", all, "igmp leave 239.255.255.250"},
        {"dvmrp", igmp(0x13, 0, {0, 0, 0, 0}, {0, 0, 0, 0}), "-n", all, "igmp dvmrp Unknown (0), length 12"},
        {"short dvmrp", bytes{0x13, 0, 0, 0, 0, 0}, "-n", all, "igmp dvmrp [len 6]"},
        {"pimv1", igmp(0x14, 0, {0, 0, 0, 0}), "-n", all, "igmp pimv1 Query [bad length 8]"},
        {"unknown type", igmp(0x42, 0, {0, 0, 0, 0}), "-n", all, "igmp-66"},
        {"quiet", igmp(0x16, 0, {239, 255, 255, 250}), "-q -n", all, "igmp"},
    });
}

TEST(Igmp, VersionThreeReports)
{
    bytes two = cat(record(2, {239, 1, 1, 1}, {}), record(5, {239, 2, 2, 2}, {src1}));
    // The shortest report accepted has 16 bytes, the head and one record without sources, so 12 is
    // refused at once. A false count is noticed during the walk, after the records that fit have
    // been printed.
    run_cases({
        {"summary", v3_report(2, two), "-n", all, "igmp v3 report, 2 group record(s)"},
        {"records at -v", v3_report(2, two), "-v -n", all,
         "igmp v3 report, 2 group record(s) [gaddr 239.1.1.1 is_ex, 0 source(s)]"
         " [gaddr 239.2.2.2 allow, 1 source(s)]"},
        {"sources at -vv", v3_report(2, two), "-vv -n", all,
         "igmp v3 report, 2 group record(s) [gaddr 239.1.1.1 is_ex { }] [gaddr 239.2.2.2 allow { 10.1.1.1 }]"},
        {"unknown record type", v3_report(1, record(9, {239, 1, 1, 1}, {})), "-v -n", all,
         "igmp v3 report, 1 group record(s) [gaddr 239.1.1.1  [v3-report-#9], 0 source(s)]"},
        {"fewer records than announced", v3_report(2, record(2, {239, 1, 1, 1}, {})), "-v -n", all,
         "igmp v3 report, 2 group record(s) [gaddr 239.1.1.1 is_ex, 0 source(s)] [invalid number of groups]"},
        {"fewer sources than announced", v3_report(1, record(4, {239, 1, 1, 1}, {src1}, 5)), "-vv -n", all,
         "igmp v3 report, 1 group record(s) [gaddr 239.1.1.1 to_ex [invalid number of sources 5]"},
        {"too short", igmp(0x22, 0, {0, 0, 0, 1}, {0, 0, 0, 0}), "-v -n", all, "igmp v3 report [invalid len 12]"},
        {"not a multiple of 4", v3_report(1, cat(record(1, {239, 1, 1, 1}, {}), {0, 0})), "-n", all,
         "igmp v3 report [invalid len 18]"},
    });
}

TEST(Igmp, MulticastTraceroute)
{
    // The TTL is printed for a multicast reply address, first byte 224 to 239, and the rows test
    // both sides of the upper end. The id 0x123456 prints as 1193046.
    run_cases({
        {"query to a multicast reply address", mtrace(0x1f, {224, 0, 0, 1}, 32, 0x123456), "-n", all,
         "mtrace 1193046: 10.1.1.1 to 10.2.2.2 reply-to 224.0.0.1 with-ttl 32"},
        {"response to a unicast reply address", mtrace(0x1e, {10, 3, 3, 3}, 32, 7), "-n", all,
         "mresp 7: 10.1.1.1 to 10.2.2.2 reply-to 10.3.3.3"},
        {"239 is multicast, 240 is not", mtrace(0x1f, {239, 9, 9, 9}, 5, 1), "-n", all,
         "mtrace 1: 10.1.1.1 to 10.2.2.2 reply-to 239.9.9.9 with-ttl 5"},
        {"240 is not multicast", mtrace(0x1f, {240, 0, 0, 1}, 5, 1), "-n", all,
         "mtrace 1: 10.1.1.1 to 10.2.2.2 reply-to 240.0.0.1"},
        // A 20-byte message lacks the last 4 bytes of the 16-byte block;
        // its checksum is still verified.
        {"20 bytes", mtrace(0x1f, {224, 0, 0, 1}, 32, 1, 20), "-v -n", all, "[|igmp]"},
    });
    bytes bad = mtrace(0x1f, {224, 0, 0, 1}, 32, 1, 20);
    // Overwrites the correct checksum that mtrace() stored. The message is short but wholly
    // captured, so the complaint must follow the truncation mark.
    set16(bad, 2, 0x1234);
    EXPECT_EQ(show(bad, "-v -n"), "[|igmp] bad igmp cksum 1234!");
}

TEST(Igmp, Checksum)
{
    bytes bad = igmp(0x16, 0, {239, 255, 255, 250}, {}, 0xbeef);
    EXPECT_EQ(show(bad, "-n"), "igmp v2 report 239.255.255.250");
    EXPECT_EQ(show(bad, "-v -n"), "igmp v2 report 239.255.255.250 bad igmp cksum beef!");
    bytes bad_v3 = v3_report(1, record(1, {239, 1, 1, 1}, {}));
    set16(bad_v3, 2, 0xbeef);
    EXPECT_EQ(show(bad_v3, "-v -n"),
              "igmp v3 report, 1 group record(s) [gaddr 239.1.1.1 is_in, 0 source(s)] bad igmp cksum beef!");
    // A message too short to hold its checksum field has none to report.
    EXPECT_EQ(show(bytes{0x42, 0, 0}, "-v -n"), "igmp-66");
    // Not wholly captured: not verified.
    EXPECT_EQ(show(igmp(0x42, 0, {1, 2, 3, 4}, {}, 0x1111), "-v -n", 6), "igmp-66");
}

TEST(Igmp, Truncation)
{
    // The group is at offset 4, the source count at 10 and the sources at 12 and 16. A one-byte
    // capture still prints v3, because the message length decides that, whereas an 8-byte query
    // needs its code to tell version 1 from 2.
    bytes v3q = igmp(0x11, 0x80, {224, 1, 2, 3}, v3_query_tail({src1, src2}));
    // The records start at 8 and 20, so a cut at 18 falls in the first one's source and 25 in the
    // second one's head.
    bytes rep = v3_report(2, cat(record(2, {239, 1, 1, 1}, {src1}), record(5, {239, 2, 2, 2}, {src2})));
    run_cases({
        {"leave of 6 bytes, even at -v", bytes{0x17, 0, 0x12, 0x34, 224, 1}, "-v -n", all, "[|igmp]"},
        {"v2 report without its group", igmp(0x16, 0, {239, 1, 1, 1}), "-v -n", 7, "[|igmp]"},
        {"v2 query without its code", igmp(0x11, 10, {224, 1, 2, 3}), "-v -n", 1, "igmp query[|igmp]"},
        {"v2 query without its group", igmp(0x11, 10, {224, 1, 2, 3}), "-v -n", 4,
         "igmp query v2 [max resp time 10][|igmp]"},
        {"v3 query without its code", v3q, "-v -n", 1, "igmp query v3[|igmp]"},
        {"v3 query without its group", v3q, "-v -n", 6, "igmp query v3 [max resp time 12.8s][|igmp]"},
        {"v3 query without its source count", v3q, "-v -n", 10,
         "igmp query v3 [max resp time 12.8s] [gaddr 224.1.2.3[|igmp]"},
        {"v3 query inside its sources", v3q, "-vv -n", 19,
         "igmp query v3 [max resp time 12.8s] [gaddr 224.1.2.3 { 10.1.1.1[|igmp]"},
        {"v3 report without its record count", rep, "-v -n", 7, "igmp v3 report[|igmp]"},
        {"v3 report inside a record head", rep, "-v -n", 25,
         "igmp v3 report, 2 group record(s) [gaddr 239.1.1.1 is_ex, 1 source(s)][|igmp]"},
        {"v3 report inside the sources", rep, "-vv -n", 18,
         "igmp v3 report, 2 group record(s) [gaddr 239.1.1.1 is_ex {[|igmp]"},
        {"type byte only of a traceroute", mtrace(0x1e, {10, 3, 3, 3}, 1, 1), "-v -n", 23, "[|igmp]"},
    });
}

// Every capture length of every kind of message: the checked build aborts
// on any read past the captured bytes.
TEST(Igmp, CheckedSweepEveryCaptureLength)
{
    CHECKED_SWEEP();
    const std::vector<bytes> msgs = {
        igmp(0x11, 0x80, {224, 1, 2, 3}, v3_query_tail({src1, src2})),
        igmp(0x11, 10, {224, 1, 2, 3}),
        v3_report(3, cat(record(2, {239, 1, 1, 1}, {src1}), record(5, {239, 2, 2, 2}, {src1, src2}))),
        mtrace(0x1f, {224, 0, 0, 1}, 32, 1),
        mtrace(0x1e, {10, 0, 0, 1}, 32, 1, 20),
        igmp(0x12, 0, {224, 1, 2, 3}),
        igmp(0x16, 0, {224, 1, 2, 3}),
        igmp(0x17, 0, {224, 1, 2, 3}),
        igmp(0x13, 0, {0, 0, 0, 0}, {1, 2, 3, 4}),
        igmp(0x14, 0, {0, 0, 0, 0}),
    };
    // Lengths run from 0 to the full size. The assertion asks for some text at each cut and leaves
    // the wording to the tests above.
    for (const bytes &m : msgs)
        for (unsigned cut = 0; cut <= m.size(); ++cut)
            for (const char *options : {"-n", "-v -n", "-vv -n"})
                EXPECT_FALSE(show(m, options, cut).empty());
}

// Version 3 reports as hosts send them: the kernel's join of 224.0.0.5 and a
// report whose first two records carry auxiliary data (one and two 32-bit
// words), which the next record follows.
TEST(Igmp, VersionThreeReportFrames)
{
    // The IPv4 header is 24 bytes here, as the 46 shows, because it carries an option, so the
    // 34-byte offset of show() does not apply.
    const bytes join = from_hex("01005e0000166621489130b1080046c00028000040000102f9ef0a090001e0000016"
                                "940400002200f9f80000000104000000e0000005");
    // A record's second byte counts 32-bit words that follow its sources. The first has one,
    // cafef00d; if it were not skipped, ca would be read as the next record's type.
    const bytes aux = from_hex("01005e000016020000000001080046c0005000010000010239c80a000009e0000016"
                               "940400002200" "17c10000000301010001ef0101010a000001cafef00d04020000ef020202"
                               "010203040506070805000002ef0303030a0000020a000003");
    run_cases(
        {
            {"kernel join", join, "-v -n", "igmp v3 report, 1 group record(s) [gaddr 224.0.0.5 to_ex, 0 source(s)]"},
            {"auxiliary data skipped", aux, "-vv -n",
             "igmp v3 report, 3 group record(s) [gaddr 239.1.1.1 is_in { 10.0.0.1 }] [gaddr 239.2.2.2 to_ex { }]"
             " [gaddr 239.3.3.3 allow { 10.0.0.2 10.0.0.3 }]"},
        },
        "224.0.0.22: ");
}
