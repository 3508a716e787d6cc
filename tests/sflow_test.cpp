// sFlow printer: the datagram line at each verbosity, IPv4 and IPv6 agents,
// the four sample forms, every flow and counter record body, unknown
// samples and records, the length checks of samples and records, and
// truncation.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Means "no capture cut" in show(), which then hands the value on without adding the header bytes
// to it.
const unsigned all = ~0u;
// Ethernet, IPv4 and UDP headers, 42 bytes. Adding them lets the tests count captured bytes from
// the start of the sFlow datagram.
constexpr unsigned headers = 14 + 20 + 8;

// The fixed fields of these messages are 32-bit words in network byte order, so most test data can
// be written as lists of numbers; a 64-bit counter is two words, high half first.
bytes words(std::initializer_list<uint32_t> ws)
{
    bytes b;
    for (uint32_t w : ws)
        put32(b, w);
    return b;
}

bytes join(const std::vector<bytes> &parts)
{
    bytes b;
    for (const bytes &p : parts)
        put_bytes(b, p);
    return b;
}

// With a 4-byte agent address the header is seven words, 28 bytes, and samples start at offset 28.
// The sample count is written as given and not checked against body, so tests can announce too
// many or too few.
bytes datagram(unsigned samples, const bytes &body = {}, unsigned version = 5)
{
    bytes b = words({version, 1});
    put_bytes(b, {192, 0, 2, 1});
    put_bytes(b, words({7, 100, 5000, samples}));
    put_bytes(b, body);
    return b;
}

// A sample or a record: type word, length (the real one unless given), body.
bytes tlv(uint32_t type, const bytes &body, int length = -1)
{
    // The length leaves out the 8 bytes of type and length, and no padding is added: a 2-byte body
    // makes a 10-byte record. A negative argument selects the real size, so 0 can also be forced.
    bytes b = words({type, length < 0 ? uint32_t(body.size()) : uint32_t(length)});
    put_bytes(b, body);
    return b;
}

bytes record(unsigned enterprise, unsigned format, const bytes &data, int length = -1)
{
    // The enterprise sits above the low 12 bits of the type word and the format within them:
    // enterprise 9, format 1 becomes 0x9001. A format must stay below 4096 or it would alter the
    // enterprise.
    return tlv(enterprise << 12 | format, data, length);
}

// Compact samples: data source type 0 index 3.
bytes flow_sample(const std::vector<bytes> &records, uint32_t source = 3)
{
    // Eight words, 32 bytes, come before the records: sequence number 11, source, rate, pool,
    // drops, input, output and the record count. Here the count is the real one, as in
    // counter_sample().
    bytes b = words({11, source, 256, 1000, 2, 4, 5, uint32_t(records.size())});
    put_bytes(b, join(records));
    return tlv(1, b);
}

bytes counter_sample(const std::vector<bytes> &records, uint32_t source = 3)
{
    // Three words, 12 bytes, come before the records. Sequence number 12 tells this sample from
    // the flow sample's 11 in the expected text.
    bytes b = words({12, source, uint32_t(records.size())});
    put_bytes(b, join(records));
    return tlv(2, b);
}

// The text after the UDP endpoints of the datagram sent to port 6343.
std::string show(const bytes &msg, const char *options = "-v -n", unsigned captured = all, unsigned sport = 40000,
                 unsigned dport = 6343)
{
    // Prints a complete frame and cuts off everything up to the UDP endpoints, so the expected
    // strings start with the printer's own text. If the endpoints are missing, the whole output is
    // returned behind a mark, and the failing comparison shows what was printed instead.
    bytes f = eth_ipv4(17, {10, 0, 0, 1}, {10, 0, 0, 2}, udp(sport, dport, msg));
    std::string text = print_packet(DLT_EN10MB, f, options, captured == all ? all : headers + captured);
    std::string mark = "10.0.0.1." + std::to_string(sport) + " > 10.0.0.2." + std::to_string(dport) + ": ";
    size_t at = text.find(mark);
    return at == std::string::npos ? "<no UDP line> " + text : text.substr(at + mark.size());
}

// Repeats the fixed header values that datagram() writes. The length is the sFlow length from UDP,
// which stays the same when the capture is cut.
std::string head(unsigned samples, size_t length)
{
    return "sFlowv5, IPv4 agent 192.0.2.1, agent-id 7, seqnum 100, uptime 5000, samples " + std::to_string(samples) +
           ", length " + std::to_string(length);
}

// The text after the -v datagram line.
std::string body_text(const bytes &msg, const char *options = "-v -n")
{
    // The datagram line holds no line break and each sample starts with one, so the first line
    // break is where the samples begin. The result is empty if there is no such line.
    std::string text = show(msg, options);
    size_t at = text.find('\n');
    return at == std::string::npos ? "" : text.substr(at);
}

// Ends just before the number, so a test can append the sample length and the rest of the line.
const char counter_heading[] = "\n\tcounter sample (2), length ";

TEST(Sflow, DatagramLine)
{
    bytes one = datagram(1, counter_sample({}));
    // Without -v the line stops after the agent-id and the length, and the sample is not printed.
    EXPECT_EQ(show(one, "-n"), "sFlowv5, IPv4 agent 192.0.2.1, agent-id 7, length 48");
    // The same line with the ports swapped: 6343 as the source port also selects this printer.
    EXPECT_EQ(show(one, "-n", all, 6343, 40000), "sFlowv5, IPv4 agent 192.0.2.1, agent-id 7, length 48");
    EXPECT_EQ(show(one), head(1, 48) + counter_heading + "12, seqnum 12, type 0, idx 3, records 0");
    EXPECT_EQ(show(datagram(0)), head(0, 28));
    // no samples counted: what follows is not looked at
    EXPECT_EQ(show(datagram(0, counter_sample({}))), head(0, 48));
    // Another version gets one message in place of the datagram line, with and without -v.
    EXPECT_EQ(show(datagram(1, {}, 4)), "sFlow version 4 packet not supported");
    EXPECT_EQ(show(datagram(1, {}, 4), "-n"), "sFlow version 4 packet not supported");

    // an IPv6 agent: 16 address bytes, then the same fields
    bytes v6 = words({5, 2});
    // The address adds 12 bytes over the IPv4 form, so the header is 40 bytes, and with the
    // 20-byte counter sample the length is 60.
    put_bytes(v6, from_hex("20010db8000000000000000000000001"));
    put_bytes(v6, words({7, 100, 5000, 1}));
    put_bytes(v6, counter_sample({}));
    EXPECT_EQ(show(v6, "-n"), "sFlowv5, IPv6 agent 2001:db8::1, agent-id 7, length 60");
    EXPECT_EQ(show(v6), "sFlowv5, IPv6 agent 2001:db8::1, agent-id 7, seqnum 100, uptime 5000, samples 1, length 60" +
                            std::string(counter_heading) + "12, seqnum 12, type 0, idx 3, records 0");
    // 39 bytes are one short of the IPv6 agent's header, so the marker replaces the whole line.
    EXPECT_EQ(show(v6, "-n", 39), "[|SFLOW]");
    // other address types keep the 4-byte layout
    bytes other = datagram(0);
    // Byte 7 is the low byte of the address type word, which turns type 1 into 0.
    other[7] = 0;
    EXPECT_EQ(show(other), "sFlowv5, IPv6 agent 192.0.2.1, agent-id 7, seqnum 100, uptime 5000, samples 0, length 28");

    // a UDP length inside the header: the line, and no samples
    bytes f = eth_ipv4(17, {10, 0, 0, 1}, {10, 0, 0, 2}, udp(40000, 6343, one));
    // Offset 38 is the UDP length field. It now claims 8 + 20 bytes, which leaves 20 for sFlow.
    // All 28 header bytes were captured, so the fields still print, with length 20.
    set16(f, 14 + 20 + 4, 8 + 20);
    std::string text = print_packet(DLT_EN10MB, f, "-v -n");
    EXPECT_EQ(text.substr(text.find("sFlowv5")), head(1, 20));
}

TEST(Sflow, Samples)
{
    // a flow sample: the data source's type and its 24-bit index
    bytes flows = datagram(1, flow_sample({}, 0x01002710));
    // The source word 0x01002710 splits into type 1 in the top byte and index 0x2710 = 10000 in
    // the low 24 bits.
    EXPECT_EQ(body_text(flows), "\n\tflow sample (1), length 32, seqnum 11, type 1, idx 10000, rate 256, pool 1000, "
                                "drops 2, input 4 output 5 records 0");
    // expanded forms: type and index as words of their own
    bytes expanded_flow = words({21, 1, 70000, 512, 2000, 3, 8, 9, 10, 11, 0});
    // Four words, one more than the compact counter sample, because type and index are no longer
    // packed into one. An index of 70001 is printed whole.
    bytes expanded_counter = words({22, 2, 70001, 0});
    // The expanded flow line ends its fixed part at the drops: the words 8, 9, 10 and 11 for input
    // and output do not appear in it.
    EXPECT_EQ(body_text(datagram(2, join({tlv(3, expanded_flow), tlv(4, expanded_counter)}))),
              "\n\texpanded flow sample (3), length 44, seqnum 21, type 1, idx 70000, rate 512, pool 2000, drops 3, "
              "records 0"
              "\n\texpanded counter sample (4), length 16, seqnum 22, type 2, idx 70001, records 0");
    // several samples, each after the one before; the count stops the walk
    bytes two = join({counter_sample({}, 1), counter_sample({}, 2), counter_sample({}, 4)});
    // Three samples are present but two are counted, so the one with index 4 is left out.
    EXPECT_EQ(body_text(datagram(2, two)), std::string(counter_heading) + "12, seqnum 12, type 0, idx 1, records 0" +
                                               counter_heading + "12, seqnum 12, type 0, idx 2, records 0");
    // a count beyond the samples present: the walk ends with the datagram
    EXPECT_EQ(body_text(datagram(9, two)), std::string(counter_heading) + "12, seqnum 12, type 0, idx 1, records 0" +
                                               counter_heading + "12, seqnum 12, type 0, idx 2, records 0" +
                                               counter_heading + "12, seqnum 12, type 0, idx 4, records 0");
    // bytes after the last sample that are too few for a sample header
    EXPECT_EQ(body_text(datagram(2, join({counter_sample({}, 1), {0, 0, 0, 2}}))),
              std::string(counter_heading) + "12, seqnum 12, type 0, idx 1, records 0[|SFLOW]");

    // an unknown sample type: a dump at -v only
    bytes unknown = datagram(1, tlv(0x7005, {0xde, 0xad, 0xbe, 0xef}));
    // Type word 0x7005 is enterprise 7, format 5, and the sample line shows just the format.
    EXPECT_EQ(body_text(unknown), "\n\tUnknown (5), length 4,\n\t    0x0000:  dead beef");
    EXPECT_EQ(body_text(unknown, "-vv -n"), "\n\tUnknown (5), length 4,");

    // The length and type word are printed before either is checked, so each row still shows its
    // heading. The four short samples are one word below their fixed parts of 12, 32, 44 and 16
    // bytes.
    const struct {
        bytes samples;
        const char *text;
    } rows[] = {
        // length or type 0 ends the walk without a marker
        {join({tlv(2, {}), counter_sample({})}), "\n\tcounter sample (2), length 0,"},
        {join({tlv(0x1000, words({1, 2, 3})), counter_sample({})}), "\n\tUnknown (0), length 12,"},
        // longer than the datagram
        {tlv(2, words({12, 3, 0}), 13), "\n\tcounter sample (2), length 13,[|SFLOW]"},
        // shorter than its fixed part
        {tlv(2, words({12, 3})), "\n\tcounter sample (2), length 8,[|SFLOW]"},
        {tlv(1, words({1, 2, 3, 4, 5, 6, 7})), "\n\tflow sample (1), length 28,[|SFLOW]"},
        {tlv(3, bytes(40, 0)), "\n\texpanded flow sample (3), length 40,[|SFLOW]"},
        {tlv(4, bytes(12, 0)), "\n\texpanded counter sample (4), length 12,[|SFLOW]"},
    };
    // The datagram announces two samples for each row. In the first two rows a valid counter
    // sample follows, and its absence from the text shows that the zero ended the walk and not the
    // count.
    for (const auto &r : rows)
        EXPECT_EQ(body_text(datagram(2, r.samples)), r.text);
}

TEST(Sflow, FlowRecords)
{
    const std::string sample = "\n\tflow sample (1), length ";
    // Flow record headings have no comma after the enterprise number, while counter records do.
    // The raw packet row prints header_size 128 although no header bytes follow. The Ethernet
    // frame row carries two 8-byte address fields that are not printed, and its type 0x0800
    // appears in decimal as 2048.
    const struct {
        bytes record;
        const char *options;
        const char *text;
    } rows[] = {
        {record(0, 1, words({1, 1514, 4, 128})), "-v -n",
         "\n\t    enterprise 0 Raw packet (1) length 16"
         "\n\t      protocol Ethernet (1), length 1514, stripped bytes 4, header_size 128"},
        {record(0, 1, join({words({12, 60, 0, 4}), {0x60, 0, 0, 0}})), "-v -n",
         "\n\t    enterprise 0 Raw packet (1) length 20"
         "\n\t      protocol IPv6 (12), length 60, stripped bytes 0, header_size 4"},
        {record(0, 1, words({99, 1, 2, 3})), "-v -n",
         "\n\t    enterprise 0 Raw packet (1) length 16"
         "\n\t      protocol Unknown (99), length 1, stripped bytes 2, header_size 3"},
        {record(0, 2, join({words({64}), from_hex("0011223344550000 66778899aabb0000"), words({0x0800})})), "-v -n",
         "\n\t    enterprise 0 Ethernet frame (2) length 24"
         "\n\t      frame len 64, type 2048"},
        {record(0, 1001, words({10, 1, 20, 2})), "-v -n",
         "\n\t    enterprise 0 Extended Switch data (1001) length 16"
         "\n\t      src vlan 10, src pri 1, dst vlan 20, dst pri 2"},
        // named formats without a body printer
        {record(0, 3, bytes(32, 0)), "-v -n", "\n\t    enterprise 0 IPv4 Data (3) length 32"},
        {record(0, 4, bytes(56, 0)), "-v -n", "\n\t    enterprise 0 IPv6 Data (4) length 56"},
        {record(0, 1002, words({1})), "-v -n", "\n\t    enterprise 0 Extended Router data (1002) length 4"},
        {record(0, 1012, words({1})), "-v -n", "\n\t    enterprise 0 Extended VLAN Tunnel (1012) length 4"},
        // unknown formats: dumped at -v only
        {record(0, 1013, {0xca, 0xfe}), "-v -n", "\n\t    enterprise 0 Unknown (1013) length 2\n\t\t0x0000:  cafe"},
        {record(0, 1013, {0xca, 0xfe}), "-vv -n", "\n\t    enterprise 0 Unknown (1013) length 2"},
        // another enterprise: no name and no body, whatever the format
        {record(9, 1, words({1, 2, 3, 4})), "-v -n", "\n\t    enterprise 9 Unknown (1) length 16"},
    };
    for (const auto &r : rows) {
        bytes s = flow_sample({r.record});
        // The 8 bytes taken off are the sample's own type and length. A 16-byte record gives 32 +
        // 8 + 16 = 56.
        std::string expected = sample + std::to_string(s.size() - 8) +
                               ", seqnum 11, type 0, idx 3, rate 256, pool 1000, drops 2, input 4 output 5 records 1" +
                               r.text;
        EXPECT_EQ(body_text(datagram(1, s), r.options), expected);
    }
    // two records in an expanded flow sample
    bytes two = join({words({21, 0, 3, 512, 2000, 3, 8, 9, 10, 11, 2}), record(0, 1001, words({10, 1, 20, 2})),
                      record(0, 3, {})});
    // The length is 44 for the fixed part, 24 for the switch record and 8 for the empty one. A
    // record of length 0 still prints its heading.
    EXPECT_EQ(body_text(datagram(1, tlv(3, two))),
              "\n\texpanded flow sample (3), length 76, seqnum 21, type 0, idx 3, rate 512, pool 2000, drops 3, records 2"
              "\n\t    enterprise 0 Extended Switch data (1001) length 16"
              "\n\t      src vlan 10, src pri 1, dst vlan 20, dst pri 2"
              "\n\t    enterprise 0 IPv4 Data (3) length 0");
}

TEST(Sflow, CounterRecords)
{
    // The 22 words make 88 bytes. Three counters take two words each: speed 0 and 1000000000,
    // input octets 1 and 2, which is 2^32 + 2 = 4294967298, and output octets with all bits set,
    // the largest 64-bit value.
    bytes generic = words({5, 6, 0, 1000000000, 1, 3, 0x00000001, 0x00000002, 10, 11, 12, 13, 14, 15,
                           0xffffffff, 0xffffffff, 20, 21, 22, 23, 24, 25});
    bytes ethernet = words({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    // The values rise from 1 to 14 in field order, so a swapped or skipped field shows in the
    // text. The zeros are the high halves of the 64-bit octet counters.
    bytes vg = words({1, 0, 2, 3, 0, 4, 5, 6, 7, 8, 9, 0, 10, 11, 0, 12, 0, 13, 0, 14});
    // The octet counter is the word pair 1 and 0, which prints as 2^32 = 4294967296 and shows that
    // the high half is used.
    bytes vlan = words({100, 1, 0, 2, 3, 4, 5});
    // Total memory is the pair 1 and 0 and free memory the pair 0 and 4096, so both halves of a
    // 64-bit value are covered.
    bytes processor = words({10, 20, 30, 1, 0, 0, 4096});
    // The record printers run for enterprise 0: the last row sends the same 88 generic bytes under
    // enterprise 4 and gets a heading with no name and no body.
    const struct {
        bytes record;
        const char *options;
        const char *text;
    } rows[] = {
        {record(0, 1, generic), "-v -n",
         "\n\t    enterprise 0, Generic counter (1) length 88"
         "\n\t      ifindex 5, iftype 6, ifspeed 1000000000, ifdirection 1 (full-duplex)"
         "\n\t      ifstatus 3, adminstatus: up, operstatus: up"
         "\n\t      In octets 4294967298, unicast pkts 10, multicast pkts 11, broadcast pkts 12, discards 13"
         "\n\t      In errors 14, unknown protos 15"
         "\n\t      Out octets 18446744073709551615, unicast pkts 20, multicast pkts 21, broadcast pkts 22, discards 23"
         "\n\t      Out errors 24, promisc mode 25"},
        {record(0, 2, ethernet), "-v -n",
         "\n\t    enterprise 0, Ethernet counter (2) length 52"
         "\n\t      align errors 1, fcs errors 2, single collision 3, multiple collision 4, test error 5"
         "\n\t      deferred 6, late collision 7, excessive collision 8, mac trans error 9"
         "\n\t      carrier error 10, frames too long 11, mac receive errors 12, symbol errors 13"},
        {record(0, 3, bytes(8, 0)), "-v -n", "\n\t    enterprise 0, Token ring counter (3) length 8"},
        {record(0, 4, vg), "-v -n",
         "\n\t    enterprise 0, 100 BaseVG counter (4) length 80"
         "\n\t      in high prio frames 1, in high prio octets 2"
         "\n\t      in norm prio frames 3, in norm prio octets 4"
         "\n\t      in ipm errors 5, oversized 6, in data errors 7, null addressed frames 8"
         "\n\t      out high prio frames 9, out high prio octets 10, trans into frames 11"
         "\n\t      in hc high prio octets 12, in hc norm prio octets 13, out hc high prio octets 14"},
        {record(0, 5, vlan), "-v -n",
         "\n\t    enterprise 0, Vlan counter (5) length 28"
         "\n\t      vlan_id 100, octets 4294967296, unicast_pkt 2, multicast_pkt 3, broadcast_pkt 4, discards 5"},
        {record(0, 1001, processor), "-v -n",
         "\n\t    enterprise 0, Processor counter (1001) length 28"
         "\n\t      5sec 10, 1min 20, 5min 30, total_mem 4294967296, free_mem 4096"},
        {record(0, 6, {0xab}), "-v -n", "\n\t    enterprise 0, Unknown (6) length 1\n\t\t0x0000:  ab"},
        {record(0, 6, {0xab}), "-vv -n", "\n\t    enterprise 0, Unknown (6) length 1"},
        {record(4, 1, generic), "-v -n", "\n\t    enterprise 4, Unknown (1) length 88"},
    };
    for (const auto &r : rows) {
        bytes s = counter_sample({r.record});
        EXPECT_EQ(body_text(datagram(1, s), r.options),
                  counter_heading + std::to_string(s.size() - 8) + ", seqnum 12, type 0, idx 3, records 1" + r.text);
    }
    // the direction and status words
    const struct {
        // In the status word bit 0 is the admin state and bit 1 the operational state: 1 prints up
        // and down, 2 prints down and up, and the 3 in the generic record above prints up for
        // both.
        uint32_t direction, status;
        const char *text;
    } states[] = {
        {0, 0, "ifdirection 0 (unknown)\n\t      ifstatus 0, adminstatus: down, operstatus: down"},
        {2, 2, "ifdirection 2 (half-duplex)\n\t      ifstatus 2, adminstatus: down, operstatus: up"},
        {3, 1, "ifdirection 3 (in)\n\t      ifstatus 1, adminstatus: up, operstatus: down"},
        {4, 0, "ifdirection 4 (out)\n\t      ifstatus 0, adminstatus: down, operstatus: down"},
        {5, 0, "ifdirection 5 (Unknown)\n\t      ifstatus 0, adminstatus: down, operstatus: down"},
    };
    for (const auto &s : states) {
        bytes g = generic;
        for (unsigned i = 0; i < 4; ++i) {
            // Direction is the fifth word, bytes 16 to 19, and status the sixth, bytes 20 to 23.
            // The shift runs 24, 16, 8, 0, which stores the high byte first.
            g[16 + i] = uint8_t(s.direction >> (24 - 8 * i));
            g[20 + i] = uint8_t(s.status >> (24 - 8 * i));
        }
        // Searches for the direction and status lines alone, since the other fields are compared
        // in full by the rows above.
        EXPECT_NE(body_text(datagram(1, counter_sample({record(0, 1, g)}))).find(s.text), std::string::npos)
            << s.text;
    }
}

TEST(Sflow, RecordsThatDoNotFit)
{
    const std::string sample = "\n\tcounter sample (2), length ";
    bytes generic(88, 0);
    // 80 bytes, two words below the 88 that a generic counter record needs.
    bytes short_generic(generic.begin(), generic.begin() + 80);
    // The second record has length 0 and no body. With a count of 3 the walk goes on past it, and
    // the marker comes from the missing third record.
    bytes two_records = join({record(0, 5, bytes(28, 0)), record(0, 3, {})});
    // A record's heading is printed before its length is judged, so a record that does not fit
    // shows its name and then the marker. Three stray bytes are too few for the 8-byte record
    // header, so there the marker directly follows the sample line.
    const struct {
        bytes body;   // the counter sample body after its fixed part
        unsigned count;
        const char *text;
    } rows[] = {
        // a record length beyond what remains
        {join({words({0 << 12 | 1, 88}), short_generic}), 1, "\n\t    enterprise 0, Generic counter (1) length 88[|SFLOW]"},
        // a record length that fits but is below the format's minimum, at the end of the datagram
        {record(0, 1, short_generic), 1, "\n\t    enterprise 0, Generic counter (1) length 80[|SFLOW]"},
        {record(0, 5, bytes(24, 0)), 1, "\n\t    enterprise 0, Vlan counter (5) length 24[|SFLOW]"},
        // a count beyond the records present
        {two_records, 3,
         "\n\t    enterprise 0, Vlan counter (5) length 28"
         "\n\t      vlan_id 0, octets 0, unicast_pkt 0, multicast_pkt 0, broadcast_pkt 0, discards 0"
         "\n\t    enterprise 0, Token ring counter (3) length 0[|SFLOW]"},
        {bytes{0, 0, 0}, 1, "[|SFLOW]"},
    };
    for (const auto &r : rows) {
        // Built by hand because counter_sample() would write the real number of records, and these
        // rows need a count of their own.
        bytes s = tlv(2, join({words({12, 3, r.count}), r.body}));
        EXPECT_EQ(body_text(datagram(1, s)), sample + std::to_string(s.size() - 8) + ", seqnum 12, type 0, idx 3, records " +
                                                 std::to_string(r.count) + r.text);
    }
    // a record that fits the datagram is printed although the sample ends
    // before it; its bytes beyond the capture end the walk with the marker
    bytes lone = join({words({12, 3, 1})});
    // The sample has length 12 and announces one record, yet holds none; the record comes right
    // behind it. The datagram counts one sample, so those bytes are not read as a second sample as
    // well.
    bytes d = datagram(1, join({tlv(2, lone), record(0, 5, bytes(28, 0))}));
    EXPECT_EQ(body_text(d), "\n\tcounter sample (2), length 12, seqnum 12, type 0, idx 3, records 1"
                            "\n\t    enterprise 0, Vlan counter (5) length 28"
                            "\n\t      vlan_id 0, octets 0, unicast_pkt 0, multicast_pkt 0, broadcast_pkt 0, discards 0");
    // With the last byte missing, the 28-byte body is not fully captured: the heading stays, and
    // the marker replaces the whole body line.
    EXPECT_EQ(show(d, "-v -n", unsigned(d.size() - 1)),
              head(1, d.size()) + "\n\tcounter sample (2), length 12, seqnum 12, type 0, idx 3, records 1"
                                  "\n\t    enterprise 0, Vlan counter (5) length 28[|SFLOW]");
}

TEST(Sflow, Truncation)
{
    // The counter sample is 12 + (8 + 88) + (8 + 52) = 168 bytes long, the length expected at the
    // 36-byte cut below.
    bytes d = datagram(2, join({counter_sample({record(0, 1, bytes(88, 0)), record(0, 2, bytes(52, 0))}),
                                flow_sample({record(0, 1, words({1, 2, 3, 4})), record(0, 1013, {1, 2})})}));
    // 27 bytes are one short of the header and give the marker alone. At 28 the short line is
    // complete, with no marker, because the samples are not looked at without -v.
    EXPECT_EQ(show(d, "-n", 27), "[|SFLOW]");
    EXPECT_EQ(show(d, "-n", 28), "sFlowv5, IPv4 agent 192.0.2.1, agent-id 7, length " + std::to_string(d.size()));
    // 35 bytes hold 7 of the 8 bytes of the first sample's type and length, so no sample heading
    // appears. One byte more completes them and the heading is printed, but its fixed part is
    // still missing.
    EXPECT_EQ(show(d, "-v -n", 35), head(2, d.size()) + "[|SFLOW]");
    EXPECT_EQ(show(d, "-v -n", 36), head(2, d.size()) + "\n\tcounter sample (2), length 168,[|SFLOW]");
    // every captured length of a datagram using each body printer
    bytes every = datagram(
        4, join({counter_sample({record(0, 1, bytes(88, 1)), record(0, 2, bytes(52, 2)), record(0, 3, {}),
                                 record(0, 4, bytes(80, 3)), record(0, 5, bytes(28, 4)), record(0, 1001, bytes(28, 5)),
                                 record(0, 9, {1, 2, 3})}),
                 flow_sample({record(0, 1, words({1, 2, 3, 4})), record(0, 2, bytes(24, 6)),
                              record(0, 1001, bytes(16, 7)), record(0, 3, {}), record(0, 1013, {1, 2}),
                              record(5, 1, {})}),
                 tlv(3, words({21, 0, 3, 512, 2000, 3, 8, 9, 10, 11, 0})), tlv(9, {1, 2, 3})}));
    std::string whole = show(every);
    // The complete datagram must print without the marker; otherwise the loop below would pass for
    // a message that is malformed at full length too.
    EXPECT_EQ(whole.find("[|SFLOW]"), std::string::npos) << whole;
    // Cuts the datagram after each byte, from an empty capture up to one byte short. -v is needed,
    // since it walks the samples and also dumps the unknown ones, whose bytes must be checked
    // against the capture as well.
    for (unsigned n = 0; n < every.size(); ++n)
        EXPECT_NE(show(every, "-v -n", n).find("[|SFLOW]"), std::string::npos) << n;
}

} // namespace
