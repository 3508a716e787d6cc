// BGP printer: the message scan (several messages, skipped bytes, bad and
// uncaptured lengths), OPEN with its capabilities, UPDATE with every
// attribute decoder, the multiprotocol next hops and NLRI of each AFI/SAFI
// family, NOTIFICATION and ROUTE-REFRESH, the -vv dumps, -b, and running
// out of captured bytes anywhere.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stands for a full capture when passed as caplen. show tests for it before adding headers,
// because the unsigned sum would wrap: 54 + 0xffffffff is 53, which would cut the frame inside the
// TCP header.
const unsigned all = ~0u;
// Ethernet, IPv4 and TCP headers, 54 bytes, the last two without options. A caplen of 17 therefore
// captures 71 bytes of the frame, 17 of them BGP. If the frame built in show gains a TCP or IP
// option, this sum has to grow with it.
constexpr unsigned headers = 14 + 20 + 20;

// The text after the TCP line's ", length N"; caplen counts from the payload.
std::string show(const bytes &payload, const char *options = "-v -n", unsigned caplen = all, unsigned port = 179)
{
    // The calls in these tests leave port at 179, the well-known BGP port. The payload is always
    // built whole; a short caplen only tells print_packet how much of the frame was captured.
    bytes f = eth_ipv4(6, {10, 0, 0, 1}, {10, 0, 0, 2}, tcp(40000, port, 1, 2, 0x18, 100, {}, payload));
    std::string out = print_packet(DLT_EN10MB, f, options, caplen == all ? all : headers + caplen);
    // The mark uses the full payload size, not the captured size, so it is also found when caplen
    // cuts the payload. BGP's own lines write "length:" with a colon and cannot be taken for it.
    std::string mark = ", length " + std::to_string(payload.size());
    size_t at = out.find(mark);
    // If the TCP line is not there, the tagged full output is returned, so the failing comparison
    // shows what was printed instead.
    return at == std::string::npos ? "<no TCP line> " + out : out.substr(at + mark.size());
}

// Wraps a body in the BGP header: a 16-byte marker of ones, a 2-byte length and the type. The body
// is not checked against the type, so tests can pass short or contradictory bodies and still have
// a header that frames them correctly.
bytes message(unsigned type, const bytes &body)
{
    bytes b(16, 0xff);
    // The length counts the whole message, marker and length field included: an empty body gives
    // 19 and a 4-byte body 23. Messages whose length must lie are patched or built by hand, as
    // bogus and twenty are below.
    put16(b, unsigned(19 + body.size()));
    put8(b, type);
    put_bytes(b, body);
    return b;
}

// The shortest valid message, 19 bytes. Besides being tested itself, it is appended after damaged
// messages: if its line still appears in the output, the scan found its way to the next message.
const bytes keepalive = message(4, {});

// Joins the parts in the given order with nothing between them, so a test can place stray bytes,
// messages or attributes side by side. An empty part adds nothing.
bytes cat(std::initializer_list<bytes> parts)
{
    bytes b;
    for (const bytes &p : parts)
        put_bytes(b, p);
    return b;
}

// A path attribute; the extended-length flag (0x10) takes a 2-byte length.
bytes attr(unsigned flags, unsigned type, const bytes &value)
{
    // The flags byte goes out unchanged, so a test may use combinations that do not suit the type,
    // such as no flags at all on an Origin.
    bytes b;
    put8(b, flags);
    put8(b, type);
    // Without 0x10 the length field is a single byte, so a value over 255 bytes has to be given
    // with the flag. For example, attr(0x40, 1, {0}) is 40 01 01 00, while attr(0x50, 1, {5}) is
    // 50 01 0001 05.
    if (flags & 0x10)
        put16(b, unsigned(value.size()));
    else
        put8(b, unsigned(value.size()));
    put_bytes(b, value);
    return b;
}

// The withdrawn routes and the attributes each follow a 2-byte length, but the NLRI has none: it
// is whatever remains up to the end of the message. Both lengths are written even when zero, so
// update({}, {}) has a 4-byte body and is 23 bytes long.
bytes update(const bytes &withdrawn, const bytes &attrs, const bytes &nlri = {})
{
    bytes body;
    put16(body, unsigned(withdrawn.size()));
    put_bytes(body, withdrawn);
    put16(body, unsigned(attrs.size()));
    put_bytes(body, attrs);
    put_bytes(body, nlri);
    return message(2, body);
}

// The text after the Update line of an UPDATE holding these attributes.
std::string attr_text(const bytes &attrs, const char *options = "-v -n")
{
    // The message holds neither withdrawn routes nor NLRI, so the text after the Update line comes
    // from the attributes alone.
    bytes m = update({}, attrs);
    // The prefix has to match exactly, so a marker printed before the Update line, or a wrong
    // length, makes the result start with "<no update line>" and fails the row instead of being
    // cut away.
    std::string head = ": BGP\n\tUpdate Message (2), length: " + std::to_string(m.size());
    std::string text = show(m, options);
    return text.compare(0, head.size(), head) == 0 ? text.substr(head.size()) : "<no update line> " + text;
}

// One case for check_attrs: the encoded attributes, often just one, and the text expected for
// them. The text begins with the newline and indent of the first attribute line, since attr_text
// has removed all that comes before.
struct row {
    bytes attrs;
    std::string text;
};

// Every row is printed with the same options, so rows that need -b or -vv go in a call of their
// own. EXPECT_EQ lets the later rows run after one fails.
void check_attrs(const std::vector<row> &rows, const char *options = "-v -n")
{
    // No row number is streamed; the attribute name and length in the expected text tell which row
    // failed.
    for (const row &r : rows)
        EXPECT_EQ(attr_text(r.attrs, options), r.text);
}

// A multiprotocol reach value: AFI, SAFI, next hops, no SNPA, NLRI.
bytes mp_reach(unsigned afi, unsigned safi, const bytes &next_hop, const bytes &nlri)
{
    // Lays out the value as AFI (2 bytes), SAFI (1), next-hop length (1), next hops, SNPA count
    // (1) and NLRI. With a 16-byte next hop and 5 bytes of NLRI that makes 2 + 1 + 1 + 16 + 1 + 5
    // = 26.
    bytes v;
    put16(v, afi);
    put8(v, safi);
    // One length covers the whole next-hop field, so several next hops, or a route distinguisher
    // before an address, are passed as one run of bytes: an 8-byte distinguisher and an IPv4
    // address give 12.
    put8(v, unsigned(next_hop.size()));
    for (uint8_t b : next_hop)
        put8(v, b);
    // This zero is the SNPA count, which stands between the next hops and the NLRI. Without it the
    // first NLRI byte would be read as the count. A value that has SNPAs is written out as hex in
    // MultiprotocolReach.
    put8(v, 0);
    for (uint8_t b : nlri)
        put8(v, b);
    return v;
}

// The text of a multiprotocol reach attribute after its AFI/SAFI line.
std::string reach_text(unsigned afi, unsigned safi, const bytes &next_hop, const bytes &nlri,
                       const char *options = "-v -n")
{
    // The value is sent with flags 0x80, which means a 1-byte attribute length, so it must stay
    // within 255 bytes. v.size() also goes into the expected attribute line, so a wrong length is
    // caught here and not in each row.
    bytes v = mp_reach(afi, safi, next_hop, nlri);
    std::string text = attr_text(attr(0x80, 14, v), options);
    std::string head = "\n\t  Multi-Protocol Reach NLRI (14), length: " + std::to_string(v.size()) + ", Flags [O]: ";
    if (text.compare(0, head.size(), head) != 0)
        return "<no attribute line> " + text;
    // The AFI/SAFI line is dropped by cutting at the next-hop line. With an empty next hop there
    // is no such line, and the text is returned with its AFI/SAFI line, which is why the 1/3 row
    // in MultiprotocolReach expects one.
    size_t line = text.find("\n\t    nexthop: ", head.size());
    return line == std::string::npos ? text.substr(head.size()) : text.substr(line);
}

TEST(Bgp, MessageScan)
{
    // Without -v just the protocol name is printed, so a valid message and the garbage on the next
    // line give the same output.
    EXPECT_EQ(show(keepalive, "-n"), ": BGP");
    EXPECT_EQ(show(from_hex("0102 0304"), "-n"), ": BGP");
    EXPECT_EQ(show(keepalive), ": BGP\n\tKeepalive Message (4), length: 19");
    EXPECT_EQ(show(cat({keepalive, keepalive})),
              ": BGP\n\tKeepalive Message (4), length: 19\n\tKeepalive Message (4), length: 19");
    // bytes before a marker are skipped and marked, before the first
    // message as between two
    EXPECT_EQ(show(cat({keepalive, from_hex("010203"), keepalive})),
              ": BGP\n\tKeepalive Message (4), length: 19 [|BGP]\n\tKeepalive Message (4), length: 19");
    // The first stray byte is ff, like a marker byte. The scan must not start a message there but
    // move on to offset 2, where sixteen ff bytes stand together.
    EXPECT_EQ(show(cat({from_hex("ff00"), keepalive})), ": BGP [|BGP]\n\tKeepalive Message (4), length: 19");
    // no marker at all, and a payload of garbage
    EXPECT_EQ(show(from_hex("0001 0203 ffff")), ": BGP");
    // a length below the header's, and a message longer than the capture
    bytes bogus(16, 0xff);
    // The length 0x0010 is 16, less than the 19 bytes of the header itself.
    put_bytes(bogus, from_hex("0010 04"));
    // The keepalive that follows is not printed: a length below 19 ends the scan, since there is
    // no usable length to step over the message with.
    EXPECT_EQ(show(cat({bogus, keepalive})), ": BGP\n[|BGP Bogus header length 16 < 19]");
    bytes eor = update({}, {});
    // The message is 23 bytes, one more than captured. The header is complete, so the marker can
    // name the type, but the body is not decoded even in part.
    EXPECT_EQ(show(eor, "-v -n", 22), ": BGP\n[|BGP Update]");
    bytes odd = message(9, from_hex("0102"));
    // Here 20 of the 21 bytes are captured. The type is known from the header but has no name, so
    // the marker uses the general wording.
    EXPECT_EQ(show(odd, "-v -n", 20), ": BGP\n[|BGP Unknown Message Type]");
    // the marker, but not the whole header, captured; not even the marker
    EXPECT_EQ(show(keepalive, "-v -n", 17), ": BGP [|BGP]");
    // Fifteen bytes are one short of a marker, so no message is recognised and the output equals
    // that for garbage. The truncation sweep relies on this difference when it chooses which cuts
    // must print a marker.
    EXPECT_EQ(show(keepalive, "-v -n", 15), ": BGP");
    // unknown types are dumped
    EXPECT_EQ(show(odd), ": BGP\n\tUnknown Message (9), length: 21\n\t  no Message 9 decoder"
                         "\n\t  0x0000:  ffff ffff ffff ffff ffff ffff ffff ffff\n\t  0x0010:  0015 0901 02");
}

TEST(Bgp, Open)
{
    // The capability codes are hex here and decimal in the output: 40 is 64, 41 is 65, 46 is 70.
    // In 8078 the top bit is the restart flag [R] and the low bits 078 are the 120 seconds. The
    // family's last byte, 80, is what prints as "Forwarding state preserved: yes".
    bytes caps = from_hex("01 04 0001 00 01"            // multiprotocol IPv4 unicast
                          "02 00"                       // route refresh
                          "40 06 8078 0001 0180"        // graceful restart, one family
                          "41 04 00010000"              // 4-byte AS 65536
                          "46 01 aa");                  // unknown
    // All capabilities go into a single parameter of type 2: 2 bytes of type and length before 25
    // bytes of capabilities, 27 in all.
    bytes params = from_hex("02");
    put8(params, unsigned(caps.size()));
    put_bytes(params, caps);
    // The fixed fields: version 4, AS 0x0064 = 100, hold time 0x00b4 = 180 and the 4-byte ID. The
    // parameters length appended next completes the 10 bytes that precede the parameters.
    bytes body = from_hex("04 0064 00b4 0a000001");
    put8(body, unsigned(params.size()));
    put_bytes(body, params);
    // The three lengths depend on each other: 25 bytes of capabilities, 27 with the parameter's
    // type and length, and 19 + 10 + 27 = 56 for the message. Adding a capability to caps changes
    // all of them.
    const std::string head = ": BGP\n\tOpen Message (1), length: 56"
                             "\n\t  Version 4, my AS 100, Holdtime 180s, ID 10.0.0.1"
                             "\n\t  Optional parameters, length: 27"
                             "\n\t    Option Capabilities Advertisement (2), length: 25";
    EXPECT_EQ(show(message(1, body)), head +
                                          "\n\t      Multiprotocol Extensions (1), length: 4"
                                          "\n\t\tAFI IPv4 (1), SAFI Unicast (1)"
                                          "\n\t      Route Refresh (2), length: 0"
                                          "\n\t      Graceful Restart (64), length: 6"
                                          "\n\t\tRestart Flags: [R], Restart Time 120s"
                                          "\n\t\t  AFI IPv4 (1), SAFI Unicast (1), Forwarding state preserved: yes"
                                          "\n\t      32-Bit AS Number (65), length: 4"
                                          "\n\t\t 4 Byte AS 65536"
                                          "\n\t      Unknown (70), length: 1"
                                          "\n\t\tno decoder for Capability 70\n\t\t0x0000:  aa");
    // -b prints the 4-byte AS dotted; -vv dumps the decoded capabilities
    // too, the undecoded one still once
    EXPECT_NE(show(message(1, body), "-v -n -b").find("\n\t\t 4 Byte AS 1.0\n"), std::string::npos);
    // Each dump holds the capability's value without its code and length bytes. Route Refresh has
    // an empty value and so gets no dump line.
    EXPECT_EQ(show(message(1, body), "-vv -n"), head +
                                                    "\n\t      Multiprotocol Extensions (1), length: 4"
                                                    "\n\t\tAFI IPv4 (1), SAFI Unicast (1)\n\t\t0x0000:  0001 0001"
                                                    "\n\t      Route Refresh (2), length: 0"
                                                    "\n\t      Graceful Restart (64), length: 6"
                                                    "\n\t\tRestart Flags: [R], Restart Time 120s"
                                                    "\n\t\t  AFI IPv4 (1), SAFI Unicast (1), Forwarding state preserved: yes"
                                                    "\n\t\t0x0000:  8078 0001 0180"
                                                    "\n\t      32-Bit AS Number (65), length: 4"
                                                    "\n\t\t 4 Byte AS 65536\n\t\t0x0000:  0001 0000"
                                                    "\n\t      Unknown (70), length: 1"
                                                    "\n\t\tno decoder for Capability 70\n\t\t0x0000:  aa");

    // Stops before the number, so each row's text begins with its own message length, 19 plus the
    // body size.
    const std::string plain = ": BGP\n\tOpen Message (1), length: ";
    // A parameter is bounded by the parameters length, not by the message. In the second row that
    // length is 4, covering 0100 0201; option 2 claims one byte, and although the message has an
    // 02 there, it lies outside the parameters. So only the option's type and length are printed,
    // without a marker. A capability that overruns, as in the last row, does print one.
    const struct {
        const char *body;
        std::string text;
    } rows[] = {
        // no parameters; other options; a parameter longer than the rest
        {"04 fde8 005a c0000201 00",
         plain + "29\n\t  Version 4, my AS 65000, Holdtime 90s, ID 192.0.2.1\n\t  Optional parameters, length: 0"},
        {"04 0064 0000 0a000001 04 0100 0201 02",
         plain + "34\n\t  Version 4, my AS 100, Holdtime 0s, ID 10.0.0.1\n\t  Optional parameters, length: 4"
                 "\n\t    Option Authentication Information (1), length: 0\n\t      no decoder for option 1"
                 "\n\t     Option 2, length: 1"},
        {"04 0064 0000 0a000001 02 0905",
         plain + "31\n\t  Version 4, my AS 100, Holdtime 0s, ID 10.0.0.1\n\t  Optional parameters, length: 2"
                 "\n\t     Option 9, length: 5"},
        // a parameters length the message does not hold is not walked
        {"04 0064 0000 0a000001 05 0200",
         plain + "31\n\t  Version 4, my AS 100, Holdtime 0s, ID 10.0.0.1\n\t  Optional parameters, length: 5"},
        // graceful restart without families and flags clear; 4-byte AS of
        // another length; the body shorter than the fixed fields
        {"04 0064 0000 0a000001 0b 02 09 4002 000a 4103 000001",
         plain + "40\n\t  Version 4, my AS 100, Holdtime 0s, ID 10.0.0.1\n\t  Optional parameters, length: 11"
                 "\n\t    Option Capabilities Advertisement (2), length: 9"
                 "\n\t      Graceful Restart (64), length: 2\n\t\tRestart Flags: [none], Restart Time 10s"
                 "\n\t      32-Bit AS Number (65), length: 3"},
        {"04 0064", plain + "22[|BGP]"},
        // a capability longer than the message
        {"04 0064 0000 0a000001 04 0202 0109", plain + "33\n\t  Version 4, my AS 100, Holdtime 0s, ID 10.0.0.1"
                                                       "\n\t  Optional parameters, length: 4"
                                                       "\n\t    Option Capabilities Advertisement (2), length: 2[|BGP]"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(show(message(1, from_hex(r.body))), r.text) << r.body;
}

TEST(Bgp, UpdateStructure)
{
    // The text for igp below, shared by the rows that have other structure to check. 0x40 prints
    // as T; the 0xf3 row further down shows the other letters: O is 0x80, P is 0x20, E is 0x10,
    // and the low four bits are added as a number, +3.
    const std::string origin = "\n\t  Origin (1), length: 1, Flags [T]: IGP";
    bytes igp = attr(0x40, 1, {0});
    // Two zero lengths and nothing after them: 19 + 4 = 23 bytes. An UPDATE with no routes and no
    // attributes is the end-of-RIB marker.
    EXPECT_EQ(show(update({}, {})), ": BGP\n\tUpdate Message (2), length: 23\n\t  End-of-Rib Marker (empty NLRI)");
    // The withdrawn routes are counted, not listed: 18 0a0001 is 4 bytes and 10 ac10 is 3, giving
    // the 7.
    EXPECT_EQ(show(update(from_hex("18 0a0001 10 ac10"), {})),
              ": BGP\n\tUpdate Message (2), length: 30\n\t  Withdrawn routes: 7 bytes");
    EXPECT_EQ(show(update({}, igp, from_hex("18 c0a801 00 20 0a000001 11 c0a8ff"))),
              ": BGP\n\tUpdate Message (2), length: 41" + origin +
                  "\n\t  Updated routes:\n\t    192.168.1.0/24\n\t    0.0.0.0/0\n\t    10.0.0.1/32"
                  "\n\t    192.168.128.0/17");
    // 0x21 is 33, more than an IPv4 address has. The number of bytes to skip is then unknown, so
    // the list ends there, after the prefixes already printed.
    EXPECT_EQ(show(update({}, igp, from_hex("18 c0a801 21 0a000001"))),
              ": BGP\n\tUpdate Message (2), length: 36" + origin +
                  "\n\t  Updated routes:\n\t    192.168.1.0/24\n\t    (illegal prefix length)");
    // a prefix running past the message's end
    EXPECT_EQ(show(cat({update({}, igp, from_hex("18 c0a8")), keepalive})),
              ": BGP\n\tUpdate Message (2), length: 30" + origin + "\n\t  Updated routes:[|BGP]"
              "\n\tKeepalive Message (4), length: 19");
    // lengths that do not fit the message end its body; the scan goes on
    bytes wide = message(2, from_hex("0032"));
    // The withdrawn length is 0x32 = 50 with no byte left in the message. The marker goes at the
    // end of the Update line, and the scan moves on by the message's own length, 21, to reach the
    // keepalive.
    EXPECT_EQ(show(cat({wide, keepalive})),
              ": BGP\n\tUpdate Message (2), length: 21[|BGP]\n\tKeepalive Message (4), length: 19");
    bytes short_withdrawn = message(2, from_hex("0005 0000"));
    // The withdrawn length 5 is more than the 2 bytes after it, so no attribute length is looked
    // for.
    EXPECT_EQ(show(short_withdrawn), ": BGP\n\tUpdate Message (2), length: 23[|BGP]");
    // One body byte is only half of the withdrawn length field.
    EXPECT_EQ(show(message(2, from_hex("00"))), ": BGP\n\tUpdate Message (2), length: 20[|BGP]");
    // The attribute length says 9 but 4 bytes remain. The Origin in those 4 bytes is whole and is
    // still decoded, and no marker is printed.
    EXPECT_EQ(show(message(2, from_hex("0000 0009 400101 00"))),
              ": BGP\n\tUpdate Message (2), length: 27" + origin);
    // an attribute longer than the attribute length
    EXPECT_EQ(show(message(2, from_hex("0000 0004 400102 0000"))),
              ": BGP\n\tUpdate Message (2), length: 28\n\t  Origin (1), length: 2, Flags [T]: [|BGP]");
    // flag letters, the low bits, the extended length, no flags at all
    check_attrs({
        {attr(0xf3, 1, {1}), "\n\t  Origin (1), length: 1, Flags [OTPE+3]: EGP"},
        {attr(0x00, 1, {2}), "\n\t  Origin (1), length: 1Incomplete"},
        {attr(0x50, 1, {5}), "\n\t  Origin (1), length: 1, Flags [TE]: Unknown Origin Typecode"},
    });
    // -vv dumps every value once, the undecoded ones and the bad lengths too
    check_attrs({
        {igp, origin + "\n\t    0x0000:  00"},
        {attr(0x40, 1, {0, 0}), "\n\t  Origin (1), length: 2, Flags [T]: invalid len\n\t    0x0000:  0000"},
        {attr(0xc0, 99, {1, 2}), "\n\t  Unknown Attribute (99), length: 2, Flags [OT]: \n\t    no Attribute 99 decoder"
                                 "\n\t    0x0000:  0102"},
        {attr(0x40, 6, {}), "\n\t  Atomic Aggregate (6), length: 0, Flags [T]: "},
    }, "-vv -n");
}

// The number after "length:" is the size of the value without the flags, type and length bytes.
// Rows with a bad size expect "invalid len" in place of the value, which shows that the decoder
// tests the size before it reads.
TEST(Bgp, Attributes)
{
    // The AS number size is not stated in the attribute, so it is found by trial. 02 02 0064 fde8
    // is one segment of two 2-byte numbers, exactly 6 bytes. 02 01 00010000 read that way leaves
    // 00 00 over, which does not pass as a segment, so 4-byte numbers are used and 65536 is
    // printed. Aggregator tells its two forms apart by size, 6 or 8 bytes; Aggregator4 accepts
    // just the 8-byte form.
    check_attrs({
        {attr(0x40, 1, {0, 0}), "\n\t  Origin (1), length: 2, Flags [T]: invalid len"},
        // AS paths: 2-byte numbers when the segments tile the value, else 4
        {attr(0x40, 2, from_hex("02 02 0064 fde8")), "\n\t  AS Path (2), length: 6, Flags [T]: 100 65000 "},
        {attr(0x40, 2, from_hex("01 02 0001 0002")), "\n\t  AS Path (2), length: 6, Flags [T]: { 1 2 }"},
        {attr(0x40, 2, from_hex("02 01 0064 03 01 0005 04 02 0006 0007")),
         "\n\t  AS Path (2), length: 14, Flags [T]: 100 ( 5 )({ 6 7 })"},
        {attr(0x40, 2, from_hex("02 01 00010000")), "\n\t  AS Path (2), length: 6, Flags [T]: 65536 "},
        {attr(0x40, 2, from_hex("02 02 00010000 00000064")), "\n\t  AS Path (2), length: 10, Flags [T]: 65536 100 "},
        {attr(0x40, 2, {}), "\n\t  AS Path (2), length: 0, Flags [T]: empty"},
        {attr(0x40, 2, from_hex("02 01 00")), "\n\t  AS Path (2), length: 3, Flags [T]: invalid len"},
        {attr(0xc0, 17, from_hex("02 01 00010000")), "\n\t  AS4 Path (17), length: 6, Flags [OT]: 65536 "},
        {attr(0x40, 3, from_hex("0a000001")), "\n\t  Next Hop (3), length: 4, Flags [T]: 10.0.0.1"},
        {attr(0x40, 3, from_hex("0a0000")), "\n\t  Next Hop (3), length: 3, Flags [T]: invalid len"},
        {attr(0x80, 4, from_hex("00000064")), "\n\t  Multi Exit Discriminator (4), length: 4, Flags [O]: 100"},
        {attr(0x40, 5, from_hex("000000c8")), "\n\t  Local Preference (5), length: 4, Flags [T]: 200"},
        {attr(0x40, 5, from_hex("00c8")), "\n\t  Local Preference (5), length: 2, Flags [T]: invalid len"},
        {attr(0x40, 6, {}), "\n\t  Atomic Aggregate (6), length: 0, Flags [T]: "},
        {attr(0x40, 6, {1}), "\n\t  Atomic Aggregate (6), length: 1, Flags [T]: invalid len"},
        {attr(0xc0, 7, from_hex("0064 0a000001")), "\n\t  Aggregator (7), length: 6, Flags [OT]:  AS #100, origin 10.0.0.1"},
        {attr(0xc0, 7, from_hex("00010000 0a000001")),
         "\n\t  Aggregator (7), length: 8, Flags [OT]:  AS #65536, origin 10.0.0.1"},
        {attr(0xc0, 7, from_hex("000100 0a000001")), "\n\t  Aggregator (7), length: 7, Flags [OT]: invalid len"},
        {attr(0xc0, 18, from_hex("00000064 0a000002")),
         "\n\t  Aggregator4 (18), length: 8, Flags [OT]:  AS #100, origin 10.0.0.2"},
        {attr(0xc0, 18, from_hex("0064 0a000002")), "\n\t  Aggregator4 (18), length: 6, Flags [OT]: invalid len"},
        {attr(0xc0, 8, from_hex("ffffff01 00640001 00c80002")),
         "\n\t  Community (8), length: 12, Flags [OT]:  NO_EXPORT100:1, 200:2"},
        {attr(0xc0, 8, from_hex("ffffff02 ffffff03")),
         "\n\t  Community (8), length: 8, Flags [OT]:  NO_ADVERTISE NO_EXPORT_SUBCONFED"},
        {attr(0xc0, 8, from_hex("0064000100")), "\n\t  Community (8), length: 5, Flags [OT]: invalid len"},
        {attr(0x80, 9, from_hex("0a000009")), "\n\t  Originator ID (9), length: 4, Flags [O]: 10.0.0.9"},
        {attr(0x80, 10, from_hex("01010101 02020202")), "\n\t  Cluster List (10), length: 8, Flags [O]: 1.1.1.1, 2.2.2.2"},
        {attr(0x80, 10, from_hex("010101")), "\n\t  Cluster List (10), length: 3, Flags [O]: invalid len"},
        {attr(0x80, 11, from_hex("ab")), "\n\t  DPA (11), length: 1, Flags [O]: \n\t    no Attribute 11 decoder\n\t    0x0000:  ab"},
        {cat({attr(0x40, 1, {0}), attr(0x40, 3, from_hex("0a000001"))}),
         "\n\t  Origin (1), length: 1, Flags [T]: IGP\n\t  Next Hop (3), length: 4, Flags [T]: 10.0.0.1"},
    });
    // -b: dotted 4-byte AS numbers, plain ones below 65536
    check_attrs({
        {attr(0x40, 2, from_hex("02 02 00010000 00000064")), "\n\t  AS Path (2), length: 10, Flags [T]: 1.0 100 "},
        {attr(0xc0, 18, from_hex("fde80001 0a000002")),
         "\n\t  Aggregator4 (18), length: 8, Flags [OT]:  AS #65000.1, origin 10.0.0.2"},
    }, "-v -n -b");
}

TEST(Bgp, ExtendedCommunities)
{
    // Ends before the number, because the cases below use attributes of 8, 16 and 6 bytes.
    const std::string head = "\n\t  Extended Community (16), length: ";
    // Each value is one 8-byte community: a 2-byte type and 6 bytes that the type tells how to
    // split. 0002 has a 2-byte AS and a 4-byte number, 0102 an IPv4 address and a 2-byte number,
    // 0202 a 4-byte AS and a 2-byte number. In the type's first byte 0x80 prints as
    // vendor-specific and 0x40 as non-transitive. The link bandwidth is a 32-bit float in bytes
    // per second: 4cee6b28 is 125000000, times 8 is 1000 Mbps.
    const struct {
        const char *value;
        const char *text;
    } rows[] = {
        {"0002 0064 00000001", "\n\t    target (0x0002), Flags [none]: 100:1 (= 0.0.0.1)"},
        {"0003 0064 0a000001", "\n\t    origin (0x0003), Flags [none]: 100:167772161 (= 10.0.0.1)"},
        {"0102 0a000001 0005", "\n\t    target (0x0102), Flags [none]: 10.0.0.1:5"},
        {"010b 0a000001 0006", "\n\t    vrf-route-import (0x010b), Flags [none]: 10.0.0.1:6"},
        {"0202 00010000 0007", "\n\t    target (0x0202), Flags [none]: 65536:7"},
        {"0009 0064 00000000", "\n\t    source-AS (0x0009), Flags [none]: AS 100"},
        {"0005 0a000002 0000", "\n\t    ospf-domain (0x0005), Flags [none]10.0.0.2"},
        {"8001 0a000003 0000", "\n\t    ospf-router-id (0x8001), Flags [vendor-specific]10.0.0.3"},
        {"0306 00000000 0501",
         "\n\t    ospf-route-type (0x0306), Flags [none]: area:0.0.0.0, router-type:External, metric-type:E2E1"},
        {"8000 00000001 0900",
         "\n\t    ospf-route-type (0x8000), Flags [vendor-specific]: area:0.0.0.1, router-type:unknown (0x09), "
         "metric-type:"},
        {"4004 0064 4cee6b28", "\n\t    link-BW (0x4004), Flags [non-transitive]: bandwidth: 1000.000 Mbps"},
        {"800a 05 01 05dc 0000", "\n\t    layer2-info (0x800a), Flags [vendor-specific]: Ethernet Control Flags "
                                 "[0x01]:MTU 1500"},
        {"800a 63 00 0000 0000", "\n\t    layer2-info (0x800a), Flags [vendor-specific]: unknown encaps Control "
                                 "Flags [0x00]:MTU 0"},
        {"c044 0102 0304 0506", "\n\t    unknown extd community typecode (0xc044), Flags [vendor-specific, "
                                "non-transitive]\n\t      0x0000:  c044 0102 0304 0506"},
    };
    // Every row is a single community, so the attribute length is 8 throughout, and the streamed
    // hex names the row that failed.
    for (const auto &r : rows) {
        bytes v = from_hex(r.value);
        EXPECT_EQ(attr_text(attr(0xc0, 16, v)), head + "8, Flags [OT]: " + r.text) << r.value;
    }
    // Two communities in one attribute, each on its own line. With -b the 4-byte AS 65536 becomes
    // 1.0, while the 2-byte AS 100 stays plain.
    EXPECT_EQ(attr_text(attr(0xc0, 16, from_hex("0202 00010000 0007 0009 0064 00000000")), "-v -n -b"),
              head + "16, Flags [OT]: \n\t    target (0x0202), Flags [none]: 1.0:7"
                     "\n\t    source-AS (0x0009), Flags [none]: AS 100");
    // Six bytes are not a multiple of 8, so the whole attribute is refused and no community is
    // decoded from it.
    EXPECT_EQ(attr_text(attr(0xc0, 16, from_hex("0002 0064 0000"))), head + "6, Flags [OT]: invalid len");
}

TEST(Bgp, PmsiTunnelAndAttributeSet)
{
    const std::string head = "\n\t  PMSI Tunnel (22), length: ";
    // Five fixed bytes come first: flags, tunnel type and a 3-byte label field. The label is the
    // upper 20 bits, so 000100 is 0x100 >> 4 = 16. What follows depends on the type: one address
    // in the first row, two 4-byte fields in the next four. For an unknown type just the bytes
    // after the fixed five are dumped.
    check_attrs({
        {attr(0xc0, 22, from_hex("00 06 000100 0a000001")),
         head + "9, Flags [OT]: \n\t    Tunnel-type Ingress Replication (6), Flags [none], MPLS Label 16"
                "\n\t      Tunnel-Endpoint 10.0.0.1"},
        {attr(0xc0, 22, from_hex("01 03 000000 0a000001 e8000001")),
         head + "13, Flags [OT]: \n\t    Tunnel-type PIM-SSM Tree (3), Flags [Leaf Information required], MPLS Label 0"
                "\n\t      Root-Node 10.0.0.1, P-Group 232.0.0.1"},
        {attr(0xc0, 22, from_hex("00 01 000000 0a000001 00000007")),
         head + "13, Flags [OT]: \n\t    Tunnel-type RSVP-TE P2MP LSP (1), Flags [none], MPLS Label 0"
                "\n\t      Extended-Tunnel-ID 10.0.0.1, P2MP-ID 0x00000007"},
        {attr(0xc0, 22, from_hex("00 07 000000 0a000001 00000008")),
         head + "13, Flags [OT]: \n\t    Tunnel-type LDP MP2MP LSP (7), Flags [none], MPLS Label 0"
                "\n\t      Root-Node 10.0.0.1, LSP-ID 0x00000008"},
        {attr(0xc0, 22, from_hex("00 04 000000 0a000001 e8000002")),
         head + "13, Flags [OT]: \n\t    Tunnel-type PIM-SM Tree (4), Flags [none], MPLS Label 0"
                "\n\t      Sender 10.0.0.1, P-Group 232.0.0.2"},
        {attr(0xc0, 22, from_hex("00 09 000000 aabb")),
         head + "7, Flags [OT]: \n\t    Tunnel-type Unknown (9), Flags [none], MPLS Label 0\n\t      0x0000:  aabb"},
    });
    // an attribute set's attributes are one level deeper; -vv dumps them,
    // not the set
    bytes set = attr(0xc0, 128, cat({from_hex("00000064"), attr(0x40, 1, {0}), attr(0x40, 5, from_hex("00000064"))}));
    // The 15 bytes are the 4-byte origin AS, a 4-byte Origin attribute and a 7-byte Local
    // Preference. Nested attribute lines are indented by six spaces after the tab where top-level
    // ones have two; the -vv dumps below keep the four spaces they have outside a set.
    const std::string set_text = "\n\t  Attribute Set (128), length: 15, Flags [OT]: \n\t    Origin AS: 100"
                                 "\n\t      Origin (1), length: 1, Flags [T]: IGP"
                                 "\n\t      Local Preference (5), length: 4, Flags [T]: 100";
    EXPECT_EQ(attr_text(set), set_text);
    EXPECT_EQ(attr_text(set, "-vv -n"), "\n\t  Attribute Set (128), length: 15, Flags [OT]: \n\t    Origin AS: 100"
                                        "\n\t      Origin (1), length: 1, Flags [T]: IGP\n\t    0x0000:  00"
                                        "\n\t      Local Preference (5), length: 4, Flags [T]: 100"
                                        "\n\t    0x0000:  0000 0064");
    // too short for its origin AS; a nested attribute overrunning the set
    EXPECT_EQ(attr_text(attr(0xc0, 128, from_hex("0064"))), "\n\t  Attribute Set (128), length: 2, Flags [OT]: [|BGP]");
    // The nested Origin claims 5 bytes and the set has 1 left. Its header line is printed before
    // the marker, since the type, flags and length were all there.
    EXPECT_EQ(attr_text(attr(0xc0, 128, from_hex("00000064 400105 00"))),
              "\n\t  Attribute Set (128), length: 8, Flags [OT]: \n\t    Origin AS: 100"
              "\n\t      Origin (1), length: 5, Flags [T]: [|BGP]");
}

// Whole attributes are compared first, because reach_text removes the AFI/SAFI line. The table
// then covers the next hops and NLRI of each family.
TEST(Bgp, MultiprotocolReach)
{
    // The address is used both as a plain next hop and after a route distinguisher, where the
    // next-hop length becomes 8 + 16 = 24.
    const bytes v6 = from_hex("20010db8 00000000 00000000 00000001");
    const bytes rd0 = from_hex("0000 0064 00000001"); // 100:1
    const bytes rd1 = from_hex("0001 0a000002 0007"); // 10.0.0.2:7
    const bytes v4 = from_hex("0a000001");
    // A distinguisher of type 0 is a 2-byte AS and a 4-byte number, and the number is also printed
    // as a dotted quad, 1 as 0.0.0.1. Types 1 and 2, used in the table, hold an IPv4 address or a
    // 4-byte AS before a 2-byte number.
    const std::string rd0_text = "RD: 100:1 (= 0.0.0.1)";
    // the AFI/SAFI line
    bytes ipv6_unicast = mp_reach(2, 1, v6, from_hex("20 20010db8"));
    // The prefix length 0x20 is 32 bits, so 4 bytes of the IPv6 address follow and the rest prints
    // as zeros.
    EXPECT_EQ(attr_text(attr(0x80, 14, ipv6_unicast)),
              "\n\t  Multi-Protocol Reach NLRI (14), length: 26, Flags [O]: \n\t    AFI: IPv6 (2), SAFI: Unicast (1)"
              "\n\t    nexthop: 2001:db8::1, nh-length: 16, no SNPA\n\t      2001:db8::/32");
    // In a VPN family the next hop starts with a distinguisher, hence 8 + 4 = 12. With empty NLRI
    // the text simply stops after the next hop; the end-of-RIB line belongs to the unreach
    // attribute and to an empty UPDATE.
    EXPECT_EQ(attr_text(attr(0x80, 14, mp_reach(1, 129, cat({rd0, v4}), {}))),
              "\n\t  Multi-Protocol Reach NLRI (14), length: 17, Flags [O]: "
              "\n\t    AFI: IPv4 (1), vendor specific SAFI: labeled VPN Multicast (129)"
              "\n\t    nexthop: " + rd0_text + ", 10.0.0.1, nh-length: 12, no SNPA");
    // pairs without a decoder are dumped, once even at -vv
    EXPECT_EQ(attr_text(attr(0x80, 14, from_hex("0001 40 00 00"))),
              "\n\t  Multi-Protocol Reach NLRI (14), length: 5, Flags [O]: "
              "\n\t    AFI: IPv4 (1), SAFI: Tunnel (64)\n\t    no AFI 1 / SAFI 64 decoder\n\t    0x0000:  0001 4000 00");
    // SAFI 5 is decoded with AFI 1 in the table below but not with AFI 2 here: the pair selects
    // the decoder, not the SAFI alone.
    EXPECT_EQ(attr_text(attr(0x80, 14, from_hex("0002 05 00 00")), "-vv -n"),
              "\n\t  Multi-Protocol Reach NLRI (14), length: 5, Flags [O]: "
              "\n\t    AFI: IPv6 (2), SAFI: Multicast VPN (5)\n\t    no AFI 2 / SAFI 5 decoder\n\t    0x0000:  0002 0500 00");
    EXPECT_EQ(attr_text(attr(0x80, 14, from_hex("0063 07 00 00"))),
              "\n\t  Multi-Protocol Reach NLRI (14), length: 5, Flags [O]: "
              "\n\t    AFI: Unknown AFI (99), SAFI: Unknown SAFI (7)\n\t    no AFI 99 / SAFI 7 decoder"
              "\n\t    0x0000:  0063 0700 00");

    // Prefix lengths are in bits and include what stands before the address. 0x30 = 48 is a 24-bit
    // label and a /24. 0x70 = 112 is a label, a 64-bit distinguisher and a /24. A length too small
    // for those parts is illegal: 0x17 = 23 is below 24, and 0x57 = 87 is below 88. Route-target
    // membership counts a 32-bit AS and up to 64 bits of target, so 0x60 is whole, 0x30 partial
    // with the rest shown as zero, and 0x11 illegal.
    const struct {
        // The pair decides how both byte strings are read. Under AFI 3 the next hop is an NSAP
        // address, and when it embeds an IP address, as in 47.0006.010a.0000.0100, that address is
        // printed after it as well.
        unsigned afi, safi;
        // In a 3-byte label field the label is the upper 20 bits and the lowest bit marks the
        // bottom of the stack: 000101 is label 16 with the bit set, 000100 is label 16 without it.
        // For a layer-2 VPN the base 004001 gives 0x400 = 1024 in the same way.
        bytes next_hop, nlri;
        // Layer-2 VPN entries start with a 2-byte length in bytes, which also selects the form: 12
        // is the next-hop form, while 0x13 = 19 is 8 for the distinguisher, 2 + 2 + 3 for CE-ID,
        // offset and label base, and 4 for the status vector. Multicast VPN routes carry address
        // lengths in bits, and the last one has 10 - 8 = 2 bytes left for its originator, reported
        // as length 16.
        std::string text;
    } rows[] = {
        // next hops: several, a short one, and none
        {1, 1, from_hex("0a000001 0a000002"), from_hex("08 0a 21"),
         "\n\t    nexthop: 10.0.0.1, 10.0.0.2, nh-length: 8, no SNPA\n\t      10.0.0.0/8\n\t    (illegal prefix length)"},
        {1, 2, from_hex("0a000001 0a00"), {}, "\n\t    nexthop: 10.0.0.1, invalid len, nh-length: 6, no SNPA"},
        {1, 3, {}, from_hex("00"),
         "\n\t    AFI: IPv4 (1), SAFI: Unicast+Multicast (3), nh-length: 0, no SNPA\n\t      0.0.0.0/0"},
        {2, 2, v6, from_hex("40 20010db800000001 81"),
         "\n\t    nexthop: 2001:db8::1, nh-length: 16, no SNPA\n\t      2001:db8:0:1::/64\n\t    (illegal prefix length)"},
        // labeled prefixes, bottom of stack set and not
        {1, 4, v4, from_hex("30 000101 c0a801 18 000100"),
         "\n\t    nexthop: 10.0.0.1, nh-length: 4, no SNPA\n\t      192.168.1.0/24, label:16 (bottom)"
         "\n\t      0.0.0.0/0, label:16 (BOGUS: Bottom of Stack NOT set!)"},
        {1, 4, v4, from_hex("17 000101"), "\n\t    nexthop: 10.0.0.1, nh-length: 4, no SNPA\n\t    (illegal prefix length)"},
        {2, 4, v6, from_hex("38 000011 20010db8"),
         "\n\t    nexthop: 2001:db8::1, nh-length: 16, no SNPA\n\t      2001:db8::/32, label:1 (bottom)"},
        // labeled VPN prefixes
        {1, 128, cat({rd0, v4}), cat({from_hex("70 000101"), rd1, from_hex("c0a801")}),
         "\n\t    nexthop: " + rd0_text + ", 10.0.0.1, nh-length: 12, no SNPA"
         "\n\t      RD: 10.0.0.2:7, 192.168.1.0/24, label:16 (bottom)"},
        {1, 130, cat({rd0, v4}), from_hex("57 000101"),
         "\n\t    nexthop: " + rd0_text + ", 10.0.0.1, nh-length: 12, no SNPA\n\t    (illegal prefix length)"},
        {2, 128, cat({rd0, v6}), cat({from_hex("78 000101"), from_hex("0002 00010000 0009"), from_hex("20010db8")}),
         "\n\t    nexthop: " + rd0_text + ", 2001:db8::1, nh-length: 24, no SNPA"
         "\n\t      RD: 65536:9 (0.1.0.0:9), 2001:db8::/32, label:16 (bottom)"},
        {2, 129, cat({from_hex("0005 000000000000"), v6}), {},
         "\n\t    nexthop: RD: unknown RD format, 2001:db8::1, nh-length: 24, no SNPA"},
        // NSAP next hops and prefixes, plain and in a VPN, mapped addresses
        {3, 1, from_hex("49 0001 0203"), from_hex("18 490001"),
         "\n\t    nexthop: 49.0001.0203, nh-length: 5, no SNPA\n\t      49.0001/24"},
        {3, 2, from_hex("49"), from_hex("99"), "\n\t    nexthop: 49, nh-length: 1, no SNPA\n\t    (illegal prefix length)"},
        {3, 128, cat({rd0, from_hex("47 0006 01 0a000001 00")}), cat({from_hex("70 000101"), rd1, from_hex("490001")}),
         "\n\t    nexthop: " + rd0_text + ", 47.0006.010a.0000.0100 = 10.0.0.1, nh-length: 17, no SNPA"
         "\n\t      RD: 10.0.0.2:7, 49.0001/24, label:16 (bottom)"},
        {3, 129, cat({rd0, from_hex("35 0000"), v6}), {},
         "\n\t    nexthop: " + rd0_text + ", 35.0000.2001.0db8.0000.0000.0000.0000.0000.0001 = 2001:db8::1, "
         "nh-length: 27, no SNPA"},
        {3, 130, from_hex("0000 0064 00000001"), {}, "\n\t    nexthop: invalid len, nh-length: 8, no SNPA"},
        // MDT
        {1, 66, v4, cat({from_hex("80"), rd0, v4, from_hex("e8010101 7f")}),
         "\n\t    nexthop: 10.0.0.1, nh-length: 4, no SNPA"
         "\n\t      RD: 100:1 (= 0.0.0.1), VPN IP Address: 10.0.0.1, MC Group Address: 232.1.1.1"
         "\n\t    (illegal prefix length)"},
        // route-target membership: default, whole, partial; the origin AS
        // keeps its own text beside a route target that holds an AS
        {1, 132, v4, from_hex("00 60 00000064 0002 00010000 0005 30 00000064 0002 11 00"),
         "\n\t    nexthop: 10.0.0.1, nh-length: 4, no SNPA\n\t      default route target"
         "\n\t      origin AS: 100, route target 65536:5 (0.1.0.0:5)"
         "\n\t      origin AS: 100, route target 0:0 (0.0.0.0:0)\n\t    (illegal prefix length)"},
        // multicast VPN routes
        {1, 5, v4,
         cat({from_hex("01 0c"), rd0, v4, from_hex("02 0c"), rd0, from_hex("00010000"),
              from_hex("03 16"), rd0, from_hex("20 0a000001 20 e8010101 0a000009"),
              from_hex("05 12"), rd0, from_hex("20 0a000001 20 e8010101"),
              from_hex("07 12"), rd0, from_hex("00000064 00 20 e8010101"),
              from_hex("04 01 aa"),
              from_hex("01 0a"), rd0, from_hex("0a00")}),
         "\n\t    nexthop: 10.0.0.1, nh-length: 4, no SNPA"
         "\n\t      Route-Type: Intra-AS I-PMSI (1), length: 12, RD: 100:1 (= 0.0.0.1), Originator 10.0.0.1"
         "\n\t      Route-Type: Inter-AS I-PMSI (2), length: 12, RD: 100:1 (= 0.0.0.1), Source-AS 65536"
         "\n\t      Route-Type: S-PMSI (3), length: 22, RD: 100:1 (= 0.0.0.1), Source 10.0.0.1, Group 232.1.1.1, "
         "Originator 10.0.0.9"
         "\n\t      Route-Type: Source-Active (5), length: 18, RD: 100:1 (= 0.0.0.1), Source 10.0.0.1, Group 232.1.1.1"
         "\n\t      Route-Type: Source Tree Join (7), length: 18, RD: 100:1 (= 0.0.0.1), Source-AS 100, Group 232.1.1.1"
         "\n\t      Route-Type: Intra-AS Segment-Leaf (4), length: 1"
         "\n\t      Route-Type: Intra-AS I-PMSI (1), length: 10, RD: 100:1 (= 0.0.0.1), Originator bogus address length 16"},
        // layer-2 VPN: the next-hop form, the label block with a status
        // vector, and a length of neither form
        {25, 65, v4,
         cat({from_hex("000c 0001 0a000001 0001 0a000009"),
              from_hex("0013"), rd0, from_hex("0005 0000 004001 01 0001 80")}),
         "\n\t    nexthop: 10.0.0.1, nh-length: 4, no SNPA\n\t      RD: 10.0.0.1:1, BGPNH: 10.0.0.9"
         "\n\t      RD: 100:1 (= 0.0.0.1), CE-ID: 5, Label-Block Offset: 0, Label Base 1024"
         "\n\t\tcircuit status vector (1) length: 1: 0x80"},
        {196, 128, v4, cat({from_hex("0016"), rd0, from_hex("0005 0000 004001 07 0000 01 0001 80")}),
         "\n\t    nexthop: 10.0.0.1, nh-length: 4, no SNPA"
         "\n\t      RD: 100:1 (= 0.0.0.1), CE-ID: 5, Label-Block Offset: 0, Label Base 1024"
         "\n\t\tunknown TLV #7, length: 0\n\t\tcircuit status vector (1) length: 1: 0x80"},
    };
    // The pair is streamed to name the row. Some pairs, such as 1/4, occur more than once, so the
    // text is needed to tell those apart.
    for (const auto &r : rows)
        EXPECT_EQ(reach_text(r.afi, r.safi, r.next_hop, r.nlri), r.text) << r.afi << "/" << r.safi;

    // SNPAs are counted and skipped
    bytes snpa = from_hex("0001 01 04 0a000001 02 03 aabbcc 01 dd 18 0a0001");
    EXPECT_EQ(attr_text(attr(0x80, 14, snpa)),
              "\n\t  Multi-Protocol Reach NLRI (14), length: 19, Flags [O]: \n\t    AFI: IPv4 (1), SAFI: Unicast (1)"
              "\n\t    nexthop: 10.0.0.1, nh-length: 4\n\t    2 SNPA\n\t      3 bytes\n\t      1 bytes"
              "\n\t      10.0.1.0/24");
    // -vv dumps the whole value after the decoding
    EXPECT_EQ(attr_text(attr(0x80, 14, ipv6_unicast), "-vv -n"),
              "\n\t  Multi-Protocol Reach NLRI (14), length: 26, Flags [O]: \n\t    AFI: IPv6 (2), SAFI: Unicast (1)"
              "\n\t    nexthop: 2001:db8::1, nh-length: 16, no SNPA\n\t      2001:db8::/32"
              "\n\t    0x0000:  0002 0110 2001 0db8 0000 0000 0000 0000\n\t    0x0010:  0000 0001 0020 2001 0db8");
    // a layer-2 VPN length of neither form, and an entry that is not all
    // there, fail the attribute
    EXPECT_EQ(reach_text(25, 65, v4, cat({from_hex("000f"), bytes(15, 0)})),
              "\n\t    nexthop: 10.0.0.1, nh-length: 4, no SNPA[|BGP]");
}

// An NLRI entry that runs past its attribute ends the attribute's entries;
// it never takes its bytes from the attribute that follows.
TEST(Bgp, NlriEndsWithItsAttribute)
{
    check_attrs({
        {cat({attr(0x80, 14, mp_reach(1, 1, from_hex("0a000001"), from_hex("18 0a00"))), attr(0x40, 1, {0})}),
         "\n\t  Multi-Protocol Reach NLRI (14), length: 12, Flags [O]: \n\t    AFI: IPv4 (1), SAFI: Unicast (1)"
         "\n\t    nexthop: 10.0.0.1, nh-length: 4, no SNPA\n\t  Origin (1), length: 1, Flags [T]: IGP"},
        {cat({attr(0x80, 15, from_hex("0002 04 58 000011 2001")), attr(0x40, 1, {0})}),
         "\n\t  Multi-Protocol Unreach NLRI (15), length: 9, Flags [O]: \n\t    AFI: IPv6 (2), SAFI: labeled Unicast (4)"
         "\n\t  Origin (1), length: 1, Flags [T]: IGP"},
    });
}

// An unreach value has no next hop and no SNPA count: the NLRI starts right after the 3 bytes of
// AFI and SAFI. If nothing follows them, it is the end-of-RIB marker of that family.
TEST(Bgp, MultiprotocolUnreach)
{
    // The decoded pairs are not the same as for reach: 2/5 is decoded here but dumped there, and
    // 1/132 is the other way round. Support for a family has to be tested in both attributes.
    const std::string head = "\n\t  Multi-Protocol Unreach NLRI (15), length: ";
    check_attrs({
        {attr(0x80, 15, from_hex("0001 01")),
         head + "3, Flags [O]: \n\t    AFI: IPv4 (1), SAFI: Unicast (1)\n\t      End-of-Rib Marker (empty NLRI)"},
        {attr(0x80, 15, from_hex("0001 01 18 0a0001 00")),
         head + "8, Flags [O]: \n\t    AFI: IPv4 (1), SAFI: Unicast (1)\n\t      10.0.1.0/24\n\t      0.0.0.0/0"},
        {attr(0x80, 15, from_hex("0002 05 04 01 aa")),
         head + "6, Flags [O]: \n\t    AFI: IPv6 (2), SAFI: Multicast VPN (5)"
                "\n\t      Route-Type: Intra-AS Segment-Leaf (4), length: 1"},
        {attr(0x80, 15, from_hex("0001 84 00")),
         head + "4, Flags [O]: \n\t    AFI: IPv4 (1), vendor specific SAFI: Route Target Routing Information (132)"
                "no AFI 1 / SAFI 132 decoder\n\t    0x0000:  0001 8400"},
        {attr(0x80, 15, from_hex("0001 01 2a")),
         head + "4, Flags [O]: \n\t    AFI: IPv4 (1), SAFI: Unicast (1)\n\t    (illegal prefix length)"},
    });
    // at -vv the pair without a decoder is dumped once, by the general dump
    EXPECT_EQ(attr_text(attr(0x80, 15, from_hex("0001 84 00")), "-vv -n"),
              head + "4, Flags [O]: \n\t    AFI: IPv4 (1), vendor specific SAFI: Route Target Routing Information (132)"
                     "no AFI 1 / SAFI 132 decoder\n\t    0x0000:  0001 8400");
}

TEST(Bgp, NotificationAndRouteRefresh)
{
    const std::string head = ": BGP\n\tNotification Message (3), length: ";
    // The prefix-limit details need 7 bytes after the code and subcode: AFI 2, SAFI 1, count 4.
    // That is 19 + 2 + 7 = 28; the 27-byte row is one short and prints the subcode alone, without
    // a marker. Codes 4, 5 and 9 print no subcode. The body needs at least the two code bytes, so
    // the last row prints a marker.
    const struct {
        const char *body;
        std::string text;
    } rows[] = {
        {"06 01 0001 01 00000064", head + "28, Cease (6), subcode Maximum Number of Prefixes Reached (1), "
                                          "AFI IPv4 (1), SAFI Unicast (1), Max Prefixes: 100"},
        {"06 01 0001 01 000000", head + "27, Cease (6), subcode Maximum Number of Prefixes Reached (1)"},
        {"06 07", head + "21, Cease (6), subcode Connection Collision Resolution (7)"},
        {"01 02", head + "21, Message Header Error (1), subcode Bad Message Length (2)"},
        {"02 02 abcd", head + "23, OPEN Message Error (2), subcode Bad Peer AS (2)"},
        {"03 0b", head + "21, UPDATE Message Error (3), subcode Malformed AS_PATH (11)"},
        {"03 0c", head + "21, UPDATE Message Error (3), subcode Unknown (12)"},
        {"07 03", head + "21, Capability Message Error (7) subcode Malformed Capability Value (3)"},
        {"04 00", head + "21, Hold Timer Expired (4)"},
        {"05 09", head + "21, Finite State Machine Error (5)"},
        {"09 01", head + "21, Unknown Error (9)"},
        {"06", head + "20[|BGP]"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(show(message(3, from_hex(r.body))), r.text) << r.body;
    // 21 bytes captured, but the message says 20: nothing more
    bytes twenty = message(3, from_hex("0601"));
    // Byte 17 is the low half of the length field, after the 16 marker bytes and the high half.
    // The length drops from 21 to 20 while the subcode byte stays in the payload.
    twenty[17] = 20;
    // Compare the row "06", also 20 bytes long, which does print a marker: there the second byte
    // was not captured at all, while here it is present but outside the message.
    EXPECT_EQ(show(twenty), head + "20");
    // a message longer than the capture
    EXPECT_EQ(show(message(3, from_hex("06 01 0001 01 00000064 00")), "-v -n", 27), ": BGP\n[|BGP Notification]");

    // The body is a 2-byte AFI, a byte that is not printed, and the SAFI in the fourth byte.
    EXPECT_EQ(show(message(5, from_hex("0001 00 01"))),
              ": BGP\n\tRoute Refresh Message (5), length: 23\n\t  AFI IPv4 (1), SAFI Unicast (1)");
    // The -vv dump covers the whole message from the marker on, unlike an attribute's dump, which
    // holds only the value.
    EXPECT_EQ(show(message(5, from_hex("0019 00 41")), "-vv -n"),
              ": BGP\n\tRoute Refresh Message (5), length: 23\n\t  AFI VPLS (25), SAFI VPLS (65)"
              "\n\t  0x0000:  ffff ffff ffff ffff ffff ffff ffff ffff\n\t  0x0010:  0017 0500 1900 41");
    EXPECT_EQ(show(message(5, from_hex("00c4 00 07"))),
              ": BGP\n\tRoute Refresh Message (5), length: 23\n\t  AFI Layer-2 VPN (196), SAFI Unknown (7)");
    // Two bytes of body hold the AFI but not the SAFI, so neither is printed.
    EXPECT_EQ(show(message(5, from_hex("0001"))), ": BGP\n\tRoute Refresh Message (5), length: 21[|BGP]");
}

// Every captured length of segments using each decoder: the checked build
// aborts on any read past the capture, and a cut message prints a marker.
TEST(Bgp, TruncationSweep)
{
    const bytes rd0 = from_hex("0000 0064 00000001");
    // The same OPEN as in the Open test, written as one string: 10 bytes up to and including the
    // parameters length 0x1b = 27, then the 27 bytes of parameters.
    bytes open_body = from_hex("04 0064 00b4 0a000001 1b 02 19 01040001000102004006807800010180410400010000 4601aa");
    // Every attribute here must be well formed, because the uncut segment is required to print no
    // marker. A new decoder is added to the sweep by appending an attribute it accepts. The first
    // reach attribute has flags 0x90, so the 2-byte length field is cut as well.
    bytes attrs = cat({
        attr(0x40, 1, {0}), attr(0x40, 2, from_hex("02 02 0064 fde8 01 01 0005")), attr(0xc0, 17, from_hex("02 01 00010000")),
        attr(0x40, 3, from_hex("0a000001")), attr(0x80, 4, from_hex("00000064")), attr(0x40, 6, {}),
        attr(0xc0, 7, from_hex("0064 0a000001")), attr(0xc0, 8, from_hex("ffffff01 00640001")),
        attr(0x80, 10, from_hex("01010101")),
        attr(0xc0, 16, from_hex("0002 0064 00000001 4004 0064 4cee6b28 0306 00000000 0501 c044 0102 0304 0506")),
        attr(0xc0, 22, from_hex("01 03 000000 0a000001 e8000001")),
        attr(0xc0, 128, cat({from_hex("00000064"), attr(0x40, 1, {0})})),
        attr(0x90, 14, mp_reach(1, 128, cat({rd0, from_hex("0a000001")}),
                                cat({from_hex("70 000101"), rd0, from_hex("c0a801")}))),
        attr(0x80, 14, mp_reach(1, 5, from_hex("0a000001"), cat({from_hex("03 16"), rd0,
                                                                 from_hex("20 0a000001 20 e8010101 0a000009")}))),
        attr(0x80, 14, mp_reach(3, 129, cat({rd0, from_hex("47 0006 01 0a000001 00")}), from_hex("18 490001"))),
        attr(0x80, 14, mp_reach(25, 65, from_hex("0a000001"),
                                cat({from_hex("0013"), rd0, from_hex("0005 0000 004001 01 0001 80")}))),
        attr(0x80, 14, mp_reach(1, 132, from_hex("0a000001"), from_hex("60 00000064 0002 00010000 0005"))),
        attr(0x80, 14, mp_reach(1, 66, from_hex("0a000001"), cat({from_hex("80"), rd0, from_hex("0a000001 e8010101")}))),
        attr(0x80, 15, from_hex("0002 04 58 000011 20010db8")),
        attr(0x80, 99, from_hex("aabb")),
    });
    // The OPEN has to stay first: the check in the loop takes the first open_length bytes of the
    // segment to be that message.
    bytes segment = cat({message(1, open_body), update(from_hex("18 0a0001"), attrs, from_hex("18 c0a801")),
                         message(3, from_hex("06 01 0001 01 00000064")), message(5, from_hex("0001 00 01")),
                         message(9, from_hex("01")), keepalive});
    std::string whole = show(segment, "-vv -n");
    // Shows that the uncut segment prints no marker. Without this, a marker seen in the loop could
    // come from a malformed message and not from the cut.
    EXPECT_EQ(whole.find("[|BGP"), std::string::npos) << whole;
    const unsigned open_length = unsigned(19 + open_body.size());
    // Runs from no payload at all up to and including the full size, so both ends are covered. A
    // cut never equals the value of all, so each one is passed on as a real capture length.
    for (unsigned cut = 0; cut <= segment.size(); ++cut) {
        // The text is ignored; the call is made for the reads it performs. The second call goes
        // over the same cut with the hex dumps and dotted AS numbers switched on.
        show(segment, "-v -n", cut);
        std::string text = show(segment, "-vv -n -b", cut);
        // The marker is required only within the OPEN. Below 17 bytes the BGP marker may itself be
        // incomplete, and 15 bytes print nothing extra. From open_length on, a cut can fall right
        // after a whole message or within the next marker, where no sign of the cut need appear.
        if (cut >= 17 && cut < open_length) {
            EXPECT_NE(text.find("[|BGP"), std::string::npos) << cut;
        }
    }
}

} // namespace
