// SNMP printer: version 1 and 2c messages with every PDU, the error and
// GetBulk fields, the trap PDU, version 3 headers with USM and the scoped
// PDU, every BER value kind and parse error, object identifiers with MIB
// names, prefixes and -n, the -v braces, and running out of captured data.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Passed as show()'s captured argument when nothing is to be cut. show() hands it to print_packet
// unchanged, because adding headers to it would wrap: with 32-bit unsigned, 4294967295 + 42 gives
// 41.
const unsigned all = ~0u;
// Octets ahead of the SNMP message in the frame show() builds: Ethernet 14, IPv4 without options
// 20, UDP 8. Captured lengths in the tests count from the first octet of the message, so this sum
// has to follow any change to that frame.
constexpr unsigned headers = 14 + 20 + 8;

// Copies up to the terminating zero, so a string with a zero octet inside has to be built with
// from_hex instead, as the community test with 6162 00 63 does.
bytes text_bytes(const char *s) { return bytes(s, s + strlen(s)); }

// An element with its length in the short or the long form.
bytes tlv(unsigned id, const bytes &content)
{
    // The identifier is written as a single octet holding class, constructed bit and tag number.
    // Tags in the extended form (low five bits all ones) don't fit here and are spelled out in hex
    // by the parse error tests.
    bytes b;
    put8(b, id);
    size_t n = content.size();
    // Lengths up to 127 are their own octet. From 128 on, the first octet is 0x80 plus the number
    // of length octets that follow: 200 becomes 81 c8, and 300 becomes 82 01 2c.
    if (n < 0x80) {
        put8(b, unsigned(n));
    } else if (n < 0x100) {
        put8(b, 0x81);
        put8(b, unsigned(n));
    } else {
        // Two length octets reach 65535; longer content would need another branch.
        put8(b, 0x82);
        put16(b, unsigned(n));
    }
    put_bytes(b, content);
    return b;
}

// Joins elements that are already encoded and wraps them in one constructed element. The default
// identifier 0x30 is SEQUENCE; PDUs pass 0xa0 | type to get the same layout under their own tag.
bytes seq(const std::vector<bytes> &items, unsigned id = 0x30)
{
    bytes content;
    for (const bytes &i : items)
        put_bytes(content, i);
    return tlv(id, content);
}

// INTEGER in the fewest octets.
bytes integer(int32_t v, unsigned id = 0x02)
{
    bytes content;
    // Looks for the highest octet that must be kept. An octet is redundant when it and everything
    // above it only repeat the sign bit of the octet below. For -129 (ffffff7f), the octets at
    // shifts 24 and 16 are skipped, but at shift 8 the bit below is 0 while the top is -1, so ff
    // stays and the result is ff 7f. Likewise 128 becomes 00 80, since 80 alone would read as
    // -128.
    for (int shift = 24; shift > 0; shift -= 8) {
        int32_t top = v >> shift;
        if ((top == 0 && !((v >> (shift - 1)) & 1)) || (top == -1 && ((v >> (shift - 1)) & 1)))
            continue;
        for (int s = shift; s > 0; s -= 8)
            put8(content, unsigned(v >> s) & 0xff);
        // The inner loop has already written all octets from this one down to shift 8, so going on
        // would write them twice. The lowest octet is left to the line after the loop, which also
        // gives 0 and -1 their single octet.
        break;
    }
    put8(content, unsigned(v) & 0xff);
    return tlv(id, content);
}

bytes str(const char *s) { return tlv(0x04, text_bytes(s)); }
bytes null() { return from_hex("0500"); }

// Needs at least two arcs, since the first two share one number and the rest are copied from the
// third on.
bytes oid_content(std::initializer_list<uint32_t> arcs)
{
    std::vector<uint32_t> a(arcs);
    bytes b;
    // BER packs the first two arcs as first * 40 + second: 1.3 becomes 43 (0x2b), and 2.999
    // becomes 1079, which then takes two octets like any other large arc.
    std::vector<uint32_t> parts = {a[0] * 40 + a[1]};
    parts.insert(parts.end(), a.begin() + 2, a.end());
    for (uint32_t v : parts) {
        bytes groups;
        // Splits off seven bits at a time from the low end and inserts each group in front, giving
        // the high group first. 2021 yields 65 and then 0f, stored as 0f 65. The do-while lets an
        // arc of 0 still produce one octet.
        do {
            groups.insert(groups.begin(), uint8_t(v & 0x7f));
            v >>= 7;
        } while (v);
        // Sets the continuation bit on all groups but the last, which is how a reader finds the
        // end of an arc: 0f 65 becomes 8f 65.
        for (size_t i = 0; i + 1 < groups.size(); ++i)
            groups[i] |= 0x80;
        put_bytes(b, groups);
    }
    return b;
}
bytes oid(std::initializer_list<uint32_t> arcs) { return tlv(0x06, oid_content(arcs)); }

// Takes 10 octets encoded, two of header and eight of content. The PDU lengths in the expected
// texts and the cut positions in the truncation test are built on that size, so changing this name
// changes them too.
const bytes sys_descr = oid({1, 3, 6, 1, 2, 1, 1, 1, 0});
const bytes sys_uptime = oid({1, 3, 6, 1, 2, 1, 1, 3, 0});

bytes varbind(const bytes &name, const bytes &value) { return seq({name, value}); }

// The PDU shape shared by all types except the version 1 trap (type 4), which tests build by hand.
// For GetBulk (type 5), status and index sit where the non-repeaters and max-repetitions go and
// print as N and M. 0xa0 marks a constructed, context-specific element.
bytes pdu(unsigned type, int32_t id, int32_t status, int32_t index, const std::vector<bytes> &binds)
{
    return seq({integer(id), integer(status), integer(index), seq(binds)}, 0xa0 | type);
}

// The version argument is the number on the wire, one less than the name for the community
// versions: 0 prints as SNMPv1 and 1 as SNMPv2c.
bytes message(int32_t version, const char *community, const bytes &body)
{
    return seq({integer(version), str(community), body});
}

// With the default community this is 42 octets, and the truncation test depends on that layout.
// The default differs from quokka, the community the printer leaves out, so that C= shows up in
// the output.
bytes get_request(const char *community = "private")
{
    return message(0, community, pdu(0, 1234, 0, 0, {varbind(sys_descr, null())}));
}

// A GetResponse carrying one value for sysDescr.0.
bytes response_with(const bytes &value, int32_t version = 1)
{
    return message(version, "c", pdu(2, 7, 0, 0, {varbind(sys_descr, value)}));
}

// The text after the UDP line's "...: " for msg sent between the ports with
// `captured` bytes of the message captured.
std::string show(const bytes &msg, const char *options = "-n", unsigned captured = all, unsigned sport = 40000,
                 unsigned dport = 161)
{
    bytes f = eth_ipv4(17, {10, 0, 0, 1}, {10, 0, 0, 2}, udp(sport, dport, msg));
    // The captured count is converted from message octets to frame octets here, with the uncut
    // case kept apart to avoid the wrap.
    std::string text = print_packet(DLT_EN10MB, f, options, captured == all ? all : headers + captured);
    // Anchoring on the destination first skips any colon earlier in the line, such as in IP
    // details printed with -v. Only ": " is removed, and the printer puts a blank of its own next,
    // which is why the expected texts start with a space.
    size_t at = text.find(" > 10.0.0.2.");
    at = at == std::string::npos ? at : text.find(": ", at);
    // When no UDP line is found, the whole output is returned behind a marker, so the failing
    // comparison shows what was printed instead.
    return at == std::string::npos ? "<no UDP line> " + text : text.substr(at + 2);
}

// The value part of a GetResponse binding: the text after "sysDescr.0=".
std::string value_text(const bytes &value, const char *options = "-n")
{
    // Without -v nothing is printed after the last binding, so with a single binding the rest of
    // the text is exactly the value.
    std::string text = show(response_with(value), options);
    // The second character of options decides between the numeric and the named marker, so options
    // must not be empty, and -n has to come first to be noticed.
    const std::string mark = options[1] == 'n' ? ".1.3.6.1.2.1.1.1.0=" : "system.sysDescr.0=";
    size_t at = text.find(mark);
    return at == std::string::npos ? "<no binding> " + text : text.substr(at + mark.size());
}

// One case: a message, the options to print it with, and the exact text expected from show().
struct row {
    bytes msg;
    const char *options;
    const char *text;
};

void check(const std::vector<row> &rows)
{
    // EXPECT_EQ doesn't stop at a mismatch, so the remaining rows still run. The options are added
    // to the failure output because the same message often appears with several of them.
    for (const row &r : rows)
        EXPECT_EQ(show(r.msg, r.options), r.text) << r.options;
}

TEST(Snmp, RequestsAndVerbosity)
{
    // The number after the PDU name is its content length. For get_request() that is request id
    // 1234 in 4 octets, status 3, index 3 and the bindings 16 (2 for the list, 2 for the binding,
    // 10 for the name, 2 for NULL), so 26. An empty binding list leaves 3 + 3 + 3 + 2 = 11. With
    // -v the braces, the version and R= are added.
    check({
        {get_request(), "", " C=private GetRequest(26)  system.sysDescr.0"},
        {get_request(), "-v", " { SNMPv1 C=private { GetRequest(26) R=1234  system.sysDescr.0 } } "},
        {get_request(), "-n", " C=private GetRequest(26)  .1.3.6.1.2.1.1.1.0"},
        // the default read community is not printed
        {get_request("quokka"), "", " GetRequest(26)  system.sysDescr.0"},
        {get_request("quokkas"), "", " C=quokkas GetRequest(26)  system.sysDescr.0"},
        // the community is raw text up to a zero byte
        {message(0, "", pdu(1, 1, 0, 0, {varbind(sys_descr, null())})), "",
         " C= GetNextRequest(25)  system.sysDescr.0"},
        {message(0, "", pdu(1, 1, 0, 0, {})), "", " C= GetNextRequest(11) "},
        {seq({integer(1), tlv(0x04, from_hex("6162 00 63")), pdu(1, 1, 0, 0, {})}), "", " C=ab GetNextRequest(11) "},
        {message(1, "c", pdu(3, 9, 0, 0, {varbind(sys_descr, str("box")), varbind(sys_uptime, integer(5))})), "-v",
         " { SNMPv2c C=c { SetRequest(43) R=9  system.sysDescr.0=\"box\" system.sysUpTime.0=5 } } "},
        {message(1, "c", pdu(6, -1, 0, 0, {varbind(sys_uptime, tlv(0x43, from_hex("64")))})), "",
         " C=c Inform(26)  system.sysUpTime.0=100"},
        {message(1, "c", pdu(7, 1, 0, 0, {varbind(sys_uptime, tlv(0x43, from_hex("64")))})), "-v",
         " { SNMPv2c C=c { V2Trap(26) R=1  system.sysUpTime.0=100 } } "},
        {message(1, "c", pdu(8, 1, 0, 0, {})), "", " C=c Report(11) "},
    });
    // port 162 as source, and -T snmp on another port
    EXPECT_EQ(show(get_request(), "-n", all, 162, 40000), " C=private GetRequest(26)  .1.3.6.1.2.1.1.1.0");
    // Port 9999 doesn't select the SNMP printer by itself, so this shows that -T does. The full
    // line is compared here because show() would drop the part with the ports.
    bytes f = eth_ipv4(17, {10, 0, 0, 1}, {10, 0, 0, 2}, udp(40000, 9999, get_request()));
    EXPECT_EQ(print_packet(DLT_EN10MB, f, "-n -T snmp"),
              "IP 10.0.0.1.40000 > 10.0.0.2.9999:  C=private GetRequest(26)  .1.3.6.1.2.1.1.1.0");
    // Without options both the port and the object identifier print as names, while -n above turns
    // both into numbers.
    EXPECT_EQ(print_packet(DLT_EN10MB, eth_ipv4(17, {10, 0, 0, 1}, {10, 0, 0, 2}, udp(40000, 161, get_request()))),
              "IP 10.0.0.1.40000 > 10.0.0.2.snmp:  C=private GetRequest(26)  system.sysDescr.0");
}

TEST(Snmp, ErrorFieldsAndGetBulk)
{
    // One NULL binding, giving a PDU of 9 + 2 + 14 = 25 octets. A response prints "=" even for
    // NULL, a request only the name, so the same list tells the two apart.
    auto binds = std::vector<bytes>{varbind(sys_descr, null())};
    // The two integers are read by PDU type. In a response a status with an index prints as
    // name@index, and either one without the other is marked. Status 18 is the last with a name
    // here; 19 falls back to err=19, and -1 prints as unsigned, 4294967295. GetBulk takes the same
    // fields as plain N and M, and in other PDUs a nonzero value is an error.
    check({
        {message(1, "c", pdu(2, 1, 2, 1, {varbind(sys_descr, null())})), "",
         " C=c GetResponse(25)  noSuchName@1 system.sysDescr.0="},
        {message(1, "c", pdu(2, 1, 0, 3, binds)), "",
         " C=c GetResponse(25) [errorIndex(3) w/o errorStatus] system.sysDescr.0="},
        {message(1, "c", pdu(2, 1, 5, 0, binds)), "", " C=c GetResponse(25)  genErr[errorIndex==0] system.sysDescr.0="},
        {message(1, "c", pdu(2, 1, 18, 2, binds)), "", " C=c GetResponse(25)  inconsistentName@2 system.sysDescr.0="},
        {message(1, "c", pdu(2, 1, 19, 2, binds)), "", " C=c GetResponse(25)  err=19@2 system.sysDescr.0="},
        {message(1, "c", pdu(2, 1, -1, 2, binds)), "", " C=c GetResponse(25)  err=4294967295@2 system.sysDescr.0="},
        {message(1, "c", pdu(5, 1, 0, 10, binds)), "", " C=c GetBulk(25)  N=0 M=10 system.sysDescr.0"},
        {message(1, "c", pdu(5, 1, 2, 0, binds)), "-v",
         " { SNMPv2c C=c { GetBulk(25) R=1  N=2 M=0 system.sysDescr.0 } } "},
        // requests carry no error fields
        {message(1, "c", pdu(0, 1, 1, 0, binds)), "", " C=c GetRequest(25) [errorStatus(tooBig)!=0] system.sysDescr.0"},
        {message(1, "c", pdu(3, 1, 0, 4, {})), "", " C=c SetRequest(11) [errorIndex(4)!=0]"},
        {message(1, "c", pdu(8, 1, 99, 1, {})), "", " C=c Report(11) [errorStatus(err=99)!=0][errorIndex(1)!=0]"},
        // requests carry no values
        {message(1, "c", pdu(1, 1, 0, 0, {varbind(sys_descr, integer(3))})), "",
         " C=c GetNextRequest(26)  system.sysDescr.0[objVal!=NULL]3"},
        {message(1, "c", pdu(2, 1, 0, 0, {varbind(sys_descr, null()), varbind(sys_uptime, integer(3))})), "",
         " C=c GetResponse(40)  system.sysDescr.0= system.sysUpTime.0=3"},
    });
}

TEST(Snmp, TrapPdu)
{
    // Builds a version 1 trap of 42 octets: enterprise 9, address 6, generic 3, specific 3, time
    // 4, bindings 17. The address can be replaced to try a wrong length or type, which moves the
    // printed length: a three-octet address gives 41, an INTEGER 39.
    auto trap = [](int32_t generic, int32_t specific, const bytes &addr = tlv(0x40, from_hex("0a000001"))) {
        return message(0, "c",
                       seq({oid({1, 3, 6, 1, 4, 1, 9, 1}), addr, integer(generic), integer(specific),
                            tlv(0x43, from_hex("3039")), seq({varbind(sys_uptime, tlv(0x43, from_hex("64")))})},
                           0xa4));
    };
    // The specific code prints as s= only with generic type 6; with the others it must be 0, or it
    // is marked. A field of the wrong type prints the mark and its value and ends the trap, yet
    // with -v both braces are closed. When version and PDU disagree, the fields aren't decoded and
    // only one closing brace is expected.
    check({
        {trap(6, 5), "", " C=c Trap(42)  E:cisco.1 10.0.0.1 enterpriseSpecific s=5 12345 system.sysUpTime.0=100"},
        {trap(6, 5), "-v",
         " { SNMPv1 C=c { Trap(42)  E:cisco.1 10.0.0.1 enterpriseSpecific s=5 12345 system.sysUpTime.0=100 } } "},
        {trap(0, 0), "-n", " C=c Trap(42)  .1.3.6.1.4.1.9.1 10.0.0.1 coldStart 12345 .1.3.6.1.2.1.1.3.0=100"},
        {trap(4, 3), "",
         " C=c Trap(42)  E:cisco.1 10.0.0.1 authenticationFailure[specific-trap(3)!=0] 12345 system.sysUpTime.0=100"},
        {trap(7, 0), "", " C=c Trap(42)  E:cisco.1 10.0.0.1 gt=7 12345 system.sysUpTime.0=100"},
        {trap(-1, 0), "", " C=c Trap(42)  E:cisco.1 10.0.0.1 gt=-1 12345 system.sysUpTime.0=100"},
        {trap(2, 0, tlv(0x40, from_hex("0a0001"))), "",
         " C=c Trap(41)  E:cisco.1 [inetaddr len!=4]10.0.1 linkDown 12345 system.sysUpTime.0=100"},
        {trap(2, 0, integer(1)), "", " C=c Trap(39)  E:cisco.1 [agent-addr!=INETADDR]1"},
        {message(0, "c", seq({integer(1)}, 0xa4)), "-v", " { SNMPv1 C=c { Trap(3)  [enterprise!=OID]1 } } "},
        {message(0, "c", seq({oid({1, 3}), tlv(0x40, from_hex("01020304")), str("x")}, 0xa4)), "",
         " C=c Trap(12)  .iso.org 1.2.3.4[generic-trap!=INT]\"x\""},
        {message(0, "c", seq({oid({1, 3}), tlv(0x40, from_hex("01020304")), integer(0), null()}, 0xa4)), "",
         " C=c Trap(14)  .iso.org 1.2.3.4 coldStart[specific-trap!=INT]"},
        {message(0, "c", seq({oid({1, 3}), tlv(0x40, from_hex("01020304")), integer(0), integer(0), integer(9)}, 0xa4)),
         "", " C=c Trap(18)  .iso.org 1.2.3.4 coldStart [time-stamp!=TIMETICKS]9"},
        // version and PDU must agree
        {message(1, "c", seq({oid({1, 3})}, 0xa4)), "-v", " { SNMPv2c C=c { Trap(3) [v1 PDU in v2 message]} "},
        {message(0, "c", pdu(5, 1, 0, 0, {})), "-v", " { SNMPv1 C=c { GetBulk(11) [v2 PDU in v1 message]} "},
        {message(0, "c", pdu(7, 1, 0, 0, {})), "", " C=c V2Trap(11) [v2 PDU in v1 message]"},
    });
}

TEST(Snmp, ValueKinds)
{
    // Grouped by kind. Empty numbers read as 0, and INTEGER extends its sign, so ff is -1. One
    // unprintable octet turns a whole string into hex: 41 7f prints as 41_7f. A Counter64 above 32
    // bits gets ".000000" but must keep each digit: 9007199254740993 is 2^53 + 1, which a double
    // would round to ...992. For unusual tags the mark is built from the identifier bits: 0x61 is
    // constructed (0x20), application class (0x40), tag 1, hence C/x/Counter.
    const struct {
        bytes value;
        const char *text;
    } rows[] = {
        {integer(0), "0"},
        {integer(-129), "-129"},
        {integer(2147483647), "2147483647"},
        {tlv(0x02, {}), "0"},
        {tlv(0x02, from_hex("ff")), "-1"},
        // five octets keep the low 32 bits
        {tlv(0x02, from_hex("01 80000000 ")), "-2147483648"},
        {str("abc"), "\"abc\""},
        {str(""), "\"\""},
        {tlv(0x04, from_hex("0102")), "01_02"},
        {tlv(0x04, from_hex("41 7f")), "41_7f"},
        {null(), ""},
        {oid({1, 3, 6, 1, 4, 1, 42}), ".1.3.6.1.4.1.42"},
        {tlv(0x40, from_hex("c0000201")), "192.0.2.1"},
        {tlv(0x40, {}), "[inetaddr len!=4]"},
        {tlv(0x41, from_hex("ffffffff")), "4294967295"},
        {tlv(0x42, from_hex("00ffffffff")), "4294967295"},
        {tlv(0x43, {}), "0"},
        {tlv(0x46, from_hex("0100000000")), "4294967296.000000"},
        {tlv(0x46, from_hex("05")), "5"},
        {tlv(0x46, from_hex("00 ffffffffffffffff")), "18446744073709551615.000000"},
        {tlv(0x46, from_hex("0020000000000001")), "9007199254740993.000000"},
        {tlv(0x44, from_hex("0102")), "[P/A/Opaque]_01_02"},
        {tlv(0x45, {}), "[P/A/C-5]"},
        {tlv(0x80, {}), "[noSuchObject]"},
        {tlv(0x81, {}), "[noSuchInstance]"},
        {tlv(0x82, {}), "[endOfMibView]"},
        {tlv(0x83, from_hex("01")), "[BE_ANY!?]"},
        {tlv(0x01, from_hex("ff")), "[P/U/Boolean]_ff"},
        {tlv(0x03, from_hex("0001")), "[P/U/Bitstring]_00_01"},
        {tlv(0xc0, from_hex("ab")), "[P/x/P-0]_ab"},
        {tlv(0x31, from_hex("0500")), "C/U/Set_05_00"},
        {tlv(0x61, from_hex("0500")), "C/x/Counter_05_00"},
        {tlv(0xe0, {}), "C/x/P-0"},
        {seq({null(), null()}), "Seq(4)"},
        {tlv(0xa2, {}), "GetResponse(0)"},
    };
    // value_text() puts each value into a version 2c response and prints it with -n, so an
    // identifier used as a value is expected in numbers.
    for (const auto &r : rows)
        EXPECT_EQ(value_text(r.value), r.text);
}

TEST(Snmp, ObjectIdentifiers)
{
    // Well-known prefixes are shortened: nothing at all for 1.3.6.1.2.1, E: for enterprises, X:
    // and S: for two others. A name equal to the first prefix therefore prints as empty. Arcs
    // without a name stay numbers, as in E:2021.4. In the handmade names, 2b 06 81 ends inside an
    // arc, and that unfinished arc is dropped.
    const struct {
        bytes name;
        const char *text;
        const char *numeric;
    } rows[] = {
        {sys_descr, "system.sysDescr.0", ".1.3.6.1.2.1.1.1.0"},
        {oid({1, 3, 6, 1, 2, 1, 2, 2, 1, 10, 3}), "interfaces.ifTable.ifEntry.ifInOctets.3", ".1.3.6.1.2.1.2.2.1.10.3"},
        {oid({1, 3, 6, 1, 2, 1, 11, 30, 0}), "snmp.snmpEnableAuthTraps.0", ".1.3.6.1.2.1.11.30.0"},
        {oid({1, 3, 6, 1, 2, 1, 99}), "99", ".1.3.6.1.2.1.99"},
        {oid({1, 3, 6, 1, 2, 1}), "", ".1.3.6.1.2.1"},
        {oid({1, 3, 6, 1, 4, 1, 9, 9}), "E:cisco.9", ".1.3.6.1.4.1.9.9"},
        {oid({1, 3, 6, 1, 4, 1, 136, 5}), "E:ccur.5", ".1.3.6.1.4.1.136.5"},
        {oid({1, 3, 6, 1, 4, 1, 2021, 4}), "E:2021.4", ".1.3.6.1.4.1.2021.4"},
        {oid({1, 3, 6, 1, 3, 1, 2}), "X:1.2", ".1.3.6.1.3.1.2"},
        {oid({1, 3, 6, 1, 6, 3, 15, 1, 1, 4, 0}), "S:snmpUsmMIB.usmMIBObjects.usmStats.usmStatsUnknownEngineIDs.0",
         ".1.3.6.1.6.3.15.1.1.4.0"},
        {oid({1, 3, 6, 1, 6, 3, 10, 2, 1, 1, 0}),
         "S:snmpFrameworkMIB.snmpFrameworkMIBObjects.snmpEngine.snmpEngineID.0", ".1.3.6.1.6.3.10.2.1.1.0"},
        {oid({1, 3, 6, 1, 5, 1}), ".iso.org.dod.internet.security.1", ".1.3.6.1.5.1"},
        {oid({1, 3, 6, 1, 6, 2}), ".iso.org.dod.internet.snmpV2.2", ".1.3.6.1.6.2"},
        {oid({1, 3, 6}), ".iso.org.dod", ".1.3.6"},
        {oid({1, 3}), ".iso.org", ".1.3"},
        {oid({0, 0}), ".0.0", ".0.0"},
        {oid({2, 999, 1}), ".2.999.1", ".2.999.1"},
        {tlv(0x06, from_hex("2b 06 81")), ".iso.org.dod", ".1.3.6"},
        {tlv(0x06, from_hex("2b 06 01 02")), ".iso.org.dod.internet.mgmt", ".1.3.6.1.2"},
        {tlv(0x06, {}), "", ""},
        // 2^32 + 5 keeps 32 bits
        {tlv(0x06, from_hex("2b 90 80 80 80 05")), ".iso.org.5", ".1.3.5"},
    };
    for (const auto &r : rows) {
        // A request with a NULL value prints nothing after the name, so the name runs to the end
        // of the text.
        bytes msg = message(1, "c", pdu(0, 1, 0, 0, {varbind(r.name, null())}));
        std::string text = show(msg, "");
        std::string numeric = show(msg, "-n");
        // The first double blank is the one between the PDU length and the bindings. It is there
        // even when the name prints as nothing, and then the remainder is the empty string that
        // row expects.
        EXPECT_EQ(text.substr(text.find("  ") + 2), r.text);
        EXPECT_EQ(numeric.substr(numeric.find("  ") + 2), r.numeric);
    }
}

TEST(Snmp, BerParseErrors)
{
    bytes padded_request = get_request();
    // Added after the outer length was computed, so the two octets lie inside the UDP payload but
    // outside the message.
    put_bytes(padded_request, from_hex("0000"));
    // Length errors give what is present against what was claimed: 30 05 0201 has 2 octets of 5.
    // Extended tag numbers build up seven bits per octet, and the expected texts show the low
    // eight bits of the result: 81 00 is 128, 8a 09 is 1289 and prints as 9, and 80 82 02 is 258,
    // which becomes 2, so the element is taken for an INTEGER. Notes about extra octets after the
    // message or the PDU come before the decoded contents, those after the bindings at the end.
    check({
        {{}, "", " [nothing to parse]"},
        {{}, "-v", " [nothing to parse]"},
        {from_hex("1f"), "", " [Xtagfield?]"},
        {from_hex("1f 81"), "", " [Xtagfield?]"},
        {from_hex("30"), "", " [no asnlen]"},
        {from_hex("30 82 00"), "", " [asnlen? 1<2]"},
        {from_hex("30 05 0201"), "", " [len2<asnlen5]"},
        {from_hex("30 84 ffffffff 00"), "", " [len1<asnlen4294967295]"},
        // tag number 128 from the extended form exceeds every class
        {from_hex("1f 81 00 00"), "", " [id?P/x/128]"},
        {from_hex("3f 81 00 00"), "", " [id?C/x/128]"},
        {from_hex("9f 8a 09 00"), "", " [id?P/x/9]"},
        {from_hex("1f 80 82 02 01 05"), "", " [!init SEQ]5"},
        {from_hex("1f 02 01 05"), "", " [!init SEQ]5"},
        {from_hex("02 01 05"), "", " [!init SEQ]5"},
        {from_hex("30 00"), "", " [nothing to parse]"},
        {from_hex("30 03 04 01 41"), "", " [version!=INT]\"A\""},
        {seq({integer(2)}), "-v", " [version = 2]"},
        {seq({integer(-1), str("c")}), "", " [version = -1]"},
        {seq({integer(0)}), "-v", " { SNMPv1 [nothing to parse]} "},
        {seq({integer(0), integer(4)}), "-v", " { SNMPv1 [comm!=STR]4} "},
        {seq({integer(0), str("c")}), "-v", " { SNMPv1 C=c [nothing to parse]} "},
        {seq({integer(0), str("c"), null()}), "-v", " { SNMPv1 C=c [no PDU]} "},
        {seq({integer(0), str("c"), tlv(0xa9, {})}), "-v", " { SNMPv1 C=c [id?C/x/9]} "},
        // lengths in the long form
        {tlv(0x30, bytes{0x02, 0x01, 0x00, 0x04, 0x81, 0x01, 'c',  0xa0, 0x82, 0x00, 0x0b,
                         0x02, 0x01, 0x01, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x30, 0x00}),
         "", " C=c GetRequest(11) "},
        // bytes after the message, the PDU and the bindings
        {padded_request, "", " [2 extra after iSEQ]C=private GetRequest(26)  system.sysDescr.0"},
        {seq({integer(0), str("c"), pdu(0, 1, 0, 0, {}), null()}), "", " C=c [2 extra after PDU]GetRequest(11) "},
        {message(0, "c", seq({integer(1), integer(0), integer(0), seq({}), null()}, 0xa0)), "",
         " C=c GetRequest(13) [2 extra after SEQ of varbind]"},
    });
}

TEST(Snmp, StructureMismatches)
{
    // A wrong type prints the field with the type it should have, then the value found, which is
    // blank for NULL. A field that isn't there gives "nothing to parse" instead. In the last row
    // the second binding is bad, so the third, sysUpTime, never appears, though the length 46
    // counts all three and the -v braces still close.
    check({
        {message(0, "c", seq({null()}, 0xa0)), "-v", " { SNMPv1 C=c { GetRequest(2) [reqId!=INT] } } "},
        {message(0, "c", seq({integer(1), str("x")}, 0xa0)), "", " C=c GetRequest(6) [errorStatus!=INT]\"x\""},
        {message(0, "c", seq({integer(1), integer(0), null()}, 0xa0)), "", " C=c GetRequest(8) [errorIndex!=INT]"},
        {message(0, "c", seq({integer(1), integer(0), integer(0)}, 0xa0)), "-v",
         " { SNMPv1 C=c { GetRequest(9) R=1 [nothing to parse] } } "},
        {message(0, "c", seq({integer(1), integer(0), integer(0), integer(7)}, 0xa0)), "",
         " C=c GetRequest(12) [!SEQ of varbind]7"},
        {message(0, "c", pdu(0, 1, 0, 0, {integer(7)})), "", " C=c GetRequest(14)  [!varbind]7"},
        {message(0, "c", pdu(0, 1, 0, 0, {seq({integer(7), null()})})), "", " C=c GetRequest(18)  [objName!=OID]7"},
        {message(0, "c", pdu(0, 1, 0, 0, {seq({sys_descr})})), "",
         " C=c GetRequest(23)  system.sysDescr.0[nothing to parse]"},
        // a mismatch ends the bindings, not the message
        {message(0, "c",
                 pdu(2, 1, 0, 0, {varbind(sys_descr, integer(1)), seq({integer(7)}), varbind(sys_uptime, integer(2))})),
         "-v", " { SNMPv1 C=c { GetResponse(46) R=1  system.sysDescr.0=1 [objName!=OID]7 } } "},
    });
}

// SNMPv3: header, USM parameters, scoped PDU.
bytes v3_message(const bytes &header, const bytes &security, const bytes &scoped)
{
    // The security parameters are an OCTET STRING whose content is BER again, hence the extra
    // wrapping around an encoded element. header, security and scoped may be any element, which is
    // how tests put a wrong type in each place.
    return seq({integer(3), header, tlv(0x04, security), scoped});
}
// Flag bits 1, 2 and 4 print as a, p and r, so 0x07 gives apr. Model 3 is USM, the only one these
// tests expect to be decoded; extra elements go after the four regular ones, to be reported as
// surplus.
bytes v3_header(unsigned flags = 0x04, int32_t model = 3, const std::vector<bytes> &extra = {})
{
    std::vector<bytes> items = {integer(77), integer(65507), tlv(0x04, {uint8_t(flags)}), integer(model)};
    items.insert(items.end(), extra.begin(), extra.end());
    return seq(items);
}
bytes usm(const char *user = "ann", const std::vector<bytes> &extra = {})
{
    // Engine ID, boots, time, user, then empty authentication and privacy parameters. Only boots,
    // time and user are expected in the text, the first two just with -v. The engine ID printed
    // after E= comes from scoped_pdu(), which uses a different one so the two can't be confused.
    std::vector<bytes> items = {
        tlv(0x04, from_hex("800000090300")), integer(3), integer(1200), str(user), tlv(0x04, {}), tlv(0x04, {})};
    items.insert(items.end(), extra.begin(), extra.end());
    return seq(items);
}
bytes scoped_pdu(const bytes &body = pdu(0, 5, 0, 0, {varbind(sys_descr, null())}))
{
    // Context engine ID, context name and PDU. Each octet of the ID prints with its own 0x, and an
    // empty ID leaves just the blank after E=.
    return seq({tlv(0x04, from_hex("8000000903")), str("ctx"), body});
}

TEST(Snmp, Version3)
{
    // An error in the header, such as bad flags or another security model, ends the printing,
    // since what follows can't be interpreted. An error inside the USM parameters doesn't: the
    // enclosing string gives their length, so the start of the scoped PDU is still known. The
    // version check on PDUs isn't applied here, as GetBulk, Report and the version 1 trap all pass
    // without a mismatch mark.
    check({
        {v3_message(v3_header(), usm(), scoped_pdu()), "",
         " F=r U=ann E= 0x800x000x000x090x03 C=ctx GetRequest(25)  system.sysDescr.0"},
        {v3_message(v3_header(0x07), usm(), scoped_pdu()), "-v",
         " { SNMPv3 { F=apr } { USM B=3 T=1200 U=ann } { ScopedPDU E= 0x800x000x000x090x03 C=ctx "
         "{ GetRequest(25) R=5  system.sysDescr.0 } } } "},
        {v3_message(v3_header(0x00), usm(""), scoped_pdu(pdu(8, 5, 0, 0, {}))), "",
         " F= U= E= 0x800x000x000x090x03 C=ctx Report(11) "},
        {v3_message(v3_header(0x01), usm(), scoped_pdu(pdu(5, 5, 0, 9, {}))), "",
         " F=a U=ann E= 0x800x000x000x090x03 C=ctx GetBulk(11)  N=0 M=9"},
        {v3_message(v3_header(0x05), usm(), scoped_pdu(seq({integer(1)}, 0xa4))), "",
         " F=ar U=ann E= 0x800x000x000x090x03 C=ctx Trap(3)  [enterprise!=OID]1"},
        // privacy without authentication
        {v3_message(v3_header(0x02), usm(), scoped_pdu()), "-v", " { SNMPv3 { [msgFlags=0x02]} "},
        {v3_message(v3_header(0x80), usm(), scoped_pdu()), "", " [msgFlags=0x80]"},
        {v3_message(seq({integer(1), integer(2), tlv(0x04, from_hex("0400")), integer(3)}), usm(), scoped_pdu()), "",
         " [msgFlags size 2]"},
        {v3_message(v3_header(0x04, 1), usm(), scoped_pdu()), "-v", " { SNMPv3 { F=r } [security model 1]} "},
        {v3_message(v3_header(0x04, 3, {null()}), usm(), scoped_pdu()), "",
         " F=r [2 extra after message SEQ]U=ann E= 0x800x000x000x090x03 C=ctx GetRequest(25)  system.sysDescr.0"},
        {v3_message(seq({str("x")}), usm(), scoped_pdu()), "", " [msgID!=INT]\"x\""},
        {v3_message(seq({integer(1), null()}), usm(), scoped_pdu()), "", " [msgMaxSize!=INT]"},
        {v3_message(seq({integer(1), integer(2), integer(3)}), usm(), scoped_pdu()), "", " [msgFlags!=STR]3"},
        {v3_message(seq({integer(1), integer(2), tlv(0x04, from_hex("04")), null()}), usm(), scoped_pdu()), "",
         " F=r [msgSecurityModel!=INT]"},
        {seq({integer(3), integer(1)}), "-v", " { SNMPv3 [!message]1} "},
        {seq({integer(3), v3_header(), integer(1)}), "-v", " { SNMPv3 { F=r } { USM [msgSecurityParameters!=STR]1} "},
        // a bad security parameter ends them; the scoped PDU is still printed
        {v3_message(v3_header(), integer(1), scoped_pdu()), "-v",
         " { SNMPv3 { F=r } { USM [!usm]1} { ScopedPDU E= 0x800x000x000x090x03 C=ctx "
         "{ GetRequest(25) R=5  system.sysDescr.0 } } } "},
        {v3_message(v3_header(), str("x"), scoped_pdu()), "",
         " F=r [!usm]\"x\"E= 0x800x000x000x090x03 C=ctx GetRequest(25)  system.sysDescr.0"},
        {v3_message(v3_header(), seq({integer(1)}), scoped_pdu()), "",
         " F=r [msgAuthoritativeEngineID!=STR]1E= 0x800x000x000x090x03 C=ctx GetRequest(25)  system.sysDescr.0"},
        {v3_message(v3_header(), seq({str(""), str("")}), scoped_pdu(pdu(0, 1, 0, 0, {}))), "",
         " F=r [msgAuthoritativeEngineBoots!=INT]\"\"E= 0x800x000x000x090x03 C=ctx GetRequest(11) "},
        {v3_message(v3_header(), seq({str(""), integer(1), null()}), scoped_pdu(pdu(0, 1, 0, 0, {}))), "",
         " F=r [msgAuthoritativeEngineTime!=INT]E= 0x800x000x000x090x03 C=ctx GetRequest(11) "},
        {v3_message(v3_header(), seq({str(""), integer(1), integer(2), integer(3)}), scoped_pdu(pdu(0, 1, 0, 0, {}))),
         "-v",
         " { SNMPv3 { F=r } { USM B=1 T=2 [msgUserName!=STR]3} { ScopedPDU E= 0x800x000x000x090x03 C=ctx { "
         "GetRequest(11) R=1  } } } "},
        {v3_message(v3_header(), seq({str(""), integer(1), integer(2), str("u"), null()}),
                    scoped_pdu(pdu(0, 1, 0, 0, {}))),
         "", " F=r U=u [msgAuthenticationParameters!=STR]E= 0x800x000x000x090x03 C=ctx GetRequest(11) "},
        {v3_message(v3_header(), seq({str(""), integer(1), integer(2), str("u"), str(""), null()}),
                    scoped_pdu(pdu(0, 1, 0, 0, {}))),
         "", " F=r U=u [msgPrivacyParameters!=STR]E= 0x800x000x000x090x03 C=ctx GetRequest(11) "},
        {v3_message(v3_header(), usm("ann", {null()}), scoped_pdu(pdu(0, 1, 0, 0, {}))), "",
         " F=r U=ann [2 extra after usm SEQ]E= 0x800x000x000x090x03 C=ctx GetRequest(11) "},
        // the scoped PDU
        {v3_message(v3_header(), usm(), integer(4)), "-v",
         " { SNMPv3 { F=r } { USM B=3 T=1200 U=ann } { ScopedPDU [!scoped PDU]4} } "},
        {v3_message(v3_header(), usm(), seq({integer(4)})), "", " F=r U=ann [contextEngineID!=STR]4"},
        {v3_message(v3_header(), usm(), seq({str(""), integer(4)})), "", " F=r U=ann E=  [contextName!=STR]4"},
        {v3_message(v3_header(), usm(), seq({str(""), str(""), null()})), "-v",
         " { SNMPv3 { F=r } { USM B=3 T=1200 U=ann } { ScopedPDU E=  C= [no PDU]} } "},
    });
}

TEST(Snmp, IlmiOverAtm)
{
    // Sun ATM pseudo-header: flags, VPI, VCI
    bytes cell = from_hex("00 00 0010");
    // The message follows the four-octet pseudo-header directly, with no IP or UDP, so show()
    // can't be used. The channel number 0x0010 is 16, the one ILMI runs on.
    put_bytes(cell, get_request("ILMI"));
    EXPECT_EQ(print_packet(DLT_SUNATM, cell, "-n"), "ilmi:  C=ILMI GetRequest(26)  .1.3.6.1.2.1.1.1.0");
    // Four octets of pseudo-header and ten of the message, which stops one short of the end of the
    // community ILMI. No part of the community may be printed then.
    EXPECT_EQ(print_packet(DLT_SUNATM, cell, "-n", 4 + 10), "ilmi:  [|snmp]");
}

TEST(Snmp, RunningOutOfCapturedData)
{
    // Octet positions in this message: outer header 0-1, version 2-4, community 5-13, PDU header
    // 14-15, request id 16-19, status 20-22, index 23-25, binding list header 26-27, binding
    // header 28-29, name 30-39, NULL 40-41. With 38 captured the name is cut after the arc for
    // system, so only that part prints; with 40 the name is whole and just the value is missing.
    bytes v1 = get_request();
    const struct {
        unsigned captured;
        const char *text;
    } rows[] = {
        {0, " [|snmp]"},
        {1, " [|snmp]"},
        {2, " [|snmp]"},
        {7, " { SNMPv1 [|snmp]"},
        {14, " { SNMPv1 C=private [|snmp]"},
        {21, " { SNMPv1 C=private { GetRequest(26) R=1234 [|snmp]"},
        {27, " { SNMPv1 C=private { GetRequest(26) R=1234 [|snmp]"},
        {30, " { SNMPv1 C=private { GetRequest(26) R=1234  [|snmp]"},
        {36, " { SNMPv1 C=private { GetRequest(26) R=1234  [|snmp]"},
        {38, " { SNMPv1 C=private { GetRequest(26) R=1234  system[|snmp]"},
        {40, " { SNMPv1 C=private { GetRequest(26) R=1234  system.sysDescr.0[|snmp]"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(show(v1, "-v", r.captured), r.text) << r.captured;
    // a string and a Counter64 value cut in the middle
    EXPECT_EQ(show(response_with(str("abcdef")), "", 40), " C=c GetResponse(31)  system.sysDescr.0=[|snmp]");
    // Here the value's content starts at octet 35, so 38 captured leaves three of its five octets,
    // and no partial number may appear.
    EXPECT_EQ(show(response_with(tlv(0x46, from_hex("0100000000"))), "", 38),
              " C=c GetResponse(30)  system.sysDescr.0=[|snmp]");

    // every captured length of messages using each structure: the text
    // ends with one truncation marker and nothing after it
    std::vector<bytes> messages = {
        v1,
        message(1, "c",
                pdu(2, 7, 2, 1,
                    {varbind(sys_descr, str("a\x01")), varbind(sys_uptime, tlv(0x43, from_hex("0100"))),
                     varbind(oid({1, 3, 6, 1, 4, 1, 9}), tlv(0x40, from_hex("0a000001"))),
                     varbind(oid({1, 3, 6, 1, 5}), tlv(0x46, from_hex("010000000000"))),
                     varbind(sys_descr, tlv(0x44, from_hex("0102"))), varbind(sys_descr, tlv(0xc0, from_hex("0102"))),
                     varbind(sys_descr, tlv(0x80, {}))})),
        message(0, "c",
                seq({oid({1, 3, 6, 1, 4, 1, 9, 1}), tlv(0x40, from_hex("0a000001")), integer(6), integer(5),
                     tlv(0x43, from_hex("3039")), seq({varbind(sys_uptime, tlv(0x43, from_hex("64")))})},
                    0xa4)),
        v3_message(v3_header(0x07), usm(), scoped_pdu()),
    };
    // The three later messages bring in the value kinds, the version 1 trap and the version 3
    // structures, so a new structure in the printer should get a message here too.
    for (const bytes &m : messages) {
        for (const char *options : {"", "-v", "-vv -n"}) {
            std::string whole = show(m, options);
            // The complete message must print without a marker; otherwise the loop below would
            // prove nothing about cutting.
            EXPECT_EQ(whole.find("[|snmp]"), std::string::npos) << whole;
            // Stops one short of the full size, as that length isn't a truncation.
            for (unsigned n = 0; n < m.size(); ++n) {
                std::string text = show(m, options, n);
                size_t at = text.find("[|snmp]");
                // The marker has seven characters. find() returns the first one, so finding it
                // exactly at the end shows both that there is no second and that nothing follows.
                // A missing marker gives npos and fails as well.
                EXPECT_EQ(at, text.size() - 7) << n << " " << options << ": " << text;
            }
        }
    }
}

} // namespace
