// Linux cooked captures, BSD null and OpenBSD loopback, raw IP, IP over
// IEEE 1394 and the Symantec firewall header, through the real print path.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Feeds hand-built frames of several small link types to print_packet and compares the complete
// text. Small builders make a link header, cat joins it to a shared payload, and constants hold
// the text expected for that payload, so a row spells out little more than the link header's part.
// The tables go through run, which names the failing row. The last test works differently: it
// derives the header length each printer reports from where the -x dump begins, using hex_from as
// an independent dump.
struct row {
    const char *name;
    bytes data;
    const char *options;
    std::string expected;
    // The default exceeds the size of each frame here, so a row that leaves it out prints the
    // whole frame.
    unsigned caplen = ~0u;
};

void run(int dlt, const std::vector<row> &rows)
{
    for (const row &r : rows) {
        // The trace puts the row's name into a failure message; the loop then goes on, so one run
        // shows all failing rows.
        SCOPED_TRACE(r.name);
        EXPECT_EQ(print_packet(dlt, r.data, r.options, r.caplen), r.expected);
    }
}

// The first argument is taken by value, so shared constants are not changed by appending.
bytes cat(bytes a, const bytes &b)
{
    put_bytes(a, b);
    return a;
}

// An IPv4 datagram of unknown protocol 253 with 4 payload bytes: its text
// is short and fixed.
bytes ip253()
{
    // 20 + 4 bytes. The printed lengths in the tables add the link header to these 24: 40 for
    // cooked, 28 for null, 42 for IEEE 1394.
    return cat(ipv4(253, {10, 0, 0, 1}, {10, 0, 0, 2}, 4), {1, 2, 3, 4});
}
// The IPv4 text has two spaces after the colon, the IPv6 text below just one.
const std::string ip253_text = "10.0.0.1 > 10.0.0.2:  ip-proto-253 4";

bytes ip6_253()
{
    bytes a = from_hex("20010db8000000000000000000000001");
    bytes b = from_hex("20010db8000000000000000000000002");
    // 40 + 4 bytes, so a null header in front gives length 48.
    return cat(ipv6(253, a, b, 4), {1, 2, 3, 4});
}
const std::string ip6_253_text = "2001:db8::1 > 2001:db8::2: ip-proto-253 4";

bytes arp_request()
{
    // Hardware type 1, protocol 0x0800, address lengths 6 and 4, and operation 1 for a request; 28
    // bytes in all.
    return from_hex("0001 0800 06 04 0001 006677 8899aa 0a000001 000000 000000 0a000002");
}
const std::string arp_text = "Request who-has 10.0.0.2 tell 10.0.0.1, length 28";

// The spaces pad the hex column to its full width, so the character column lines up whatever the
// number of bytes.
const std::string dump4 = "\n\t0x0000:  dead beef                                ....";
const bytes deadbeef = from_hex("deadbeef");

// Linux cooked header: packet type, address length, address, protocol.
bytes sll(unsigned packet_type, unsigned addr_len, unsigned protocol)
{
    bytes b;
    put16(b, packet_type);
    put16(b, 1); // ARPHRD_ETHER
    put16(b, addr_len);
    // The address field is 8 bytes wide whatever addr_len says, which keeps the header at 16. The
    // bytes are present even when addr_len is 0, so a case without a printed address tests the
    // length field alone.
    put_bytes(b, {0x00, 0x66, 0x77, 0x88, 0x99, 0xaa, 0, 0});
    put16(b, protocol);
    return b;
}

bytes null_header(uint32_t family_as_stored)
{
    bytes b(4);
    // Copying the raw bytes keeps this host's order. A caller gets the opposite order by passing a
    // swapped value, such as 0x02000000 for family 2.
    __builtin_memcpy(b.data(), &family_as_stored, 4);
    return b;
}

bytes fw_header(unsigned type)
{
    // Two 8-byte addresses, then the type, make an 18-byte header.
    bytes b = from_hex("0011223344556677 8899aabbccddeeff");
    put16(b, type);
    return b;
}

bytes symantec(unsigned type)
{
    bytes b(44, 0);
    // The type sits at offset 6 of the 44 bytes; the others stay zero.
    set16(b, 6, type);
    return b;
}

} // namespace

TEST(LinuxCooked, HeaderLine)
{
    const std::string mac = "00:66:77:88:99:aa";
    // Packet types 0 to 4 print as In, B, M, P and Out, and others as "?". An address appears when
    // its length is exactly 6. Lengths count the 16-byte header: 16 + 28 is 44 for ARP. A payload
    // that no printer takes brings out the header line even without -e, followed by a dump unless
    // -q is given. Protocol 1 goes to the IPX printer, which finds 4 bytes too few.
    run(DLT_LINUX_SLL, {
        {"IPv4 without -e: the IP text only", cat(sll(4, 6, 0x0800), ip253()), "-n", "IP " + ip253_text},
        {"outgoing IPv4 with -e", cat(sll(4, 6, 0x0800), ip253()), "-n -e",
         "Out " + mac + " ethertype IPv4 (0x0800), length 40: " + ip253_text},
        {"incoming, address length 0: no address", cat(sll(0, 0, 0x0800), ip253()), "-n -e",
         " In ethertype IPv4 (0x0800), length 40: " + ip253_text},
        {"address length 8: no address", cat(sll(1, 8, 0x0806), arp_request()), "-n -e",
         "  B ethertype ARP (0x0806), length 44: " + arp_text},
        {"multicast, -q: no protocol or length", cat(sll(2, 6, 0x0800), ip253()), "-n -e -q",
         "  M " + mac + " " + ip253_text},
        {"other host", cat(sll(3, 6, 0x0800), ip253()), "-n -e",
         "  P " + mac + " ethertype IPv4 (0x0800), length 40: " + ip253_text},
        {"unknown packet type", cat(sll(9, 6, 0x0800), ip253()), "-n -e",
         "  ? " + mac + " ethertype IPv4 (0x0800), length 40: " + ip253_text},
        {"unknown ethertype: header line without -e and dump", cat(sll(0, 6, 0x1234), deadbeef), "-n",
         " In " + mac + " ethertype Unknown (0x1234), length 20: " + dump4},
        {"unknown ethertype, -q: no dump", cat(sll(0, 6, 0x1234), deadbeef), "-n -q", " In " + mac + " "},
        {"protocol 2: neither 802.3 nor 802.2", cat(sll(4, 6, 2), deadbeef), "-n",
         "Out " + mac + " ethertype Unknown (0x0002), length 20: " + dump4},
        {"protocol 1: Novell 802.3 to IPX", cat(sll(4, 6, 1), deadbeef), "-n -e",
         "Out " + mac + " 802.3, length 20: [|ipx 4]"},
    });
}

TEST(LinuxCooked, LlcAndVlan)
{
    const std::string mac = "00:66:77:88:99:aa";
    // A UI frame between unknown SAPs: the LLC printer's own text.
    bytes llc = cat(sll(0, 6, 4), from_hex("5a5a 03 deadbeef"));
    const std::string llc_text = "Unknown DSAP 0x5a Unnumbered, ui, Flags [Command], length 7";
    // With -e the SAPs and control field come first, and the same unnumbered text ends the line.
    const std::string llc_e = "LLC, dsap Unknown (0x5a) Individual, ssap Unknown (0x5a) Command, ctrl 0x03: "
                              "Unnumbered, ui, Flags [Command], length 7";
    // Tag 0x2064 holds priority 1 in its top three bits and VLAN 100 (0x064) in its low twelve.
    // The printed length is 16 + 4 + 24 = 44.
    bytes tagged = cat(sll(0, 6, 0x8100), cat(from_hex("2064 0800"), ip253()));
    // A length after the tag means 802.2.
    bytes tagged_llc = cat(sll(0, 6, 0x8100), cat(from_hex("0064 0007 5a5a 03"), deadbeef));
    // A tag makes the inner type appear even without -e, and -q hides it again. The inner value 7
    // is too small for an ethertype, so the data goes to the LLC printer although the name prints
    // as Unknown. Three bytes of the four-byte tag give the truncation mark after the header line,
    // with length 16 + 3 = 19.
    run(DLT_LINUX_SLL, {
        {"VLAN tag: inner type named without -e", tagged, "-n", "ethertype IPv4, IP " + ip253_text},
        {"VLAN tag, -e", tagged, "-n -e",
         " In " + mac + " ethertype 802.1Q (0x8100), length 44: vlan 100, p 1, ethertype IPv4, " + ip253_text},
        {"VLAN tag, -q: nothing of the tag", tagged, "-n -q", "IP " + ip253_text},
        {"802.2", llc, "-n", llc_text},
        {"802.2, -e", llc, "-n -e", " In " + mac + " 802.2, length 23: " + llc_e},
        {"VLAN tag then a length: 802.2", tagged_llc, "-n", "ethertype Unknown, " + llc_text},
        {"VLAN tag then a length, -e", tagged_llc, "-n -e",
         " In " + mac + " ethertype 802.1Q (0x8100), length 27: vlan 100, p 0, ethertype Unknown, " + llc_e},
        {"VLAN tag cut short", cat(sll(0, 6, 0x8100), from_hex("2064 08")), "-n -e",
         " In " + mac + " ethertype 802.1Q (0x8100), length 19: [|vlan]"},
    });
}

TEST(LinuxCooked, Truncated)
{
    bytes frame = cat(sll(4, 6, 0x0800), ip253());
    // At 15 bytes the cooked header itself is incomplete; at 16 it decodes, and the mark comes
    // from the IP printer, which has nothing to read.
    run(DLT_LINUX_SLL, {
        {"15 bytes", frame, "-n -e", "[|sll]", 15},
        {"nothing", frame, "-n", "[|sll]", 0},
        {"header only", frame, "-n", "[|ip]", 16},
    });
}

TEST(NullLink, Families)
{
    // The family is recognised in either byte order, so 0x1e000000 prints as 30. Families 24, 28
    // and 30 all lead to IPv6. As with cooked frames, an undecoded payload prints the header line
    // without -e, but with -q the wording changes to "Unknown AF 99" as well as the dump going
    // away.
    run(DLT_NULL, {
        {"IPv4 in this host's order", cat(null_header(2), ip253()), "-n", "IP " + ip253_text},
        {"IPv4 in the other order", cat(null_header(0x02000000), ip253()), "-n", "IP " + ip253_text},
        {"IPv4, -e", cat(null_header(2), ip253()), "-n -e", "AF IPv4 (2), length 28: " + ip253_text},
        {"IPv4, -e -q", cat(null_header(2), ip253()), "-n -e -q", "IPv4, length 28: " + ip253_text},
        {"IPv6 family 24", cat(null_header(24), ip6_253()), "-n", "IP6 " + ip6_253_text},
        {"IPv6 family 28", cat(null_header(28), ip6_253()), "-n", "IP6 " + ip6_253_text},
        {"IPv6 family 30, swapped", cat(null_header(0x1e000000), ip6_253()), "-n -e",
         "AF IPv6 (30), length 48: " + ip6_253_text},
        {"unknown family: text and dump without -e", cat(null_header(99), deadbeef), "-n",
         "AF Unknown (99), length 8: " + dump4},
        {"unknown family, -q", cat(null_header(99), deadbeef), "-n -q", "Unknown AF 99, length 8: "},
        {"known family without a printer", cat(null_header(6), deadbeef), "-n",
         "AF NS (6), length 8: " + dump4},
        {"truncated", null_header(2), "-n", "[|null]", 3},
    });
    // The other loopback type must give the same line for a family in this host's order.
    EXPECT_EQ(print_packet(DLT_LOOP, cat(null_header(2), ip253()), "-n -e"),
              "AF IPv4 (2), length 28: " + ip253_text);
}

TEST(RawIp, AllTypes)
{
    // The version nibble picks the printer, not the link type: an IPv6 datagram under DLT_IPV4
    // still prints as IP6, and a first byte of 0x50 is reported as version 5.
    for (int dlt : {DLT_RAW, DLT_IPV4, DLT_IPV6}) {
        SCOPED_TRACE(dlt);
        EXPECT_EQ(print_packet(dlt, ip253(), "-n"), "IP " + ip253_text);
        EXPECT_EQ(print_packet(dlt, ip253(), "-n -e"), "ip: " + ip253_text);
        EXPECT_EQ(print_packet(dlt, ip6_253(), "-n"), "IP6 " + ip6_253_text);
        EXPECT_EQ(print_packet(dlt, from_hex("50000000 00000000"), "-n"), "unknown ip 5");
        EXPECT_EQ(print_packet(dlt, ip253(), "-n", 0), "[|ip]");
    }
}

TEST(Ieee1394, HeaderLine)
{
    // Bytes 0-7 first, then bytes 8-15.
    const std::string addrs = "00:11:22:33:44:55:66:77 > 88:99:aa:bb:cc:dd:ee:ff";
    // Here 0x0005 stays an ethertype and is not read as an 802.3 length, unlike the small value
    // after a VLAN tag above. Lengths include the 18-byte header, so four data bytes give 22.
    run(DLT_APPLE_IP_OVER_IEEE1394, {
        {"IPv4", cat(fw_header(0x0800), ip253()), "-n", "IP " + ip253_text},
        {"IPv4, -e", cat(fw_header(0x0800), ip253()), "-n -e",
         addrs + ", ethertype IPv4 (0x0800), length 42: " + ip253_text},
        {"IPv4, -e -q", cat(fw_header(0x0800), ip253()), "-n -e -q", addrs + ", IPv4, length 42: " + ip253_text},
        {"unknown type without -e", cat(fw_header(0x1234), deadbeef), "-n",
         addrs + ", ethertype Unknown (0x1234), length 22: " + dump4},
        {"unknown type, -q", cat(fw_header(0x1234), deadbeef), "-n -q",
         addrs + ", Unknown Ethertype (0x1234), length 22: "},
        {"small value taken as ethertype", cat(fw_header(0x0005), deadbeef), "-n",
         addrs + ", ethertype Unknown (0x0005), length 22: " + dump4},
        {"truncated", fw_header(0x0800), "-n -e", "[|ap1394]", 17},
    });
}

TEST(Symantec, Header)
{
    // Type 64 lies in the range of 802.3 lengths and gets its own wording, the same with and
    // without -e, while 0x1234 is named Unknown. With the 44-byte header, ARP comes to 44 + 28 =
    // 72 and the four-byte dump cases to 48.
    run(DLT_SYMANTEC_FIREWALL, {
        {"ARP", cat(symantec(0x0806), arp_request()), "-n", "ARP, " + arp_text},
        {"ARP, -e", cat(symantec(0x0806), arp_request()), "-n -e",
         "ethertype ARP (0x0806), length 72: " + arp_text},
        {"ARP, -e -q", cat(symantec(0x0806), arp_request()), "-n -e -q", "ARP, length 72: " + arp_text},
        {"unknown type", cat(symantec(0x1234), deadbeef), "-n",
         "ethertype Unknown (0x1234), length 48: " + dump4},
        {"unknown type, -q", cat(symantec(0x1234), deadbeef), "-n -q", "Unknown Ethertype (0x1234), length 48: "},
        {"length field", cat(symantec(64), deadbeef), "-n", "invalid ethertype 64, length 48: " + dump4},
        {"length field, -e", cat(symantec(64), deadbeef), "-n -e", "invalid ethertype 64, length 48: " + dump4},
        {"truncated", symantec(0x0800), "-n", "[|symantec]", 43},
    });
}

namespace {

// The -x dump of data from offset on: 16 bytes a line, in groups of two.
std::string hex_from(const bytes &data, size_t offset)
{
    std::string out;
    char buf[32];
    // An offset at or past the end yields an empty string, which the test below uses for captures
    // with nothing after the header.
    for (size_t i = offset; i < data.size(); ++i) {
        // Line labels count from the offset, not from the start of the data, so the first one is
        // 0x0000.
        size_t at = i - offset;
        if (at % 16 == 0) {
            snprintf(buf, sizeof buf, "\n\t0x%04zx: ", at);
            out += buf;
        }
        // Each pair opens with a space, and the label already ends in one, so deadbeef gives
        // "0x0000:  dead beef".
        if (at % 2 == 0)
            out += ' ';
        snprintf(buf, sizeof buf, "%02x", data[i]);
        out += buf;
    }
    return out;
}

} // namespace

TEST(SmallLinks, HeaderLengthBoundsTheDump)
{
    // -x dumps what follows the link header the printer reports; -xx the
    // whole capture.  A header as long as the capture dumps nothing.
    struct length_row {
        const char *name;
        int dlt;
        bytes data;
        // The link header length expected from the printer. In the rows cut inside the header it
        // may exceed the capture (4 against 3 bytes for null) and is clamped below.
        size_t header;
        unsigned caplen = ~0u;
    };
    const std::vector<length_row> rows = {
        {"cooked", DLT_LINUX_SLL, cat(sll(0, 6, 0x0800), ip253()), 16},
        {"cooked, VLAN tag not counted", DLT_LINUX_SLL, cat(sll(0, 6, 0x8100), cat(from_hex("0064 0800"), ip253())),
         16},
        {"cooked, undecoded", DLT_LINUX_SLL, cat(sll(0, 6, 0x1234), deadbeef), 16},
        {"cooked, VLAN tag cut short", DLT_LINUX_SLL, cat(sll(0, 6, 0x8100), from_hex("0064")), 16},
        {"cooked, 15 bytes", DLT_LINUX_SLL, cat(sll(0, 6, 0x0800), ip253()), 15, 15},
        {"null", DLT_NULL, cat(null_header(2), ip253()), 4},
        {"null, header only", DLT_NULL, null_header(2), 4},
        {"null, 3 bytes", DLT_NULL, null_header(2), 4, 3},
        {"loop", DLT_LOOP, cat(null_header(0x1e000000), ip6_253()), 4},
        {"raw", DLT_RAW, ip253(), 0},
        {"raw IPv6", DLT_IPV6, ip6_253(), 0},
        {"IEEE 1394", DLT_APPLE_IP_OVER_IEEE1394, cat(fw_header(0x0800), ip253()), 18},
        {"IEEE 1394, undecoded", DLT_APPLE_IP_OVER_IEEE1394, cat(fw_header(0x1234), deadbeef), 18},
        {"IEEE 1394, 17 bytes", DLT_APPLE_IP_OVER_IEEE1394, fw_header(0x0800), 18, 17},
        {"Symantec", DLT_SYMANTEC_FIREWALL, cat(symantec(0x0800), ip253()), 44},
        {"Symantec, length field", DLT_SYMANTEC_FIREWALL, cat(symantec(64), deadbeef), 44},
        {"Symantec, 43 bytes", DLT_SYMANTEC_FIREWALL, symantec(0x0800), 43, 43},
    };
    for (const length_row &r : rows) {
        SCOPED_TRACE(r.name);
        // The bytes the printer really sees; an unlimited caplen falls back to the frame size.
        bytes captured(r.data.begin(), r.data.begin() + long(std::min<size_t>(r.caplen, r.data.size())));
        // -q suppresses the printers' own dump of undecoded payloads, so the one in the text comes
        // from -x.
        std::string text = print_packet(r.dlt, r.data, "-n -q -x", r.caplen);
        std::string dump = hex_from(captured, std::min(r.header, captured.size()));
        // The subtraction below is unsigned and would wrap for a shorter text, so this check has
        // to stop the test.
        ASSERT_GE(text.size(), dump.size());
        EXPECT_EQ(text.substr(text.size() - dump.size()), dump);
        // An empty dump matches any ending, so the label's position is checked too: absent for an
        // empty dump, otherwise just after the newline and tab that open it.
        EXPECT_EQ(text.find("0x0000:"), dump.empty() ? std::string::npos : text.size() - dump.size() + 2);
        std::string whole = print_packet(r.dlt, r.data, "-n -q -xx", r.caplen);
        // With -xx the dump starts at the link header, so the same capture is compared from offset
        // 0.
        EXPECT_EQ(whole.substr(whole.find("\n\t0x0000:")), hex_from(captured, 0));
    }
}
