// BOOTP/DHCP printer: the four messages of a lease at each verbosity, the
// header fields, every option format and the options decoded by number,
// PAD and END at -vvv, the CMU vendor area, and truncation at each field.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The cookie 0x63825363 in network byte order. It has to open the vendor area for the rest to be
// read as tagged options.
const bytes magic = {99, 130, 83, 99};

// The defaults describe a request from an Ethernet client (op 1, htype 1, hlen 6), so a test sets
// only the fields it is about. With an empty vendor area the message is just the 236-byte fixed
// header.
struct bootp_fields {
    uint8_t op = 1, htype = 1, hlen = 6, hops = 0;
    uint32_t xid = 0;
    uint16_t secs = 0, flags = 0;
    uint32_t ciaddr = 0, yiaddr = 0, siaddr = 0, giaddr = 0;
    bytes chaddr = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    bytes sname, file; // copied into the fixed fields, zero-filled
    bytes vendor;      // the whole vendor area
};

// The terminating NUL is not copied. Any zero bytes after the text in a message come from the fill
// in bootp_message.
bytes text_bytes(const char *s) { return bytes(s, s + strlen(s)); }

// Writes the fields in wire order, integers in network byte order. The fixed part is 12 bytes up
// to the flags, 16 of IP addresses, 16 of hardware address, 64 of server name and 128 of file
// name, 236 in all. The vendor area therefore starts at offset 236, and the capture lengths in the
// truncation tests depend on that.
bytes bootp_message(const bootp_fields &f)
{
    bytes b;
    put8(b, f.op); put8(b, f.htype); put8(b, f.hlen); put8(b, f.hops);
    put32(b, f.xid);
    put16(b, f.secs); put16(b, f.flags);
    put32(b, f.ciaddr); put32(b, f.yiaddr); put32(b, f.siaddr); put32(b, f.giaddr);
    // The fields are copied because f is const. resize zero-fills a short value, but it also
    // silently drops whatever is longer than the field.
    bytes ch = f.chaddr;
    ch.resize(16);
    put_bytes(b, ch);
    bytes sname = f.sname, file = f.file;
    // A name of exactly 64 bytes gets no terminating zero, so the file name follows it directly.
    sname.resize(64);
    file.resize(128);
    put_bytes(b, sname);
    put_bytes(b, file);
    // Appended as given, with no padding or minimum size, so each test controls exactly where the
    // message ends.
    put_bytes(b, f.vendor);
    return b;
}

// Adds neither END nor padding. Callers put 255 in the list themselves when they want it, which
// lets tests cover options that just run out.
bytes dhcp_vendor(const bytes &options)
{
    bytes v = magic;
    put_bytes(v, options);
    return v;
}

// Ethernet, IPv4 without options, and UDP. Adding this turns a count of BOOTP bytes into a count
// of frame bytes.
constexpr unsigned headers = 14 + 20 + 8;

// The BOOTP text of a message from 10.0.0.1.68 to 10.0.0.2.67, with only
// `captured` bytes of it captured.
std::string bootp_text(const bytes &msg, const char *options, unsigned captured = ~0u)
{
    // The UDP lengths and the printed BOOTP length come from the whole message, so a shorter
    // capture still reports the full length, such as 266 with only 34 bytes captured.
    bytes frame = eth_ipv4(17, {10, 0, 0, 1}, {10, 0, 0, 2}, udp(68, 67, msg));
    // The default ~0u means no limit and has to be passed on unchanged: adding the 42 header bytes
    // to it would wrap to 41 and cut the frame inside the UDP header.
    std::string text = print_packet(DLT_EN10MB, frame, options, captured == ~0u ? ~0u : headers + captured);
    const std::string ports = "10.0.0.2.67: ";
    size_t at = text.find(ports);
    // Returns a description instead of failing here, so the caller's EXPECT_EQ shows the whole
    // unexpected output next to the expected text.
    if (at == std::string::npos)
        return "no UDP line: " + text;
    // Everything up to and including the port text goes, which leaves the addresses and link-layer
    // details out of the expected strings.
    text.erase(0, at + ports.size());
    const std::string sum = "[udp sum ok] ";
    // The checksum note is dropped when it leads the text, so expected strings do not depend on
    // whether it was printed. It also cannot be what makes a cut message differ from the whole one
    // in EveryCapturedLength.
    if (text.compare(0, sum.size(), sum) == 0)
        text.erase(0, sum.size());
    return text;
}

// The text after the magic cookie line of a message carrying `options`.
std::string options_text(const bytes &options, const char *flags = "-v -n", unsigned captured = ~0u)
{
    // Only the vendor area differs from the default message, so the header lines are the same for
    // every caller and can be thrown away. Note that captured counts from the start of the BOOTP
    // message: the options begin at 240, after 236 header bytes and the 4-byte cookie.
    bootp_fields f;
    f.vendor = dhcp_vendor(options);
    std::string text = bootp_text(bootp_message(f), flags, captured);
    const std::string cookie = "Magic Cookie 0x63825363";
    size_t at = text.find(cookie);
    if (at == std::string::npos)
        return "no cookie: " + text;
    // The result starts with the newline before the first option, which is why expected strings
    // begin with \n.
    return text.substr(at + cookie.size());
}

// ---------------------------------------------------------------------------
// A lease: DISCOVER, OFFER, REQUEST, ACK.

bootp_fields discover()
{
    bootp_fields f;
    f.xid = 0x3903f326;
    // The top bit of the flags word is the broadcast flag. -v prints its name and -vv adds the
    // word in hex.
    f.flags = 0x8000;
    // Each option is a code, a length and that many bytes of value; END (255) is a lone byte.
    // These add up to 3 + 6 + 9 + 7 + 1 = 26 bytes, so the message is 236 + 4 + 26 = 266 long.
    f.vendor = dhcp_vendor({53, 1, 1, 55, 4, 1, 3, 6, 15, 61, 7, 1, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55,
                            12, 5, 'h', 'o', 's', 't', '1', 255});
    return f;
}

bootp_fields offer()
{
    bootp_fields f;
    f.op = 2;
    f.xid = 0x3903f326;
    f.yiaddr = 0xc0a80064; // 192.168.0.100
    f.siaddr = 0xc0a80001;
    // Lease time 0x0e10 is 3600 seconds. The domain name ends in a 0x01 byte within its length of
    // 8, so the row expecting ^A checks that control characters are escaped.
    f.vendor = dhcp_vendor({53, 1, 2, 54, 4, 192, 168, 0, 1, 51, 4, 0, 0, 0x0e, 0x10, 1, 4, 255, 255, 255, 0,
                            3, 4, 192, 168, 0, 1, 6, 8, 192, 168, 0, 1, 8, 8, 8, 8, 15, 8, 'e', 'x', 'a', 'm',
                            'p', 'l', 'e', 0x01, 255});
    return f;
}

bootp_fields request()
{
    bootp_fields f;
    f.xid = 0x3903f326;
    f.secs = 3;
    // The request list has nine codes to go past two full output lines of four. The last, 119, is
    // expected as a bare number instead of a name.
    f.vendor = dhcp_vendor({53, 1, 3, 50, 4, 192, 168, 0, 100, 54, 4, 192, 168, 0, 1,
                            55, 9, 1, 3, 6, 15, 28, 51, 58, 59, 119, 255});
    return f;
}

bootp_fields ack()
{
    bootp_fields f;
    f.op = 2;
    f.xid = 0x3903f326;
    f.ciaddr = 0xc0a80064;
    f.yiaddr = 0xc0a80064;
    f.giaddr = 0x0a000001;
    // The time zone 0xffff8f80 is signed and prints as -28800. Option 121 holds two routes: width
    // 24 with three destination bytes and a gateway (8 bytes), then width 0 with a gateway alone
    // (5 bytes), 13 in all. The three zeros after END do not print at -v but still count in the
    // length of 280.
    f.vendor = dhcp_vendor({53, 1, 5, 58, 4, 0, 0, 0x07, 0x08, 59, 4, 0, 0, 0x0c, 0x4e, 2, 4, 0xff, 0xff, 0x8f, 0x80,
                            121, 13, 24, 192, 168, 1, 10, 0, 0, 1, 0, 10, 0, 0, 2, 255, 0, 0, 0});
    return f;
}

// Without -v only a summary line prints, and a reply's summary names no client. -v adds the
// nonzero header fields and the options, and -vv the raw flags word.
TEST(Bootp, LeaseMessagesAtEachVerbosity)
{
    struct row {
        bootp_fields f;
        const char *options;
        std::string expected;
    };
    const row rows[] = {
        {discover(), "-n", "BOOTP/DHCP, Request from 00:11:22:33:44:55, length 266"},
        {discover(), "-v -n",
         "BOOTP/DHCP, Request from 00:11:22:33:44:55, length 266, xid 0x3903f326, Flags [Broadcast]\n"
         "\t  Client-Ethernet-Address 00:11:22:33:44:55\n"
         "\t  Vendor-rfc1048 Extensions\n"
         "\t    Magic Cookie 0x63825363\n"
         "\t    DHCP-Message Option 53, length 1: Discover\n"
         "\t    Parameter-Request Option 55, length 4: \n"
         "\t      Subnet-Mask, Default-Gateway, Domain-Name-Server, Domain-Name\n"
         "\t    Client-ID Option 61, length 7: ether 00:11:22:33:44:55\n"
         "\t    Hostname Option 12, length 5: \"host1\""},
        {discover(), "-vv -n",
         "BOOTP/DHCP, Request from 00:11:22:33:44:55, length 266, xid 0x3903f326, Flags [Broadcast] (0x8000)\n"
         "\t  Client-Ethernet-Address 00:11:22:33:44:55\n"
         "\t  Vendor-rfc1048 Extensions\n"
         "\t    Magic Cookie 0x63825363\n"
         "\t    DHCP-Message Option 53, length 1: Discover\n"
         "\t    Parameter-Request Option 55, length 4: \n"
         "\t      Subnet-Mask, Default-Gateway, Domain-Name-Server, Domain-Name\n"
         "\t    Client-ID Option 61, length 7: ether 00:11:22:33:44:55\n"
         "\t    Hostname Option 12, length 5: \"host1\""},
        {offer(), "-n", "BOOTP/DHCP, Reply, length 288"},
        {offer(), "-v -n",
         "BOOTP/DHCP, Reply, length 288, xid 0x3903f326, Flags [none]\n"
         "\t  Your-IP 192.168.0.100\n"
         "\t  Server-IP 192.168.0.1\n"
         "\t  Client-Ethernet-Address 00:11:22:33:44:55\n"
         "\t  Vendor-rfc1048 Extensions\n"
         "\t    Magic Cookie 0x63825363\n"
         "\t    DHCP-Message Option 53, length 1: Offer\n"
         "\t    Server-ID Option 54, length 4: 192.168.0.1\n"
         "\t    Lease-Time Option 51, length 4: 3600\n"
         "\t    Subnet-Mask Option 1, length 4: 255.255.255.0\n"
         "\t    Default-Gateway Option 3, length 4: 192.168.0.1\n"
         "\t    Domain-Name-Server Option 6, length 8: 192.168.0.1,8.8.8.8\n"
         "\t    Domain-Name Option 15, length 8: \"example^A\""},
        {request(), "-vv -n",
         "BOOTP/DHCP, Request from 00:11:22:33:44:55, length 267, xid 0x3903f326, secs 3, Flags [none] (0x0000)\n"
         "\t  Client-Ethernet-Address 00:11:22:33:44:55\n"
         "\t  Vendor-rfc1048 Extensions\n"
         "\t    Magic Cookie 0x63825363\n"
         "\t    DHCP-Message Option 53, length 1: Request\n"
         "\t    Requested-IP Option 50, length 4: 192.168.0.100\n"
         "\t    Server-ID Option 54, length 4: 192.168.0.1\n"
         "\t    Parameter-Request Option 55, length 9: \n"
         "\t      Subnet-Mask, Default-Gateway, Domain-Name-Server, Domain-Name\n"
         "\t      BR, Lease-Time, RN, RB\n"
         "\t      Option 119"},
        {ack(), "-v -n",
         "BOOTP/DHCP, Reply, length 280, xid 0x3903f326, Flags [none]\n"
         "\t  Client-IP 192.168.0.100\n"
         "\t  Your-IP 192.168.0.100\n"
         "\t  Gateway-IP 10.0.0.1\n"
         "\t  Client-Ethernet-Address 00:11:22:33:44:55\n"
         "\t  Vendor-rfc1048 Extensions\n"
         "\t    Magic Cookie 0x63825363\n"
         "\t    DHCP-Message Option 53, length 1: ACK\n"
         "\t    RN Option 58, length 4: 1800\n"
         "\t    RB Option 59, length 4: 3150\n"
         "\t    Time-Zone Option 2, length 4: -28800\n"
         "\t    Classless-Static-Route Option 121, length 13: (192.168.1.0/24:10.0.0.1),(default:10.0.0.2)"},
    };
    // The options and the expected text go into the failure message because the rows have no
    // names.
    for (const row &r : rows)
        EXPECT_EQ(bootp_text(bootp_message(r.f), r.options), r.expected) << r.options << " " << r.expected;
}

// ---------------------------------------------------------------------------
// Header fields.

TEST(Bootp, HeaderFields)
{
    // A hardware type other than 1 prints htype and hlen, even an hlen of 6, and neither the
    // summary nor the -v lines show a client Ethernet address. An all-zero vendor area adds no
    // line.
    bootp_fields token_ring;
    token_ring.htype = 6;
    token_ring.hops = 2;
    token_ring.secs = 0x1234;
    token_ring.vendor = {0, 0, 0, 0};
    EXPECT_EQ(bootp_text(bootp_message(token_ring), "-n"), "BOOTP/DHCP, Request, length 240");
    EXPECT_EQ(bootp_text(bootp_message(token_ring), "-v -n"),
              "BOOTP/DHCP, Request, length 240, htype 6, hlen 6, hops 2, secs 4660, Flags [none]");

    // An hlen of 8 is enough to keep the address from printing as Ethernet, though htype is still
    // 1 and so is not printed. An op that is neither request nor reply prints as a number, and a
    // vendor area with an unrecognized cookie prints that cookie in hex.
    bootp_fields long_hw;
    long_hw.op = 7;
    long_hw.hlen = 8;
    long_hw.flags = 0x0001; // no known bit
    long_hw.sname = text_bytes("server\x01");
    long_hw.file = text_bytes("/boot/pxelinux.0");
    long_hw.vendor = {0xde, 0xad, 0xbe, 0xef};
    EXPECT_EQ(bootp_text(bootp_message(long_hw), "-vv -n"),
              "BOOTP/DHCP, unknown (0x07), length 240, hlen 8, Flags [none] (0x0001)\n"
              "\t  sname \"server^A\"\n"
              "\t  file \"/boot/pxelinux.0\"\n"
              "\t  Vendor-#0xdeadbeef");

    // A server name filling its whole field is not run on into the file name.
    bootp_fields full_sname;
    // Exactly as long as the field, so the byte after the last 'a' in the message is the 'f' of
    // the file name.
    full_sname.sname = bytes(64, 'a');
    full_sname.file = text_bytes("f");
    full_sname.vendor = {0, 0, 0, 0};
    EXPECT_EQ(bootp_text(bootp_message(full_sname), "-v -n"),
              "BOOTP/DHCP, Request from 00:11:22:33:44:55, length 240, Flags [none]\n"
              "\t  Client-Ethernet-Address 00:11:22:33:44:55\n"
              "\t  sname \"" + std::string(64, 'a') + "\"\n"
              "\t  file \"f\"");
}

// The CMU area is a fixed layout, not a list of options. Addresses that are zero are left out of
// the output, so NS2, the IEN servers and TS2 do not appear. The final check captures 22 vendor
// bytes: 20 for the cookie, flags, mask, gateway and first name server, then two of the second,
// which leaves the marker after NS1.
TEST(Bootp, CmuVendorArea)
{
    bootp_fields f;
    f.op = 2;
    bytes v = {'C', 'M', 'U', 0};
    put_bytes(v, {0x01, 0x00, 0x00, 0x00});  // flags: subnet mask valid
    put_bytes(v, {255, 255, 255, 0});         // subnet mask
    put_bytes(v, {10, 0, 0, 1});              // gateway
    put_bytes(v, {10, 0, 0, 53});             // name server 1
    put_bytes(v, {0, 0, 0, 0});               // name server 2
    put_bytes(v, bytes(8, 0));                // IEN servers
    put_bytes(v, {10, 0, 0, 123});            // time server 1
    put_bytes(v, {0, 0, 0, 0});
    f.vendor = v;
    const std::string head = "BOOTP/DHCP, Reply, length 276, Flags [none]\n\t  Client-Ethernet-Address 00:11:22:33:44:55";
    EXPECT_EQ(bootp_text(bootp_message(f), "-v -n"),
              head + " vend-cmu DG:10.0.0.1 SM:255.255.255.0 NS1:10.0.0.53 TS1:10.0.0.123");

    // Flags read with the first byte least significant; bit 0 clear marks
    // the mask as not valid.
    f.vendor[4] = 0x02;
    // The flag bytes are now 02 00 00 80, read as 0x80000002. The flags print here but not in the
    // first check, where only the mask bit was set.
    f.vendor[7] = 0x80;
    EXPECT_EQ(bootp_text(bootp_message(f), "-v -n"),
              head + " vend-cmu F:0x80000002 DG:10.0.0.1 SM*:255.255.255.0 NS1:10.0.0.53 TS1:10.0.0.123");

    // Cut inside the second name server.
    EXPECT_EQ(bootp_text(bootp_message(f), "-v -n", 236 + 22),
              head + " vend-cmu F:0x80000002 DG:10.0.0.1 SM*:255.255.255.0 NS1:10.0.0.53 [|bootp]");
}

// ---------------------------------------------------------------------------
// Option formats.

TEST(Bootp, OptionFormats)
{
    struct row {
        bytes options;
        const char *expected; // after the magic cookie line
    };
    // An option's value is split into units of its format, and what does not fill a unit is
    // reported: 6 bytes of addresses give one address and 2 trailing bytes. For unknown codes a
    // length of 8 reads as 32-bit values, 6 as 16-bit values and 3 as single bytes. Option 127
    // takes its number from its first two data bytes, 0x0102 = 258, and then prints all four as
    // 0x0102aabb = 16951995.
    const row rows[] = {
        // Addresses, with the bytes short of a whole value reported.
        {{6, 6, 1, 2, 3, 4, 5, 6}, "\n\t    Domain-Name-Server Option 6, length 6: 1.2.3.4\n\t  trailing data length 2"},
        {{24, 9, 0, 0, 0, 1, 0xff, 0xff, 0xff, 0xff, 7},
         "\n\t    MTU-Timeout Option 24, length 9: 1,4294967295\n\t  trailing data length 1"},
        {{2, 4, 0x80, 0, 0, 0}, "\n\t    Time-Zone Option 2, length 4: -2147483648"},
        {{25, 5, 0x05, 0xdc, 0x02, 0x40, 9}, "\n\t    MTU-Table Option 25, length 5: 1500,576\n\t  trailing data length 1"},
        {{33, 17, 10, 0, 0, 0, 10, 0, 0, 1, 10, 1, 0, 0, 10, 0, 0, 2, 3},
         "\n\t    Static-Route Option 33, length 17: (10.0.0.0:10.0.0.1),(10.1.0.0:10.0.0.2)\n\t  trailing data length 1"},
        {{19, 3, 0, 1, 2}, "\n\t    IPF Option 19, length 3: N,Y,2?"},
        {{23, 2, 64, 1}, "\n\t    TTL Option 23, length 2: 64.1"},
        {{60, 4, 'a', 0x80 | 'b', 0x7f, 0}, "\n\t    Vendor-Class Option 60, length 4: \"aM-b^?^@\""},
        {{12, 0}, "\n\t    Hostname Option 12, length 0\"\""},
        // Message type: named at length 1 only.
        {{53, 1, 9}, "\n\t    DHCP-Message Option 53, length 1: Unknown (9)"},
        {{53, 2, 1, 2}, "\n\t    DHCP-Message Option 53, length 2: 1.2"},
        // Unknown numbers: the format follows the length.
        {{200, 6, 0, 1, 0, 2, 0, 3}, "\n\t    T200 Option 200, length 6: 1,2,3"},
        {{200, 8, 0, 0, 0, 1, 0xff, 0xff, 0xff, 0xff}, "\n\t    T200 Option 200, length 8: 1,4294967295"},
        {{200, 3, 1, 2, 3}, "\n\t    T200 Option 200, length 3: 1.2.3"},
        // Extended option: its number stays part of the data.
        {{127, 4, 0x01, 0x02, 0xaa, 0xbb}, "\n\t    xT258 Option 258, length 4: 16951995"},
        // Extended request list; an odd byte is trailing data of the option.
        {{126, 5, 0, 1, 0, 2, 3, 12, 1, 'h'},
         "\n\t    T126 Option 126, length 5: xT1+xT2\n\t  trailing data length 1"
         "\n\t    Hostname Option 12, length 1: \"h\""},
    };
    // The row's expected text identifies it on failure; the flags are the helper's default, -v -n.
    for (const row &r : rows)
        EXPECT_EQ(options_text(r.options), r.expected) << r.expected;
}

// Covers options with a layout of their own. The malformed rows matter as much as the good ones:
// an error inside one option must not disturb the next, which the Hostname option after the
// overlong suboption 6 of option 82 checks.
TEST(Bootp, OptionsDecodedByNumber)
{
    struct row {
        bytes options;
        const char *expected;
    };
    // Option 81 flags 0x0d are 1 + 4 + 8 and print as SEN. In routes the width decides how many
    // destination bytes follow, rounded up to whole bytes: 24 takes three, 12 takes two (172.16),
    // 0 takes none. A width of 24 thus needs 3 + 4 = 7 more bytes, and the row with 6 left reports
    // an error. The shortest route is 5 bytes, a zero width and a gateway.
    const row rows[] = {
        {{46, 1, 8}, "\n\t    Netbios-Node Option 46, length 1: h-node"},
        {{46, 2, 3, 0}, "\n\t    Netbios-Node Option 46, length 2: #3\n\t  trailing data length 1"},
        {{46, 0}, "\n\t    Netbios-Node Option 46, length 0ERROR: length < 1 bytes"},
        {{52, 1, 3}, "\n\t    OO Option 52, length 1: file+sname"},
        {{61, 4, 0, 'a', 'b', 'c'}, "\n\t    Client-ID Option 61, length 4: \"abc\""},
        {{61, 3, 99, 0x0a, 0x0b}, "\n\t    Client-ID Option 61, length 3: hardware-type 99, 0a:0b"},
        {{61, 1, 6}, "\n\t    Client-ID Option 61, length 1: ieee802 "},
        {{61, 0}, "\n\t    Client-ID Option 61, length 0ERROR: length < 1 bytes"},
        {{77, 7, 2, 'a', 'b', 3, 'c', 'd', 'e'},
         "\n\t    User-Class Option 77, length 7: \n\t      instance#1: \"ab\", length 2"
         "\n\t      instance#2: \"cde\", length 3"},
        {{77, 4, 1, 'a', 0, 'x'},
         "\n\t    User-Class Option 77, length 4: \n\t      instance#1: \"a\", length 1"
         "\n\t      instance#2: ERROR: suboption length must be non-zero"},
        {{77, 3, 5, 'a', 'b'}, "\n\t    User-Class Option 77, length 3: \n\t      instance#1: ERROR: malformed option"},
        {{77, 1, 1}, "\n\t    User-Class Option 77, length 1: ERROR: length < 2 bytes"},
        {{81, 7, 0x0d, 0, 0, 'h', 'o', 's', 't'}, "\n\t    FQDN Option 81, length 7: [SEN] \"host\""},
        {{81, 4, 0, 255, 0, 'x'}, "\n\t    FQDN Option 81, length 4: 255/0 \"x\""},
        {{81, 2, 1, 0}, "\n\t    FQDN Option 81, length 2: ERROR: length < 3 bytes"},
        {{82, 17, 1, 4, 'e', 't', 'h', 0, 2, 2, 'r', 'i', 9, 4, 0xde, 0xad, 0xbe, 0xef, 6},
         "\n\t    Agent-Information Option 82, length 17: "
         "\n\t      Circuit-ID SubOption 1, length 4: eth^@"
         "\n\t      Remote-ID SubOption 2, length 2: ri"
         "\n\t      Unknown SubOption 9, length 4: "
         "\n\t\t0x0000:  dead beef"
         "\n\t  trailing data length 1"},
        {{82, 4, 6, 9, 's', 'u', 12, 1, 'h'},
         "\n\t    Agent-Information Option 82, length 4: "
         "\n\t      Subscriber-ID SubOption 6, length 9: length goes past end of option"
         "\n\t    Hostname Option 12, length 1: \"h\""},
        {{121, 5, 0, 10, 0, 0, 1}, "\n\t    Classless-Static-Route Option 121, length 5: (default:10.0.0.1)"},
        {{249, 6, 8, 10, 10, 0, 0, 1}, "\n\t    Classless-Static-Route-Microsoft Option 249, length 6: (10.0.0.0/8:10.0.0.1)"},
        {{121, 9, 32, 1, 2, 3, 4, 10, 0, 0, 1},
         "\n\t    Classless-Static-Route Option 121, length 9: (1.2.3.4/32:10.0.0.1)"},
        {{121, 10, 12, 172, 16, 10, 0, 0, 1, 33, 1, 2},
         "\n\t    Classless-Static-Route Option 121, length 10: (172.16.0.0/12:10.0.0.1),[ERROR: Mask width (33) > 32]"},
        {{121, 7, 24, 192, 168, 1, 10, 0, 0}, "\n\t    Classless-Static-Route Option 121, length 7: "
                                              "[ERROR: Remaining length (6) < 7 bytes]"},
        {{121, 4, 0, 10, 0, 0}, "\n\t    Classless-Static-Route Option 121, length 4: ERROR: length < 5 bytes"},
    };
    for (const row &r : rows)
        EXPECT_EQ(options_text(r.options), r.expected) << r.expected;
}

TEST(Bootp, ParameterRequestListLines)
{
    // Names are separated by commas and a new line starts after every fourth, so nine codes fill
    // two lines and leave one. Code 250 has no name and prints as a number.
    EXPECT_EQ(options_text({55, 9, 1, 3, 6, 15, 28, 51, 58, 59, 250}),
              "\n\t    Parameter-Request Option 55, length 9: "
              "\n\t      Subnet-Mask, Default-Gateway, Domain-Name-Server, Domain-Name"
              "\n\t      BR, Lease-Time, RN, RB"
              "\n\t      Option 250");
}

TEST(Bootp, PadAndEnd)
{
    // Three PADs, a message type, END, one PAD and a host name. The bytes after END are there to
    // show whether decoding goes on past it, and the single PAD that a run of one prints no count.
    const bytes options = {0, 0, 0, 53, 1, 7, 255, 0, 12, 1, 'z'};
    // Below -vvv PAD is skipped and END ends the options.
    EXPECT_EQ(options_text(options, "-vv -n"), "\n\t    DHCP-Message Option 53, length 1: Release");
    // At -vvv both print, PAD runs are counted, and END does not stop.
    EXPECT_EQ(options_text(options, "-vvv -n"),
              "\n\t    PAD Option 0, length 0, occurs 3"
              "\n\t    DHCP-Message Option 53, length 1: Release"
              "\n\t    END Option 255, length 0"
              "\n\t    PAD Option 0, length 0"
              "\n\t    Hostname Option 12, length 1: \"z\"");
}

// ---------------------------------------------------------------------------
// Truncation.

TEST(Bootp, TruncatedHeader)
{
    // The cuts below rest on these offsets: secs at 8, flags at 10, hardware address at 28, server
    // name at 44, file name at 108 and vendor area at 236.
    bootp_fields f = discover();
    f.sname = text_bytes("bootserver");
    const bytes msg = bootp_message(f);
    struct row {
        unsigned captured;
        const char *options;
        const char *expected;
    };
    // A request names its client first, so nothing after "Request" prints until the address at 28
    // to 33 is captured: 30 bytes is too few and 34 is enough. That is also why the cuts at 9 and
    // 11 look alike. At 48 four bytes of the name are present and print as "boot". At 238 the
    // empty file name prints nothing and the cookie is cut in half.
    const row rows[] = {
        {0, "-v -n", " [|bootp]"},
        {1, "-n", "BOOTP/DHCP, Request [|bootp]"},
        {30, "-n", "BOOTP/DHCP, Request [|bootp]"},
        {34, "-n", "BOOTP/DHCP, Request from 00:11:22:33:44:55, length 266"},
        {9, "-v -n", "BOOTP/DHCP, Request [|bootp]"},
        {11, "-vv -n", "BOOTP/DHCP, Request [|bootp]"},
        {40, "-v -n",
         "BOOTP/DHCP, Request from 00:11:22:33:44:55, length 266, xid 0x3903f326, Flags [Broadcast]"
         "\n\t  Client-Ethernet-Address 00:11:22:33:44:55 [|bootp]"},
        {48, "-v -n",
         "BOOTP/DHCP, Request from 00:11:22:33:44:55, length 266, xid 0x3903f326, Flags [Broadcast]"
         "\n\t  Client-Ethernet-Address 00:11:22:33:44:55"
         "\n\t  sname \"boot\"[|bootp]"},
        {238, "-v -n",
         "BOOTP/DHCP, Request from 00:11:22:33:44:55, length 266, xid 0x3903f326, Flags [Broadcast]"
         "\n\t  Client-Ethernet-Address 00:11:22:33:44:55"
         "\n\t  sname \"bootserver\" [|bootp]"},
    };
    for (const row &r : rows)
        EXPECT_EQ(bootp_text(msg, r.options, r.captured), r.expected) << r.captured;

    // Cut between the secs and the flags word: the header up to secs prints.
    bootp_fields g;
    // A reply is used because its summary does not need the hardware address, so printing can
    // reach the later header fields with only 10 bytes captured.
    g.op = 2;
    g.xid = 1;
    EXPECT_EQ(bootp_text(bootp_message(g), "-v -n", 10), "BOOTP/DHCP, Reply, length 236, xid 0x1 [|bootp]");
}

TEST(Bootp, TruncatedOptions)
{
    struct row {
        bytes options;
        unsigned captured; // option bytes captured
        const char *expected;
    };
    // The second row has a code with no length byte after it. In the third, five of the eight
    // address bytes are captured, yet no address prints, only the marker with the option's length.
    // The fourth stops inside the two-byte extended number, so not even the option's name can
    // print.
    const row rows[] = {
        // Options that simply end print no marker.
        {{53, 1, 1}, 3, "\n\t    DHCP-Message Option 53, length 1: Discover"},
        {{53, 1, 1, 12}, 4, "\n\t    DHCP-Message Option 53, length 1: Discover|[rfc1048]"},
        {{6, 8, 1, 2, 3, 4, 5, 6, 7, 8}, 7, "\n\t    Domain-Name-Server Option 6, length 8: [|rfc1048 8]"},
        {{127, 4, 0x01, 0x02, 0xaa, 0xbb}, 3, "|[rfc1048]"},
        {{0, 0, 0}, 3, "\n\t    PAD Option 0, length 0, occurs 3"},
    };
    // The 240 skips the fixed header and the cookie, so each row counts option bytes only.
    for (const row &r : rows)
        EXPECT_EQ(options_text(r.options, "-vvv -n", 240 + r.captured), r.expected) << r.expected;
}

// Every cut of a message carrying each kind of option ends in a marker or at
// an option boundary, never in a read past the captured bytes (which the
// checked build turns into an abort).
TEST(Bootp, EveryCapturedLength)
{
    // Starting from ack() gives nonzero client, your and gateway addresses. With both names set as
    // well, cuts also fall inside header fields that would otherwise not print.
    bootp_fields f = ack();
    f.sname = text_bytes("srv");
    f.file = text_bytes("boot");
    // Replaces the vendor area of ack() with one short sample of each kind of decoding. A new
    // option format should get an entry here, before the closing 255, so that it is cut at every
    // byte too.
    f.vendor = dhcp_vendor({0, 0, 53, 1, 5, 1, 4, 255, 255, 255, 0, 2, 4, 0, 0, 0, 1, 26, 2, 5, 220,
                            33, 8, 10, 0, 0, 0, 10, 0, 0, 1, 19, 1, 1, 15, 3, 'a', 'b', 'c',
                            46, 1, 8, 61, 3, 1, 0xaa, 0xbb, 77, 3, 2, 'u', 'c', 81, 4, 1, 0, 0, 'n',
                            82, 8, 1, 2, 'c', 'i', 9, 2, 0xab, 0xcd, 121, 5, 0, 10, 0, 0, 1,
                            55, 3, 1, 3, 6, 126, 2, 0, 1, 127, 3, 0, 5, 7, 200, 2, 1, 2, 255});
    const bytes msg = bootp_message(f);
    const std::string whole = bootp_text(msg, "-vvv -n");
    // Seeing END shows that the whole list was decoded. If decoding stopped early, the cuts beyond
    // that point would test nothing.
    ASSERT_NE(whole.find("END Option 255"), std::string::npos) << whole;
    // The full size is left out because that text would equal the whole one. The longest cut loses
    // only the final 255, and its text still differs because -vvv prints a line for END.
    for (unsigned captured = 0; captured < msg.size(); ++captured) {
        std::string cut = bootp_text(msg, "-vvv -n", captured);
        EXPECT_NE(cut, whole) << captured;
        EXPECT_FALSE(cut.empty()) << captured;
    }
}

} // namespace
