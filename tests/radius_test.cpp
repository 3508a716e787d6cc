// RADIUS printer: the summary line, the -v authenticator and attribute
// lines, every value printer with its named values and length errors, the
// vendor-specific sub-attributes, the -vv dumps, -T radius, and running out
// of data in the header, an attribute and a value.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Ethernet, IPv4 without options and UDP take 42 bytes, so `headers` is the offset of the RADIUS
// message in the frame. Capture lengths below are counted from there.
constexpr unsigned headers = 14 + 20 + 8;
// Stands for "no capture limit". show() must test for it before adding `headers`, because 42 + ~0u
// would wrap round to 41 and cut the frame inside the UDP header.
const unsigned all = ~0u;

bytes text_bytes(const char *s) { return bytes(s, s + strlen(s)); }

// The length byte counts the type and length bytes too, hence the + 2: "bob" gives 01 05 62 6f 62.
// A value may have at most 253 bytes for the sum to fit in one byte. Attributes with a wrong
// length can't be made here, so those tests write the bytes out with from_hex.
bytes attr(unsigned type, const bytes &value)
{
    bytes b;
    put8(b, type);
    put8(b, unsigned(value.size() + 2));
    put_bytes(b, value);
    return b;
}

bytes u32(uint32_t v)
{
    bytes b;
    put32(b, v);
    return b;
}

// A message with its length field set to the real length unless given.
bytes message(unsigned code, unsigned id, const std::vector<bytes> &attrs = {}, int length_field = -1)
{
    bytes b;
    put8(b, code);
    put8(b, id);
    // Holds the place of the length field, which can't be known until the attributes have been
    // appended.
    put16(b, 0);
    // The fixed authenticator a0 to af is what auth_line spells out, so the two must change
    // together. It completes the 20-byte header: 1 + 1 + 2 + 16.
    for (unsigned i = 0; i < 16; ++i)
        put8(b, 0xa0 + i);
    for (const bytes &a : attrs)
        put_bytes(b, a);
    // A negative length_field selects the real size; 0 and above are stored as given, which is how
    // tests make the field disagree with the payload.
    set16(b, 2, length_field < 0 ? unsigned(b.size()) : unsigned(length_field));
    return b;
}

// Text from "RADIUS" on, of msg sent to port 1812 with `captured` bytes of
// the message captured.
std::string show(const bytes &msg, const char *options, unsigned captured = all, unsigned dport = 1812)
{
    bytes f = eth_ipv4(17, {10, 0, 0, 1}, {10, 0, 0, 2}, udp(40000, dport, msg));
    // With captured = 19 the frame is cut to 61 bytes, one short of a whole RADIUS header.
    std::string text = print_packet(DLT_EN10MB, f, options, captured == all ? all : headers + captured);
    // Dropping what comes before the name keeps addresses and the checksum verdict out of the
    // expected strings. A header that can't be read prints the truncation mark without the name,
    // so that mark is the second thing searched for. If neither is there, the whole output is
    // returned behind a marker, and the failed comparison shows what was printed.
    size_t at = text.find("RADIUS");
    if (at == std::string::npos)
        at = text.find(" [|radius]");
    return at == std::string::npos ? "<no RADIUS> " + text : text.substr(at);
}

// Fits only a message with code 1, id 42 (0x2a) and the authenticator built by message(). Tests
// that use it must pass those values.
const char auth_line[] = "\n\tAccess-Request (1), id: 0x2a, Authenticator: a0a1a2a3a4a5a6a7a8a9aaabacadaeaf";

// The attribute lines of a one-attribute Access-Request at -v.
std::string attr_text(const bytes &a, const char *options = "-v -n")
{
    // The total length printed before auth_line is cut off here, so a test that cares about it has
    // to compare the result of show() instead.
    std::string text = show(message(1, 42, {a}), options);
    size_t at = text.find(auth_line);
    return at == std::string::npos ? "<no header> " + text : text.substr(at + strlen(auth_line));
}

// `attribute` is the raw attribute with its type and length bytes, and `text` is the exact output
// after auth_line, including the leading line break and tab.
struct attr_row {
    bytes attribute;
    const char *text;
};

void check_attrs(const std::vector<attr_row> &rows)
{
    // EXPECT_EQ doesn't stop the test, so one wrong row still lets the later rows run.
    for (const attr_row &r : rows)
        EXPECT_EQ(attr_text(r.attribute), r.text);
}

// Without -v the attributes aren't printed, yet they count in the length: 20 for the header plus 7
// for the User-Name "alice" gives 27. Code 7 has no name in the printer and checks the fallback
// text.
TEST(Radius, SummaryLine)
{
    const struct {
        unsigned code;
        const char *name;
    } codes[] = {
        {1, "Access-Request"}, {2, "Access-Accept"}, {3, "Access-Reject"}, {4, "Accounting-Request"},
        {5, "Accounting-Response"}, {11, "Access-Challenge"}, {12, "Status-Server"}, {13, "Status-Client"},
        {40, "Disconnect-Request"}, {41, "Disconnect-ACK"}, {42, "Disconnect-NAK"}, {43, "CoA-Request"},
        {44, "CoA-ACK"}, {45, "CoA-NAK"}, {255, "Reserved"}, {7, "Unknown Command"},
    };
    bytes user = attr(1, text_bytes("alice"));
    for (const auto &c : codes)
        EXPECT_EQ(show(message(c.code, 5, {user}), "-n"),
                  std::string("RADIUS, ") + c.name + " (" + std::to_string(c.code) + "), id: 0x05 length: 27");
    // every port of the table and -T radius on another port
    for (unsigned port : {1645u, 1646u, 1813u, 3799u})
        EXPECT_EQ(show(message(4, 0xff), "-n", all, port), "RADIUS, Accounting-Request (4), id: 0xff length: 20");
    // Port 9999 is not one of the ports tried above, so the decoding here comes from -T radius.
    // The full line is compared, which also covers the endpoints that show() strips.
    bytes f = eth_ipv4(17, {10, 0, 0, 1}, {10, 0, 0, 2}, udp(40000, 9999, message(2, 1)));
    EXPECT_EQ(print_packet(DLT_EN10MB, f, "-n -T radius"),
              "IP 10.0.0.1.40000 > 10.0.0.2.9999: RADIUS, Access-Accept (2), id: 0x01 length: 20");
}

// The length field is held against both the 20-byte header and the payload: 300 is lowered to 20
// and printed that way, while 19 can't hold a header and leaves just the truncation mark.
TEST(Radius, LengthFieldAndHeader)
{
    // a length field above the payload is cut to it
    EXPECT_EQ(show(message(1, 1, {}, 300), "-n"), "RADIUS, Access-Request (1), id: 0x01 length: 20");
    // a length field below the payload ends the attributes there
    bytes two = message(1, 42, {attr(5, u32(7)), attr(5, u32(8))}, 26);
    // The payload is 32 bytes, 20 + 6 + 6, but the field says 26, so the walk stops after the
    // first NAS-Port and the value 8 must not appear.
    EXPECT_EQ(show(two, "-v -n"), std::string("RADIUS, length: 26") + auth_line +
                                      "\n\t  NAS-Port Attribute (5), length: 6, Value: 7");
    EXPECT_EQ(show(message(1, 1, {}, 19), "-n"), " [|radius]");
    EXPECT_EQ(show(message(1, 1, {}, 19), "-v -n"), " [|radius]");
    // Here the length field is a correct 20 and the capture is one byte short, which gives the
    // same output as a field of 19.
    EXPECT_EQ(show(message(1, 1), "-n", 19), " [|radius]");
    EXPECT_EQ(show(message(1, 42), "-v -n"), std::string("RADIUS, length: 20") + auth_line);
}

// Text stops at the first zero byte: 62 6f 00 62 prints "bo", and a leading zero prints nothing.
// In the Reply-Message, 0a and 81 become dots while 7f and 80 come out raw.
TEST(Radius, TextValues)
{
    // For tunnel strings a first byte of 00 prints as an unused tag and 1f as tag 31. The 's'
    // (0x73) of "srv" is beyond the tag range and stays part of the text. Tunnel-Password differs:
    // its first byte is taken as the tag even when it is 20, and then a two-byte salt follows, so
    // 8001 prints as 32769. A two-byte value has no room for the salt and ends in the truncation
    // mark.
    check_attrs({
        {attr(1, text_bytes("bob")), "\n\t  User-Name Attribute (1), length: 5, Value: bob"},
        {attr(1, from_hex("626f 00 62")), "\n\t  User-Name Attribute (1), length: 6, Value: bo"},
        {attr(11, from_hex("00 6162")), "\n\t  Filter-Id Attribute (11), length: 5, Value: "},
        {attr(18, from_hex("41 0a 7f 80 81 42")), "\n\t  Reply-Message Attribute (18), length: 8, Value: A.\x7f\x80.B"},
        {attr(58, text_bytes("1vlan")), "\n\t  Egress-VLAN-Name Attribute (58), length: 7, Value: Tagged (0x31) vlan"},
        {attr(58, text_bytes("2x")), "\n\t  Egress-VLAN-Name Attribute (58), length: 4, Value: Untagged (0x32) x"},
        {attr(58, text_bytes("3x")), "\n\t  Egress-VLAN-Name Attribute (58), length: 4, Value: Unknown tag (0x33) x"},
        {attr(66, from_hex("00 31302e302e302e31")),
         "\n\t  Tunnel-Client-Endpoint Attribute (66), length: 11, Value: Tag[Unused] 10.0.0.1"},
        {attr(81, from_hex("1f 3130")), "\n\t  Tunnel-Private-Group-ID Attribute (81), length: 5, Value: Tag[31] 10"},
        {attr(91, text_bytes("srv")), "\n\t  Tunnel-Server-Auth-ID Attribute (91), length: 5, Value: srv"},
        {attr(69, from_hex("01 8001 73656372")), "\n\t  Tunnel-Password Attribute (69), length: 9, Value: Tag[1] Salt 32769 secr"},
        {attr(69, from_hex("20 0001")), "\n\t  Tunnel-Password Attribute (69), length: 5, Value: Tag[Unused] Salt 1 "},
        {attr(69, from_hex("01 00")), "\n\t  Tunnel-Password Attribute (69), length: 4, Value:  [|radius]"},
    });
}

// Named values are tried on both sides of their tables: Service-Type 11 has a name, while 0 and 12
// fall back to "#0" and "#12". Plain integers print signed, so ffffffff becomes -1.
TEST(Radius, NumberValues)
{
    // Tagged numbers split into a tag byte and a 24-bit value: 05 000010 is tag 5, value 16.
    // Durations grow with their size: 59 stays in seconds, 61 becomes 01:01 min, and 3661 becomes
    // 01:01:01 hours. Hours aren't folded into days, so 360000 seconds print as 100:00:00.
    check_attrs({
        {attr(5, u32(1234)), "\n\t  NAS-Port Attribute (5), length: 6, Value: 1234"},
        {attr(5, u32(0xffffffff)), "\n\t  NAS-Port Attribute (5), length: 6, Value: -1"},
        {attr(6, u32(1)), "\n\t  Service-Type Attribute (6), length: 6, Value: Login"},
        {attr(6, u32(11)), "\n\t  Service-Type Attribute (6), length: 6, Value: Callback Administrative"},
        {attr(6, u32(12)), "\n\t  Service-Type Attribute (6), length: 6, Value: #12"},
        {attr(6, u32(0)), "\n\t  Service-Type Attribute (6), length: 6, Value: #0"},
        {attr(10, u32(3)), "\n\t  Framed-Routing Attribute (10), length: 6, Value: Send&Listen"},
        {attr(40, u32(15)), "\n\t  Acct-Status-Type Attribute (40), length: 6, Value: Failed"},
        {attr(49, u32(18)), "\n\t  Acct-Terminate-Cause Attribute (49), length: 6, Value: Host Request"},
        {attr(61, u32(19)), "\n\t  NAS-Port-Type Attribute (61), length: 6, Value: Wireless - IEEE 802.11"},
        {attr(61, u32(20)), "\n\t  NAS-Port-Type Attribute (61), length: 6, Value: #20"},
        {attr(76, u32(1)), "\n\t  Prompt Attribute (76), length: 6, Value: Echo"},
        {attr(64, from_hex("00 000003")), "\n\t  Tunnel-Type Attribute (64), length: 6, Value: Tag[Unused] L2TP"},
        {attr(65, from_hex("05 000001")), "\n\t  Tunnel-Medium-Type Attribute (65), length: 6, Value: Tag[5] IPv4"},
        {attr(65, from_hex("05 000010")), "\n\t  Tunnel-Medium-Type Attribute (65), length: 6, Value: Tag[5] #16"},
        {attr(23, u32(0xfffffffe)), "\n\t  Framed-IPX-Network Attribute (23), length: 6, Value: NAS Select"},
        {attr(23, u32(16)), "\n\t  Framed-IPX-Network Attribute (23), length: 6, Value: 16"},
        {attr(27, u32(59)), "\n\t  Session-Timeout Attribute (27), length: 6, Value: 59 secs"},
        {attr(28, u32(5)), "\n\t  Idle-Timeout Attribute (28), length: 6, Value: 05 secs"},
        {attr(41, u32(61)), "\n\t  Acct-Delay-Time Attribute (41), length: 6, Value: 01:01 min"},
        {attr(46, u32(3661)), "\n\t  Acct-Session-Time Attribute (46), length: 6, Value: 01:01:01 hours"},
        {attr(85, u32(360000)), "\n\t  Acct-Interim-Interval Attribute (85), length: 6, Value: 100:00:00 hours"},
        {attr(37, u32(0)), "\n\t  Framed-AppleTalk-Link Attribute (37), length: 6, Value: Unnumbered"},
        {attr(37, u32(9)), "\n\t  Framed-AppleTalk-Link Attribute (37), length: 6, Value: 9"},
        {attr(38, u32(0)), "\n\t  Framed-AppleTalk-Network Attribute (38), length: 6, Value: NAS assigned"},
        {attr(56, from_hex("31 000064")), "\n\t  Egress-VLANID Attribute (56), length: 6, Value: Tagged (0x31) 100"},
        {attr(83, from_hex("00 000002")), "\n\t  Tunnel-Preference Attribute (83), length: 6, Value: Tag[Unused] 2"},
        {attr(83, from_hex("03 000002")), "\n\t  Tunnel-Preference Attribute (83), length: 6, Value: Tag[3] 2"},
        {attr(12, from_hex("05dc")), "\n\t  Framed-MTU Attribute (12), length: 4, Value: ERROR: length 2 != 4"},
    });
}

// The special addresses depend on the attribute: ffffffff means "User Selected" for
// Framed-IP-Address but is an ordinary mask for Framed-IP-Netmask.
TEST(Radius, AddressAndTimeValues)
{
    check_attrs({
        {attr(4, from_hex("c0000201")), "\n\t  NAS-IP-Address Attribute (4), length: 6, Value: 192.0.2.1"},
        {attr(8, from_hex("ffffffff")), "\n\t  Framed-IP-Address Attribute (8), length: 6, Value: User Selected"},
        {attr(14, from_hex("fffffffe")), "\n\t  Login-IP-Host Attribute (14), length: 6, Value: NAS Select"},
        {attr(9, from_hex("ffffffff")), "\n\t  Framed-IP-Netmask Attribute (9), length: 6, Value: 255.255.255.255"},
        {attr(9, from_hex("ffffff")), "\n\t  Framed-IP-Netmask Attribute (9), length: 5, Value: ERROR: length 3 != 4"},
    });
    const char *tz = getenv("TZ");
    // Copied before the change, because setenv may invalidate the pointer that getenv returned.
    std::string saved = tz ? tz : "";
    // Event-Timestamp prints in local time, so the expected strings hold only with the zone fixed
    // to UTC.
    setenv("TZ", "UTC", 1);
    tzset();
    check_attrs({
        {attr(55, u32(1610612736)), "\n\t  Event-Timestamp Attribute (55), length: 6, Value: Thu Jan 14 08:25:36 2021"},
        {attr(55, u32(0)), "\n\t  Event-Timestamp Attribute (55), length: 6, Value: Thu Jan  1 00:00:00 1970"},
        {attr(55, from_hex("00")), "\n\t  Event-Timestamp Attribute (55), length: 3, Value: ERROR: length 1 != 4"},
    });
    // `tz` is used here just as a flag for whether the variable existed. One that was unset is
    // removed again, since `saved` alone can't tell unset from empty.
    if (tz)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    // Makes the C library reread TZ, so later tests in this process get the original zone back.
    tzset();
}

// A sub-attribute prints the size of its value, not its length byte: 01 05 616263 shows Length: 3.
// The two bogus cases show the raw byte instead, 1 and 9. The outer length is raw as well: 4 for
// the vendor id, 5 and 4 for the sub-attributes and 2 for the attribute's own header make 15.
TEST(Radius, VendorSpecific)
{
    check_attrs({
        {attr(26, from_hex("00000137 0105 616263 1a04 0000")),
         "\n\t  Vendor-Specific Attribute (26), length: 15, Value: Vendor: Microsoft (311)"
         "\n\t    Vendor Attribute: 1, Length: 3, Value: abc"
         "\n\t    Vendor Attribute: 26, Length: 2, Value: .."},
        {attr(26, from_hex("0000ffff 0102")),
         "\n\t  Vendor-Specific Attribute (26), length: 8, Value: Vendor: Unknown (65535)"
         "\n\t    Vendor Attribute: 1, Length: 0, Value: "},
        {attr(26, from_hex("00000009 0101")),
         "\n\t  Vendor-Specific Attribute (26), length: 8, Value: Vendor: Cisco (9)"
         "\n\t    Vendor Attribute: 1, Length: 1 (bogus, must be >= 2)"},
        {attr(26, from_hex("00000009 0109 61")),
         "\n\t  Vendor-Specific Attribute (26), length: 9, Value: Vendor: Cisco (9)"
         "\n\t    Vendor Attribute: 1, Length: 9 (bogus, goes past end of vendor-specific attribute)"},
        {attr(26, from_hex("000009")), "\n\t  Vendor-Specific Attribute (26), length: 5, Value:  [|radius]"},
    });
    // a bad sub-attribute ends only its vendor attribute
    EXPECT_EQ(show(message(1, 42, {attr(26, from_hex("00000009 0101")), attr(5, u32(1))}), "-v -n"),
              std::string("RADIUS, length: 34") + auth_line +
                  "\n\t  Vendor-Specific Attribute (26), length: 8, Value: Vendor: Cisco (9)"
                  "\n\t    Vendor Attribute: 1, Length: 1 (bogus, must be >= 2)"
                  "\n\t  NAS-Port Attribute (5), length: 6, Value: 1");
}

// ARAP-Password needs 16 bytes, 8 of challenge and 8 of response. ARAP-Features needs 14: one flag
// byte, one minimum length and three 4-byte times, which print as hex. The ten-byte challenge
// response shows its first 8 bytes and leaves out the trailing 2233.
TEST(Radius, ArapValues)
{
    check_attrs({
        {attr(70, from_hex("0001020304050607 08090a0b0c0d0e0f")),
         "\n\t  ARAP-Password Attribute (70), length: 18, Value: User_challenge (0001020304050607) "
         "User_resp(08090A0B0C0D0E0F)"},
        {attr(70, from_hex("00")), "\n\t  ARAP-Password Attribute (70), length: 3, Value: ERROR: length 1 != 16"},
        {attr(71, from_hex("01 06 5f000001 00000e10 5f0000aa")),
         "\n\t  ARAP-Features Attribute (71), length: 16, Value: User can change password, Min password length: 6, "
         "created at: 5F000001, expires in: 00000E10, Current Time: 5F0000AA"},
        {attr(71, from_hex("00 00 00000000 00000000 00000000")),
         "\n\t  ARAP-Features Attribute (71), length: 16, Value: User cannot change password, Min password length: 0, "
         "created at: 00000000, expires in: 00000000, Current Time: 00000000"},
        {attr(71, from_hex("00")), "\n\t  ARAP-Features Attribute (71), length: 3, Value: ERROR: length 1 != 14"},
        {attr(84, from_hex("aabbccddeeff0011 2233")),
         "\n\t  ARAP-Challenge-Response Attribute (84), length: 12, Value: AABBCCDDEEFF0011"},
        {attr(84, from_hex("aabb")), "\n\t  ARAP-Challenge-Response Attribute (84), length: 4, Value: ERROR: length 2 != 8"},
    });
}

// Types without a value printer, and numbers without a name, end after "Value: ". A length of 2 is
// valid and means an empty value, so it isn't reported as bogus.
TEST(Radius, UndecodedValuesAndDumps)
{
    check_attrs({
        {attr(2, from_hex("0102030405060708")), "\n\t  User-Password Attribute (2), length: 10, Value: "},
        {attr(3, from_hex("01")), "\n\t  CHAP-Password Attribute (3), length: 3, Value: "},
        {attr(92, from_hex("01")), "\n\t  Unassigned Attribute (92), length: 3, Value: "},
        {attr(94, from_hex("01")), "\n\t  Unknown Attribute (94), length: 3, Value: "},
        {attr(0, from_hex("01")), "\n\t  Unknown Attribute (0), length: 3, Value: "},
        {attr(1, {}), "\n\t  User-Name Attribute (1), length: 2, Value: "},
    });
    // At -vv the value is dumped even though nothing was decoded. The dump starts after the type
    // and length bytes.
    EXPECT_EQ(attr_text(attr(2, from_hex("0102030405060708")), "-vv -n"),
              "\n\t  User-Password Attribute (2), length: 10, Value: \n\t    0x0000:  0102 0304 0506 0708");
    EXPECT_EQ(attr_text(attr(1, text_bytes("bob")), "-vv -n"),
              "\n\t  User-Name Attribute (1), length: 5, Value: bob\n\t    0x0000:  626f 62");
    // a value printer's length error does not stop the dump or the next attribute
    EXPECT_EQ(show(message(1, 42, {attr(12, from_hex("05dc")), attr(5, u32(1))}), "-vv -n"),
              std::string("RADIUS, length: 30") + auth_line +
                  "\n\t  Framed-MTU Attribute (12), length: 4, Value: ERROR: length 2 != 4\n\t    0x0000:  05dc"
                  "\n\t  NAS-Port Attribute (5), length: 6, Value: 1\n\t    0x0000:  0000 0001");
}

TEST(Radius, BogusAttributeLengths)
{
    // The NAS-Port behind the bad attribute must not be printed: a length below 2 gives no usable
    // step to the next attribute, so the walk ends there.
    bytes one = message(1, 42, {from_hex("0101"), attr(5, u32(1))});
    EXPECT_EQ(attr_text(from_hex("0101")), "\n\t  User-Name Attribute (1), length: 1 (bogus, must be >= 2)");
    EXPECT_EQ(show(one, "-v -n"), std::string("RADIUS, length: 28") + auth_line +
                                      "\n\t  User-Name Attribute (1), length: 1 (bogus, must be >= 2)");
    EXPECT_EQ(attr_text(from_hex("6300")), "\n\t  Unknown Attribute (99), length: 0 (bogus, must be >= 2)");
    // The attribute claims 9 bytes, but just 6 are left in the message.
    EXPECT_EQ(attr_text(from_hex("0509 00000001")),
              "\n\t  NAS-Port Attribute (5), length: 9 (bogus, goes past end of packet)");
    // one byte left over after the last attribute
    EXPECT_EQ(show(message(1, 42, {attr(5, u32(1)), from_hex("05")}), "-v -n"),
              std::string("RADIUS, length: 27") + auth_line + "\n\t  NAS-Port Attribute (5), length: 6, Value: 1 [|radius]");
}

TEST(Radius, RunningOutOfCapturedData)
{
    // The attributes start at offsets 20, 27 and 33, and the message ends at 51. The captured
    // lengths in the rows are chosen around these offsets.
    bytes msg = message(1, 42, {attr(1, text_bytes("alice")), attr(5, u32(1)), attr(70, from_hex("0001020304050607 08090a0b0c0d0e0f"))});
    const std::string head = std::string("RADIUS, length: 51") + auth_line;
    const struct {
        unsigned captured;
        std::string text;
    } rows[] = {
        {20, head + " [|radius]"},
        {21, head + " [|radius]"},
        {22, head + "\n\t  User-Name Attribute (1), length: 7, Value:  [|radius]"},
        {26, head + "\n\t  User-Name Attribute (1), length: 7, Value:  [|radius]"},
        {27, head + "\n\t  User-Name Attribute (1), length: 7, Value: alice [|radius]"},
        {30, head + "\n\t  User-Name Attribute (1), length: 7, Value: alice\n\t  NAS-Port Attribute (5), length: 6, Value:  [|radius]"},
        {40, head + "\n\t  User-Name Attribute (1), length: 7, Value: alice\n\t  NAS-Port Attribute (5), length: 6, Value: 1"
                    "\n\t  ARAP-Password Attribute (70), length: 18, Value: User_challenge ( [|radius]"},
        {48, head + "\n\t  User-Name Attribute (1), length: 7, Value: alice\n\t  NAS-Port Attribute (5), length: 6, Value: 1"
                    "\n\t  ARAP-Password Attribute (70), length: 18, Value: User_challenge (0001020304050607) User_resp( [|radius]"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(show(msg, "-v -n", r.captured), r.text) << r.captured;
    // every captured length of a message using each value printer
    bytes every = message(4, 9, {attr(1, text_bytes("u")), attr(69, from_hex("01 0002 61")), attr(6, u32(2)),
                                 attr(64, from_hex("00 000003")), attr(27, u32(100)), attr(4, from_hex("0a000001")),
                                 attr(55, u32(1)), attr(26, from_hex("00000009 0103 61")),
                                 attr(71, from_hex("01 06 5f000001 00000e10 5f0000aa")), attr(84, from_hex("0011223344556677"))});
    // Checks first that the complete message prints no truncation mark. Otherwise a mark found in
    // the loop below would prove nothing about the cut.
    std::string whole = show(every, "-vv -n");
    EXPECT_EQ(whole.find("[|radius]"), std::string::npos) << whole;
    // Starts at 0, where the capture ends right after the UDP header, and stops one byte short of
    // the full message.
    for (unsigned n = 0; n < every.size(); ++n)
        EXPECT_NE(show(every, "-vv -n", n).find("[|radius]"), std::string::npos) << n;
}

} // namespace
