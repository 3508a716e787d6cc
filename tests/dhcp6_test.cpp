// DHCPv6 printer: message types at each verbosity, every option format,
// nested options and relayed messages, wrong option lengths, and running
// out of data in the header, in an option, in a nested option and in a
// domain name.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Bytes in front of the DHCPv6 message: Ethernet, IPv4 and UDP. show() adds them so that its
// callers can count captured bytes from the start of the message.
constexpr unsigned headers = 14 + 20 + 8;
const unsigned all = ~0u;

// The terminating zero is left out.
bytes text_bytes(const char *s) { return bytes(s, s + strlen(s)); }

bytes v6(const char *text)
{
    // inet_pton writes 16 bytes, so the vector has its full size beforehand. A text that does not
    // parse fails the running test and does not stop it.
    bytes b(16);
    EXPECT_EQ(inet_pton(AF_INET6, text, b.data()), 1) << text;
    return b;
}

// The length field counts the value alone, without the four bytes of code and length, so an option
// takes value.size() + 4 bytes. NTP suboptions have the same layout and are built with this too.
bytes opt(unsigned code, const bytes &value)
{
    bytes b;
    put16(b, code);
    put16(b, unsigned(value.size()));
    put_bytes(b, value);
    return b;
}

bytes cat(std::initializer_list<bytes> parts)
{
    bytes b;
    for (const bytes &p : parts)
        put_bytes(b, p);
    return b;
}

// A one-byte type and a 24-bit transaction ID make a 4-byte header; the bits of xid above 24 have
// no place in it.
bytes message(unsigned type, uint32_t xid, const bytes &options = {})
{
    bytes b;
    put8(b, type);
    put8(b, xid >> 16); put8(b, xid >> 8); put8(b, xid);
    put_bytes(b, options);
    return b;
}

// Type, a hop count of 1 and two 16-byte addresses make a 34-byte header with no transaction ID.
bytes relay(unsigned type, const char *link, const char *peer, const bytes &options)
{
    bytes b;
    put8(b, type);
    put8(b, 1);
    put_bytes(b, v6(link));
    put_bytes(b, v6(peer));
    put_bytes(b, options);
    return b;
}

// DNS wire form of a dotted name.
bytes dns_name(const char *dotted)
{
    // Each label becomes its length and its characters, and a zero byte ends the name: "x.y" gives
    // 01 78 01 79 00.
    bytes b;
    const char *p = dotted;
    while (*p) {
        const char *dot = strchr(p, '.');
        size_t n = dot ? size_t(dot - p) : strlen(p);
        put8(b, unsigned(n));
        b.insert(b.end(), p, p + n);
        // The dot is stepped over only where there was one. After the last label p must stop on
        // the terminating zero, or the loop would read past the string.
        p += n + (dot ? 1 : 0);
    }
    put8(b, 0);
    return b;
}

// The text from "dhcp6" on, of msg in a datagram from port 546 to 547 with
// `captured` bytes of the message captured.
std::string show(const bytes &msg, const char *options, unsigned captured = all)
{
    // The value all has to be passed on unchanged: adding headers to ~0u would wrap to 41 and cut
    // the frame inside the UDP header.
    bytes f = eth_ipv4(17, {10, 0, 0, 1}, {10, 0, 0, 2}, udp(546, 547, msg));
    std::string text = print_packet(DLT_EN10MB, f, options, captured == all ? all : headers + captured);
    // The address and port text in front is dropped. If no "dhcp6" was printed, the whole output
    // comes back with a note, so the failure shows it.
    size_t at = text.find("dhcp6");
    return at == std::string::npos ? "<no dhcp6> " + text : text.substr(at);
}

// 18 bytes with the option header. The DUID is type 1 with hardware type 1, time 0x3e8 = 1000 and
// a 6-byte address; the cut positions further down are counted from this size.
const bytes client_id = opt(1, from_hex("0001 0001 0000 03e8 001122334455"));

TEST(Dhcp6, MessageTypeOnlyWithoutVerbose)
{
    const struct {
        unsigned type;
        const char *text;
    } rows[] = {
        {1, "dhcp6 solicit"},      {2, "dhcp6 advertise"},    {3, "dhcp6 request"},
        {4, "dhcp6 confirm"},      {5, "dhcp6 renew"},        {6, "dhcp6 rebind"},
        {7, "dhcp6 reply"},        {8, "dhcp6 release"},      {9, "dhcp6 decline"},
        {10, "dhcp6 reconfigure"}, {11, "dhcp6 inf-req"},     {12, "dhcp6 relay-fwd"},
        {13, "dhcp6 relay-reply"}, {14, "dhcp6 leasequery"},  {15, "dhcp6 leasequery-reply"},
        {0, "dhcp6 msgtype-0"},    {200, "dhcp6 msgtype-200"},
    };
    // Rows 12 and 13 also get the plain 4-byte header and client ID, 22 bytes and so short of a
    // relay header. That is enough here because without -v nothing after the type is printed.
    for (const auto &r : rows)
        EXPECT_EQ(show(message(r.type, 0xabcdef, client_id), "-n"), r.text) << r.type;
}

TEST(Dhcp6, SolicitAtVerbose)
{
    // The address option holds 16 + 8 = 24 bytes and takes 28 with its header. The IA_NA around it
    // has 12 bytes of its own, which gives the 40 asserted below.
    bytes ia_addr = opt(5, cat({v6("2001:db8::10"), from_hex("00000064 000000c8")}));
    bytes ia_na = opt(3, cat({from_hex("00000001 00000e10 00001518"), ia_addr}));
    ASSERT_EQ(ia_na.size(), 44u); // option length 40
    // The transaction ID 0x0a0b0c prints as a0b0c, in hex without leading zeros. In the option
    // request, 0x17 and 0x18 are known codes and print as names, while 0x63 has none and prints as
    // opt_99.
    bytes msg = message(1, 0x0a0b0c, cat({client_id, opt(8, from_hex("0064")), opt(6, from_hex("0017 0018 0063")), ia_na}));
    const char *expected = "dhcp6 solicit (xid=a0b0c (client-ID hwaddr/time type 1 time 1000 001122334455) "
                           "(elapsed-time 100) (option-request DNS-server DNS-search-list opt_99) "
                           "(IA_NA IAID:1 T1:3600 T2:5400 (IA_ADDR 2001:db8::10 pltime:100 vltime:200)))";
    EXPECT_EQ(show(msg, "-v -n"), expected);
    EXPECT_EQ(show(msg, "-vv -n"), expected);
}

// One option in an otherwise empty reply; the text between "(xid=1 " and
// the message's closing ")".
struct option_row {
    bytes option;
    const char *text;
};

void check_options(const std::vector<option_row> &rows)
{
    // The text is compared whole, so an extra truncation marker or a missing bracket fails the row
    // as much as a wrong value does.
    for (const option_row &r : rows) {
        std::string text = show(message(7, 1, r.option), "-v -n");
        EXPECT_EQ(text, std::string("dhcp6 reply (xid=1 ") + r.text + ")") << text;
    }
}

TEST(Dhcp6, DuidForms)
{
    // A type 1 DUID needs 8 bytes before its address: exactly 8 prints an empty address after the
    // blank, and 6 prints "?". Type 2 shows the 8 bytes after the type and leaves the trailing
    // ffff out.
    check_options({
        {opt(2, from_hex("0001 0006 00000001 0a0b0c0d0e0f1011")), "(server-ID hwaddr/time type 6 time 1 0a0b0c0d0e0f1011)"},
        {opt(2, from_hex("0001 0001 00000001")), "(server-ID hwaddr/time type 1 time 1 )"},
        {opt(2, from_hex("0002 0000 0009 0102 0304 ffff")), "(server-ID vid 0000000901020304)"},
        {opt(2, from_hex("0003 0001 001122334455")), "(server-ID hwaddr type 1 001122334455)"},
        {opt(1, from_hex("0004 0123")), "(client-ID type 4)"},
        // too short for the DUID or for its type
        {opt(1, from_hex("00")), "(client-ID ?)"},
        {opt(1, from_hex("0001 0001 0000")), "(client-ID ?)"},
        {opt(1, from_hex("0002 0000 0009")), "(client-ID ?)"},
        {opt(1, from_hex("0003 00")), "(client-ID ?)"},
    });
}

TEST(Dhcp6, FixedLengthOptions)
{
    // A value of the wrong size prints "?" after the option's name and the message still closes
    // normally, since the length itself stays inside the message. Option 6 holds 2-byte codes, so
    // 3 bytes are refused as a whole and not printed in part.
    check_options({
        {opt(7, from_hex("ff")), "(preference 255)"},
        {opt(7, from_hex("ff00")), "(preference ?)"},
        {opt(8, from_hex("ffff")), "(elapsed-time 65535)"},
        {opt(8, from_hex("000100")), "(elapsed-time ?)"},
        {opt(32, from_hex("00000e10")), "(lifetime 3600)"},
        {opt(46, from_hex("000e10")), "(Clt-time ?)"},
        {opt(46, from_hex("0000003c")), "(Clt-time 60)"},
        {opt(14, {}), "(rapid-commit)"},
        {opt(20, {}), "(reconfigure-accept)"},
        {opt(16, from_hex("00000009 0004 74657374")), "(vendor-class)"},
        {opt(99, from_hex("0102")), "(opt_99)"},
        {opt(6, from_hex("000100")), "(option-request ?)"},
        {opt(43, from_hex("0001 0002")), "(Echo-request-option client-ID server-ID)"},
    });
}

TEST(Dhcp6, StatusAndReconfigure)
{
    check_options({
        {opt(13, from_hex("0000")), "(status-code success)"},
        {opt(13, from_hex("0002 4e6f6e65")), "(status-code no addresses)"},
        {opt(13, from_hex("000a")), "(status-code not allowed)"},
        {opt(13, from_hex("0014")), "(status-code code20)"},
        {opt(13, from_hex("012c")), "(status-code INVALID code)"},
        {opt(13, from_hex("00")), "(status-code ?)"},
        {opt(19, from_hex("05")), "(reconfigure-message for renew)"},
        {opt(19, from_hex("0b")), "(reconfigure-message for inf-req)"},
        {opt(19, from_hex("07")), "(reconfigure-message for ??\?(07))"},
        {opt(19, {}), "(reconfigure-message ?)"},
    });
}

TEST(Dhcp6, AddressLists)
{
    // The value is a run of 16-byte addresses. None at all prints just the name, while 4 bytes are
    // not a whole address and print "?".
    check_options({
        {opt(23, cat({v6("2001:db8::1"), v6("2001:db8::2")})), "(DNS-server 2001:db8::1 2001:db8::2)"},
        {opt(22, v6("2001:db8::3")), "(SIP-servers-address 2001:db8::3)"},
        {opt(27, v6("::1")), "(NIS-server ::1)"},
        {opt(28, v6("::2")), "(NIS+-server ::2)"},
        {opt(31, v6("::3")), "(SNTP-servers ::3)"},
        {opt(34, v6("::4")), "(BCMCS-server ::4)"},
        {opt(40, v6("::5")), "(PANA-agent ::5)"},
        {opt(48, v6("::6")), "(LQ-client-link ::6)"},
        {opt(23, {}), "(DNS-server)"},
        {opt(23, from_hex("20010db8")), "(DNS-server ?)"},
    });
}

TEST(Dhcp6, IdentifiersShowTenBytesAtMost)
{
    // The dots follow even when nothing was left out: 4 bytes print as 65746830... and an empty
    // identifier as the dots alone. In Remote-ID and LQ-relay-data the limit of ten applies to
    // what follows the 4-byte number or the 16-byte address, and without that leading part the
    // option prints "?".
    check_options({
        {opt(18, text_bytes("eth0")), "(interface-ID 65746830...)"},
        {opt(18, from_hex("000102030405060708090a0b")), "(interface-ID 00010203040506070809...)"},
        {opt(38, {}), "(Subscriber-ID ...)"},
        {opt(37, from_hex("00000009 aabbccddeeff00112233445566")), "(Remote-ID 9 aabbccddeeff00112233...)"},
        {opt(37, from_hex("000009")), "(Remote-ID ?)"},
        {opt(47, cat({v6("2001:db8::9"), from_hex("0102")})), "(LQ-relay-data 2001:db8::9 0102...)"},
        {opt(47, from_hex("01")), "(LQ-relay-data ?)"},
    });
}

TEST(Dhcp6, ContainersHoldOptions)
{
    bytes status = opt(13, from_hex("0006"));
    // A prefix option has 25 bytes of its own: two 4-byte lifetimes, the prefix length 0x30 = 48,
    // and the address. What comes after them is read as further options, here the status code.
    bytes prefix = opt(26, cat({from_hex("00000064 000000c8 30"), v6("2001:db8:1::"), status}));
    // One byte of query type and a 16-byte address come before the nested options, so the row with
    // only an address is one byte short and prints "?".
    bytes lq = cat({from_hex("01"), v6("2001:db8::5"), opt(6, from_hex("0017"))});
    check_options({
        {opt(25, cat({from_hex("00000002 00000000 00000000"), prefix})),
         "(IA_PD IAID:2 T1:0 T2:0 (IA_PD-prefix 2001:db8:1::/48 pltime:100 vltime:200 (status-code no prefixes)))"},
        {opt(25, from_hex("00000002 00000000 000000")), "(IA_PD ?)"},
        {opt(26, from_hex("00000064 000000c8 30")), "(IA_PD-prefix ?)"},
        {opt(4, cat({from_hex("00000007"), opt(5, cat({v6("fe80::7"), from_hex("00000000 ffffffff")}))})),
         "(IA_TA IAID:7 (IA_ADDR fe80::7 pltime:0 vltime:4294967295))"},
        {opt(4, from_hex("000007")), "(IA_TA ?)"},
        {opt(3, from_hex("00000001 00000002 00000003")), "(IA_NA IAID:1 T1:2 T2:3)"},
        {opt(5, v6("2001:db8::1")), "(IA_ADDR ?)"},
        {opt(44, lq), "(Lease-query by-address 2001:db8::5 (option-request DNS-server))"},
        {opt(44, cat({from_hex("02"), v6("::")})), "(Lease-query by-clientID ::)"},
        {opt(44, cat({from_hex("09"), v6("::")})), "(Lease-query type_9 ::)"},
        {opt(44, v6("::")), "(Lease-query ?)"},
        {opt(45, cat({client_id, opt(46, from_hex("00000010"))})),
         "(LQ-client-data (client-ID hwaddr/time type 1 time 1000 001122334455) (Clt-time 16))"},
        {opt(45, {}), "(LQ-client-data)"},
    });
}

TEST(Dhcp6, Authentication)
{
    // Protocol, algorithm, RDM and an 8-byte replay value make 11 bytes, the least this option
    // accepts; the last row has 10 and prints "?".
    const bytes head_delayed = from_hex("02 01 00 0001020304050607");
    bytes key_and_hmac = from_hex("0000abcd 00112233 44556677 8899aabb ccddeeff");
    check_options({
        {opt(11, cat({head_delayed, from_hex("7265616c6d"), key_and_hmac})),
         "(authentication proto: delayed, alg: HMAC-MD5, RDM: mono, RD: 0001 0203 0405 0607, realm: 7265616c6d, "
         "key ID: 0000abcd, HMAC-MD5: 00112233 44556677 8899aabb ccddeeff)"},
        {opt(11, cat({head_delayed, key_and_hmac})),
         "(authentication proto: delayed, alg: HMAC-MD5, RDM: mono, RD: 0001 0203 0405 0607, "
         "key ID: 0000abcd, HMAC-MD5: 00112233 44556677 8899aabb ccddeeff)"},
        {opt(11, head_delayed), "(authentication proto: delayed, alg: HMAC-MD5, RDM: mono, RD: 0001 0203 0405 0607)"},
        {opt(11, cat({head_delayed, from_hex("01")})),
         "(authentication proto: delayed, alg: HMAC-MD5, RDM: mono, RD: 0001 0203 0405 0607 ?\?)"},
        {opt(11, from_hex("03 01 00 0000000000000001 01 00112233445566778899aabbccddeeff")),
         "(authentication proto: reconfigure, alg: HMAC-MD5, RDM: mono, RD: 0000 0000 0000 0001 reconfig-key "
         "value: 00112233 44556677 8899aabb ccddeeff)"},
        {opt(11, from_hex("03 01 00 0000000000000001 02 00112233445566778899aabbccddeeff")),
         "(authentication proto: reconfigure, alg: HMAC-MD5, RDM: mono, RD: 0000 0000 0000 0001 type: HMAC-MD5 "
         "value: 00112233 44556677 8899aabb ccddeeff)"},
        {opt(11, from_hex("03 01 00 0000000000000001 07 00112233445566778899aabbccddeeff")),
         "(authentication proto: reconfigure, alg: HMAC-MD5, RDM: mono, RD: 0000 0000 0000 0001 type: ?\? "
         "value: 00112233 44556677 8899aabb ccddeeff)"},
        {opt(11, from_hex("03 01 00 0000000000000001 01")),
         "(authentication proto: reconfigure, alg: HMAC-MD5, RDM: mono, RD: 0000 0000 0000 0001 ?\?)"},
        {opt(11, from_hex("04 05 01 0000000000000000")),
         "(authentication proto: 4, alg: 5, RDM: 1, RD: 0000 0000 0000 0000 ?\?)"},
        {opt(11, from_hex("04 05 01 0000000000000000 ff")),
         "(authentication proto: 4, alg: 5, RDM: 1, RD: 0000 0000 0000 0000 ?\?)"},
        {opt(11, from_hex("02 01 00 00000000000000")), "(authentication ?)"},
    });
}

TEST(Dhcp6, DomainNames)
{
    // A suboption with a wrong size or an unknown code prints "?" and the walk goes on, because
    // its length still says where the next one starts. The second has 2 bytes where an address
    // needs 16.
    bytes ntp = cat({opt(1, v6("2001:db8::123")), opt(2, from_hex("ff05")), opt(3, dns_name("ntp.example")),
                     opt(0, {}), opt(9, from_hex("00"))});
    // Names in the lists end in a dot, but the AFTR name does not. In "05 616263" the label claims
    // 5 bytes and the option has 3, so the name fails inside its own option.
    check_options({
        {opt(24, cat({dns_name("example.com"), dns_name("lab.example.org")})),
         "(DNS-search-list example.com. lab.example.org.)"},
        {opt(21, dns_name("sip.example")), "(SIP-servers-domain sip.example.)"},
        {opt(24, {}), "(DNS-search-list)"},
        {opt(56, ntp), "(NTP-server subopt:1 2001:db8::123 subopt:2 ? subopt:3 ntp.example. subopt:0 ? subopt:9 ?)"},
        {opt(56, from_hex("000100")), "(NTP-server ?)"},
        {opt(64, dns_name("aftr.example.net")), "(AFTR-Name aftr.example.net)"},
        {opt(64, from_hex("05 616263")), "(AFTR-Name  ?)"},
        {opt(64, from_hex("0000")), "(AFTR-Name ?)"},
    });
}

TEST(Dhcp6, RelayedMessages)
{
    bytes inner = message(1, 0x42, opt(8, from_hex("0000")));
    // The whole inner message is the value of option 9 and is printed by the same rules as an
    // outer one, with its own transaction ID and brackets.
    bytes msg = relay(12, "2001:db8::1", "fe80::2", cat({opt(18, text_bytes("p1")), opt(9, inner)}));
    EXPECT_EQ(show(msg, "-n"), "dhcp6 relay-fwd");
    EXPECT_EQ(show(msg, "-v -n"), "dhcp6 relay-fwd (linkaddr=2001:db8::1 peeraddr=fe80::2 (interface-ID 7031...) "
                                  "(relay-message (dhcp6 solicit (xid=42 (elapsed-time 0))))");
    bytes reply = relay(13, "::", "fe80::2", opt(9, message(7, 0x42)));
    EXPECT_EQ(show(reply, "-v -n"), "dhcp6 relay-reply (linkaddr=:: peeraddr=fe80::2 (relay-message (dhcp6 reply (xid=42)))");
    // the relay header is 34 bytes; the relayed message's own 4
    EXPECT_EQ(show(msg, "-v -n", 33), "dhcp6 relay-fwd ([|dhcp6]");
    // The relayed message is only 2 bytes long on the wire, short of its 4-byte header. The marker
    // appears inside the relay-message brackets and the outer ones still close.
    EXPECT_EQ(show(relay(12, "::", "::", opt(9, from_hex("0100"))), "-v -n"),
              "dhcp6 relay-fwd (linkaddr=:: peeraddr=:: (relay-message (dhcp6[|dhcp6]))");
}

TEST(Dhcp6, RunningOutOfData)
{
    // 4 bytes of header, 18 of client ID and 6 of elapsed time. A capture that ends between
    // options, at 4 or 22 bytes, prints no marker; one that ends inside an option's header or
    // value, at 6, 21 or 23, prints [|dhcp6ext].
    bytes msg = message(1, 1, cat({client_id, opt(8, from_hex("0000"))}));
    // header not captured
    EXPECT_EQ(show(msg, "-n", 3), "dhcp6[|dhcp6]");
    EXPECT_EQ(show(msg, "-v -n", 3), "dhcp6[|dhcp6]");
    EXPECT_EQ(show(msg, "-v -n", 4), "dhcp6 solicit (xid=1)");
    // an option header or value cut by the capture
    EXPECT_EQ(show(msg, "-v -n", 6), "dhcp6 solicit (xid=1[|dhcp6ext])");
    EXPECT_EQ(show(msg, "-v -n", 21), "dhcp6 solicit (xid=1[|dhcp6ext])");
    EXPECT_EQ(show(msg, "-v -n", 22), "dhcp6 solicit (xid=1 (client-ID hwaddr/time type 1 time 1000 001122334455))");
    EXPECT_EQ(show(msg, "-v -n", 23),
              "dhcp6 solicit (xid=1 (client-ID hwaddr/time type 1 time 1000 001122334455)[|dhcp6ext])");

    // an option length past the end of the message
    EXPECT_EQ(show(message(1, 1, from_hex("0008 0004 0000")), "-v -n"), "dhcp6 solicit (xid=1[|dhcp6ext])");
    // past the end of its container: the container closes and the next option follows
    bytes ia = opt(3, cat({from_hex("00000001 00000000 00000000"), from_hex("0005 0020"), v6("::1")}));
    // The inner option claims 0x20 = 32 bytes where 16 are left in the IA_NA. The IA_NA's own
    // length is right, so the outer walk knows where to resume and still reaches rapid-commit.
    EXPECT_EQ(show(message(7, 1, cat({ia, opt(14, {})})), "-v -n"),
              "dhcp6 reply (xid=1 (IA_NA IAID:1 T1:0 T2:0[|dhcp6ext]) (rapid-commit))");
    // a domain name that cannot be printed ends the options at that level;
    // a name is read only inside its option, never from the next one
    EXPECT_EQ(show(message(7, 1, cat({opt(24, from_hex("03 6162")), opt(14, {})})), "-v -n"),
              "dhcp6 reply (xid=1 (DNS-search-list ab[|dhcp6ext])");
    // The suboption claims 16 bytes and has 2. Unlike the IA_NA above, this ends the outer options
    // too: rapid-commit is not printed and the NTP bracket stays open.
    bytes bad_ntp = opt(56, from_hex("0001 0010 0000"));
    EXPECT_EQ(show(message(7, 1, cat({bad_ntp, opt(14, {})})), "-v -n"), "dhcp6 reply (xid=1 (NTP-server[|dhcp6ext])");
    // the UDP length shorter than the captured message bounds the options
    bytes f = eth_ipv4(17, {10, 0, 0, 1}, {10, 0, 0, 2}, udp(546, 547, msg));
    // Offset 38 is the UDP length field, set to its own 8 header bytes and 10 of the message. That
    // leaves 6 of the client ID's 18 bytes, so the option does not fit although all of it was
    // captured.
    set16(f, 14 + 20 + 4, 8 + 10);
    std::string text = print_packet(DLT_EN10MB, f, "-v -n");
    EXPECT_NE(text.find("dhcp6 solicit (xid=1[|dhcp6ext])"), std::string::npos) << text;
}

TEST(Dhcp6, EveryCapturedLengthStaysInBounds)
{
    // Relay message, IA_PD with a prefix inside, NTP suboption and three domain names are nested
    // in one message, so the cuts below fall at several depths and in several formats.
    bytes msg = relay(12, "2001:db8::1", "fe80::2",
                      opt(9, message(1, 7, cat({client_id, opt(24, dns_name("a.example")),
                                                opt(11, from_hex("03 01 00 0000000000000001 01 00112233445566778899aabbccddeeff")),
                                                opt(25, cat({from_hex("00000002 00000000 00000000"),
                                                             opt(26, cat({from_hex("00000064 000000c8 30"), v6("2001:db8::")}))})),
                                                opt(56, opt(3, dns_name("ntp.example"))), opt(64, dns_name("x.y"))}))));
    std::string whole = show(msg, "-vv -n");
    // The uncut message must print without a marker, or the comparisons below would be made
    // against text that is itself cut short.
    EXPECT_EQ(whole.find("[|"), std::string::npos) << whole;
    // Stops one short of the full size. The comparison asks only for a difference, since a cut
    // between options may leave no marker and shows just by the text that is missing.
    for (unsigned n = 0; n < msg.size(); ++n)
        EXPECT_NE(show(msg, "-vv -n", n), whole) << n;
}

} // namespace
