// NetFlow v9 and IPFIX tests.  The messages were built with scapy after the
// layouts of RFC 3954 and RFC 7011 and checked against tshark's decode: a v9
// template with an options template and its data, then a data flowset laid
// out by the first template; an IPFIX template with IPv6 addresses, 8-byte
// counters, an enterprise element and a variable-length name, its data and
// a data set whose template was never sent.
#include "harness.h"

#include <gtest/gtest.h>

namespace {

// The frames below are whole Ethernet packets that carry NetFlow v9 and IPFIX messages, and the
// tests compare the printed text with known results. Frames handed to print_flows go through one
// print_packets call, so a template learnt from an earlier frame is there to decode a later one,
// and the order of the frames in the list decides what can be decoded. The tests cover that order,
// the limit on how many templates are kept, and captures that end inside an IPFIX message. A
// length inside a hex string must be changed together with the bytes it counts, and the expected
// texts with both.
const bytes v9_templates = from_hex(
    "020000000002020000000001080045000088000100004011f645c000020ac0000214c35008070074ae07000900030001"
    "e2406553f100000000070000002a000000300100000a00080004000c000400070002000b000200040001000600010001"
    "000400020004001600040015000400010018010100040008000100040022000400230001000001010010c00002140000"
    "006402000000"
);
// Flowset 256 holds two records laid out by template 256 of v9_templates. The field lengths
// 4+4+2+2+1+1+4+4+4+4 make 30 bytes a record, so two records and the 4-byte set header take 64 of
// the 66 bytes in the set length. The last two bytes are padding and must not be printed as a
// third record.
const bytes v9_data = from_hex(
    "020000000002020000000001080045000072000100004011f65bc000020ac0000214c3500807005e6f90000900020001"
    "e4606553f101000000080000002a010000420a0000010a0000029c4001bb061b000014000000000a000003e800001388"
    "0a0000020a00000101bb9c40061b000050000000000f0000044c000013ec0000"
);
// One message of 162 bytes: a 16-byte header, a template set of 56, its data set of 82 and a data
// set of 8 for template 301. The enterprise element has the top bit of its id set (8001) and four
// more bytes with the enterprise number, 0x7279 = 29305. The name has length ffff in the template,
// so in the record a length byte comes first: 04, then "eth0". Fixed fields of 73 bytes, 5 for the
// name and the set header of 4 add up to 82.
const bytes ipfix_message = from_hex(
    "0200000000020200000000010800450000be000100004011f60fc000020ac0000214c351128300aa5563000a00a26553"
    "f1020000000b0000000500020038012c000b001b0010001c001000070002000b00020004000100010008000200080098"
    "00080099000880010004000072790052ffff012c005220010db800000000000000000000000120010db8000000000000"
    "000000000002cf08003511000000000000012c00000000000000030000018bcfe5687b0000018bcfe569c8deadbeef04"
    "65746830012d000801020304"
);
// One template set defines the 129 ids 256 to 384, each with the single field sourceTransportPort
// of 2 bytes: 4 + 129 * 8 = 1036 (040c), the set's length. Two data sets of 6 bytes follow, for
// the first id (0100, value 1) and for the last (0180, value 2). Being in the same message, they
// are looked up after the whole template set has been read.
const bytes ipfix_many_templates = from_hex(
    "020000000002020000000001080045000444000100004011f289c000020ac0000214c351128304309618000a04286553"
    "f1030000000c000000050002040c01000001000700020101000100070002010200010007000201030001000700020104"
    "00010007000201050001000700020106000100070002010700010007000201080001000700020109000100070002010a"
    "000100070002010b000100070002010c000100070002010d000100070002010e000100070002010f0001000700020110"
    "000100070002011100010007000201120001000700020113000100070002011400010007000201150001000700020116"
    "000100070002011700010007000201180001000700020119000100070002011a000100070002011b000100070002011c"
    "000100070002011d000100070002011e000100070002011f000100070002012000010007000201210001000700020122"
    "000100070002012300010007000201240001000700020125000100070002012600010007000201270001000700020128"
    "0001000700020129000100070002012a000100070002012b000100070002012c000100070002012d000100070002012e"
    "000100070002012f00010007000201300001000700020131000100070002013200010007000201330001000700020134"
    "00010007000201350001000700020136000100070002013700010007000201380001000700020139000100070002013a"
    "000100070002013b000100070002013c000100070002013d000100070002013e000100070002013f0001000700020140"
    "000100070002014100010007000201420001000700020143000100070002014400010007000201450001000700020146"
    "000100070002014700010007000201480001000700020149000100070002014a000100070002014b000100070002014c"
    "000100070002014d000100070002014e000100070002014f000100070002015000010007000201510001000700020152"
    "000100070002015300010007000201540001000700020155000100070002015600010007000201570001000700020158"
    "0001000700020159000100070002015a000100070002015b000100070002015c000100070002015d000100070002015e"
    "000100070002015f00010007000201600001000700020161000100070002016200010007000201630001000700020164"
    "00010007000201650001000700020166000100070002016700010007000201680001000700020169000100070002016a"
    "000100070002016b000100070002016c000100070002016d000100070002016e000100070002016f0001000700020170"
    "000100070002017100010007000201720001000700020173000100070002017400010007000201750001000700020176"
    "000100070002017700010007000201780001000700020179000100070002017a000100070002017b000100070002017c"
    "000100070002017d000100070002017e000100070002017f000100070002018000010007000201000006000101800006"
    "0002"
);

// Prints the frames in order, the template table emptied first.
std::vector<std::string> print_flows(const std::vector<bytes> &frames, const char *options)
{
    // One test_packet per frame, with just the data given; the other members keep their defaults.
    std::vector<test_packet> packets;
    for (const bytes &f : frames)
        packets.push_back(test_packet{f});
    // A single call for the whole list matters here: the tests rely on templates lasting from one
    // frame to the next within it.
    return print_packets(DLT_EN10MB, packets, options);
}

TEST(FlowExport, TemplatesThenData)
{
    // The same three frames are printed short and with -v. The count in a v9 header covers
    // templates as well as data: "3 records" in the first frame is one template, one options
    // template and one data record. The scope value 3221226004 is the address bytes c0000214
    // printed as a number.
    const struct {
        const char *options;
        std::vector<std::string> expected;
    } rows[] = {
        {"-n -T cnfp",
         {
             "IP 192.0.2.10.50000 > 192.0.2.20.2055: NetFlow v9, seq 7, source id 42, 3 records, length 108",
             "IP 192.0.2.10.50000 > 192.0.2.20.2055: NetFlow v9, seq 8, source id 42, 2 records, length 86",
             "IP 192.0.2.10.50001 > 192.0.2.20.4739: IPFIX, seq 11, domain 5, length 162"}},
        {"-n -v -T cnfp",
         {
             "IP (tos 0x0, ttl 64, id 1, offset 0, flags [none], proto UDP (17), length 136)\n"
             "    192.0.2.10.50000 > 192.0.2.20.2055: NetFlow v9, seq 7, source id 42, 3 records, uptime 123.456s, time 1700000000, length 108\n"
             "\t  Template FlowSet (0), length 48\n"
             "\t    Template 256, 10 fields\n"
             "\t      sourceIPv4Address (8), length 4\n"
             "\t      destinationIPv4Address (12), length 4\n"
             "\t      sourceTransportPort (7), length 2\n"
             "\t      destinationTransportPort (11), length 2\n"
             "\t      protocolIdentifier (4), length 1\n"
             "\t      tcpControlBits (6), length 1\n"
             "\t      octetDeltaCount (1), length 4\n"
             "\t      packetDeltaCount (2), length 4\n"
             "\t      flowStartSysUpTime (22), length 4\n"
             "\t      flowEndSysUpTime (21), length 4\n"
             "\t  Options Template FlowSet (1), length 24\n"
             "\t    Options Template 257, 3 fields, 1 scope\n"
             "\t      System (1), length 4, scope\n"
             "\t      samplingInterval (34), length 4\n"
             "\t      samplingAlgorithm (35), length 1\n"
             "\t  Data FlowSet (257), length 16\n"
             "\t    Record 1: scope System 3221226004, samplingInterval 100, samplingAlgorithm 2",
             "IP (tos 0x0, ttl 64, id 1, offset 0, flags [none], proto UDP (17), length 114)\n"
             "    192.0.2.10.50000 > 192.0.2.20.2055: NetFlow v9, seq 8, source id 42, 2 records, uptime 124.000s, time 1700000001, length 86\n"
             "\t  Data FlowSet (256), length 66\n"
             "\t    Record 1: sourceIPv4Address 10.0.0.1, destinationIPv4Address 10.0.0.2, sourceTransportPort 40000, destinationTransportPort 443, protocolIdentifier 6, tcpControlBits 27, octetDeltaCount 5120, packetDeltaCount 10, flowStartSysUpTime 1000, flowEndSysUpTime 5000\n"
             "\t    Record 2: sourceIPv4Address 10.0.0.2, destinationIPv4Address 10.0.0.1, sourceTransportPort 443, destinationTransportPort 40000, protocolIdentifier 6, tcpControlBits 27, octetDeltaCount 20480, packetDeltaCount 15, flowStartSysUpTime 1100, flowEndSysUpTime 5100",
             "IP (tos 0x0, ttl 64, id 1, offset 0, flags [none], proto UDP (17), length 190)\n"
             "    192.0.2.10.50001 > 192.0.2.20.4739: IPFIX, seq 11, domain 5, time 1700000002, length 162\n"
             "\t  Template Set (2), length 56\n"
             "\t    Template 300, 11 fields\n"
             "\t      sourceIPv6Address (27), length 16\n"
             "\t      destinationIPv6Address (28), length 16\n"
             "\t      sourceTransportPort (7), length 2\n"
             "\t      destinationTransportPort (11), length 2\n"
             "\t      protocolIdentifier (4), length 1\n"
             "\t      octetDeltaCount (1), length 8\n"
             "\t      packetDeltaCount (2), length 8\n"
             "\t      flowStartMilliseconds (152), length 8\n"
             "\t      flowEndMilliseconds (153), length 8\n"
             "\t      enterprise 29305 element 1, length 4\n"
             "\t      interfaceName (82), variable length\n"
             "\t  Data Set (300), length 82\n"
             "\t    Record 1: sourceIPv6Address 2001:db8::1, destinationIPv6Address 2001:db8::2, sourceTransportPort 53000, destinationTransportPort 53, protocolIdentifier 17, octetDeltaCount 300, packetDeltaCount 3, flowStartMilliseconds 1700000000123, flowEndMilliseconds 1700000000456, 29305/1 3735928559, interfaceName \"eth0\"\n"
             "\t  Data Set (301), length 8: no template"}},
    };
    // The frame order is part of the test: v9_data can be decoded because v9_templates comes
    // before it in the same call.
    for (const auto &r : rows)
        EXPECT_EQ(print_flows({v9_templates, v9_data, ipfix_message}, r.options), r.expected) << r.options;
}

// Data before its template prints the set's id and length; the same data
// after the template is decoded; 2055 is NetFlow only with -T.
TEST(FlowExport, DataWithoutTemplate)
{
    // The first and third frames are the same bytes, so the template learnt from the second is
    // what makes their texts differ.
    std::vector<std::string> out = print_flows({v9_data, v9_templates, v9_data}, "-n -v -T cnfp");
    // An ASSERT, because the lines below index into out and must not run on a shorter vector.
    ASSERT_EQ(out.size(), 3u);
    // Without the template the record length is unknown, so the set's own header is what can still
    // be shown.
    EXPECT_NE(out[0].find("Data FlowSet (256), length 66: no template"), std::string::npos) << out[0];
    // Finding record 2 shows that decoding went on past the first 30-byte record.
    EXPECT_NE(out[2].find("Record 2: sourceIPv4Address 10.0.0.2"), std::string::npos) << out[2];
    // The UDP length 108 is the whole v9 message: header 20, template set 48, options template set
    // 24 and data set 16.
    std::vector<std::string> plain = print_flows({v9_templates}, "-n");
    EXPECT_EQ(plain[0], "IP 192.0.2.10.50000 > 192.0.2.20.2055: UDP, length 108");
}

// The table is bounded: of 129 templates from one exporter the oldest was
// replaced, the newest decodes.
TEST(FlowExport, TemplateTableIsBounded)
{
    // No -T is given here: this message goes to port 4739, which is printed as IPFIX without it,
    // unlike 2055.
    std::vector<std::string> out = print_flows({ipfix_many_templates}, "-n -v");
    ASSERT_EQ(out.size(), 1u);
    // The tail alone is compared, since the text of 129 templates comes before it. Id 256, defined
    // first, has lost its place, while 384, defined last, still has its layout and prints its
    // value 2.
    const std::string tail = "\n\t  Data Set (256), length 6: no template"
                             "\n\t  Data Set (384), length 6"
                             "\n\t    Record 1: sourceTransportPort 2";
    // Keeps the subtraction in the next line from wrapping round when the text is shorter than the
    // tail.
    ASSERT_GE(out[0].size(), tail.size());
    EXPECT_EQ(out[0].substr(out[0].size() - tail.size()), tail);
}

// Drops trailing blanks and line ends, so that texts can be compared by how they end and by their
// common beginning.
std::string strip(std::string s)
{
    // The empty test has to come first, as back() on an empty string is undefined.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n'))
        s.pop_back();
    return s;
}

TEST(FlowExport, TruncationSweep)
{
    // Ethernet 14, IPv4 20 and UDP 8 bytes: the cuts start where the IPFIX message does, so the
    // outer headers are whole in each one.
    const unsigned at = 14 + 20 + 8;
    std::string full = strip(print_packet(DLT_EN10MB, ipfix_message, "-n -v -K"));
    std::vector<std::string> cuts = print_every_cut(DLT_EN10MB, ipfix_message, "-n -v -K", at);
    const std::string marker = " [|ipfix]";
    // The last text is left out, so no marker is demanded of it. Writing i + 1 on the left keeps
    // the test right for an empty vector, where size() - 1 would wrap.
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        std::string text = strip(cuts[i]);
        ASSERT_GE(text.size(), marker.size()) << "cut " << i;
        // Wherever the capture ends inside the message, the printer must say so, and the marker
        // must be the last thing it prints.
        EXPECT_EQ(text.substr(text.size() - marker.size()), marker) << "cut " << i << ": " << text;
        // What stands before the marker must be a beginning of the full text: a shorter capture
        // may lose output but must not change what was already printed.
        std::string before = text.substr(0, text.size() - marker.size());
        EXPECT_EQ(full.substr(0, before.size()), before) << "cut " << i;
    }
}

} // namespace
