// The link-printer table (which data-link types print, which share a
// printer, the "not supported" stop) and the link printers of the less
// common types: ARCNET, ENC, LocalTalk, IP over Fibre Channel, classical IP
// over ATM, the Juniper PIC types, USB, PPI, IEEE 802.15.4, Bluetooth HCI,
// ipnet, NFLOG and PKTAP.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Every data-link type that prints, in the table's order.
constexpr int printed_types[] = {
    0,   1,   6,   7,   8,   9,   10,  11,  12,  15,  16,  19,  50,  51,  99,  104, 105, 107, 108, 109, 113, 114, 119, 122, 123, 127,
    129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 163, 164, 167, 168, 178, 179, 180, 181, 182, 189, 192, 195, 201, 220, 226,
    228, 229, 230, 239, 240, 241, 258,
};

// Pins the table to printed_types, so adding, removing or moving a row needs the same change in
// that list. It also checks that a lookup by number finds the printer stored in the row.
TEST(LinkTable, RowsInOrder)
{
    size_t count;
    const link_printer *rows = link_printer_rows(&count);
    // This has to be an ASSERT: the loop indexes printed_types up to count, and a longer table
    // would read past the array.
    ASSERT_EQ(count, std::size(printed_types));
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(printed_types[i]);
        EXPECT_EQ(rows[i].type, printed_types[i]);
        EXPECT_NE(rows[i].printer, nullptr);
        EXPECT_EQ(lookup_link_printer(printed_types[i]), rows[i].printer);
    }
}

// Different link types that must resolve to the very same function. Type 149 has no row in the
// list above, yet a lookup must give it the printer of 258.
TEST(LinkTable, SharedPrinters)
{
    EXPECT_EQ(lookup_link_printer(108), lookup_link_printer(0));
    EXPECT_EQ(lookup_link_printer(228), lookup_link_printer(12));
    EXPECT_EQ(lookup_link_printer(229), lookup_link_printer(12));
    EXPECT_EQ(lookup_link_printer(230), lookup_link_printer(195));
    EXPECT_EQ(lookup_link_printer(149), lookup_link_printer(258));
    // Guards the comparison above, which two null results would also satisfy.
    EXPECT_NE(lookup_link_printer(149), nullptr);
    EXPECT_EQ(lookup_link_printer(-1), nullptr);
    EXPECT_EQ(lookup_link_printer(147), nullptr);
}

// select_link_printer reports its choice through the binding. Each pass starts with a fresh
// binding whose printer is null, so a result left over from the type before cannot make the check
// pass.
TEST(LinkTable, SelectAcceptsEveryRow)
{
    dissect_context ctx;
    init_dissect_context(&ctx);
    for (int type : printed_types) {
        print_binding binding{&ctx, nullptr};
        select_link_printer(&binding, type);
        EXPECT_EQ(binding.printer, lookup_link_printer(type)) << type;
    }
    print_binding binding{&ctx, nullptr};
    select_link_printer(&binding, 149);
    EXPECT_EQ(binding.printer, lookup_link_printer(258));
}

// An unsupported type ends the process, so EXPECT_EXIT runs each call in a child process and
// checks exit status 1 and the text on stderr. The pattern is anchored at both ends, so extra
// output fails the test too.
TEST(LinkTableDeathTest, NotSupported)
{
    dissect_context ctx;
    init_dissect_context(&ctx);
    print_binding binding{&ctx, nullptr};
    EXPECT_EXIT(select_link_printer(&binding, 147), testing::ExitedWithCode(1),
                "^pacsift: packet printing is not supported for link type 147: use -w\n$");
    EXPECT_EXIT(select_link_printer(&binding, 4000), testing::ExitedWithCode(1),
                "^pacsift: packet printing is not supported for link type 4000: use -w\n$");
}

// ---------------------------------------------------------------------------
// Printer rows.

struct row {
    const char *name;
    bytes data;
    const char *options;
    std::string expected;
    // The capture length to print with. Rows that leave it at ~0u are expected to print as fully
    // captured; a smaller value tests truncation.
    unsigned caplen = ~0u;
};

// Prints each row with one link type and compares the whole text. The trace names the row, since a
// failure would otherwise report the same line for all of them.
void run(int dlt, const std::vector<row> &rows)
{
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(print_packet(dlt, r.data, r.options, r.caplen), r.expected);
    }
}

// Takes its first argument by value, appends to that copy and returns it, so calls can be nested
// and the shared constants stay unchanged.
bytes cat(bytes a, const bytes &b)
{
    put_bytes(a, b);
    return a;
}

// Lays the value out in the byte order of the machine running the test, for headers that hold
// fields in the capturing host's order: ENC, usbmon and NFLOG. On a little-endian host, 2 becomes
// 02 00 00 00.
bytes host32(uint32_t v)
{
    bytes b(4);
    memcpy(b.data(), &v, 4);
    return b;
}
bytes host16(uint16_t v)
{
    bytes b(2);
    memcpy(b.data(), &v, 2);
    return b;
}
// Fixed little-endian, whatever the host, as the PPI and PKTAP headers are written: le16(0x0102)
// gives 02 01.
bytes le16(unsigned v) { return {uint8_t(v), uint8_t(v >> 8)}; }
bytes le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

// A 24-byte datagram: 20 of header and 4 of payload. Protocol 253 is set aside for experiments and
// prints only as a number and a payload length, so the rows below test the link layer without
// depending on a transport printer. Expected lengths are the link header plus 24.
bytes ip253()
{
    return cat(ipv4(253, {10, 0, 0, 1}, {10, 0, 0, 2}, 4), {1, 2, 3, 4});
}
const std::string ip253_text = "10.0.0.1 > 10.0.0.2:  ip-proto-253 4";

// The IPv6 counterpart, 44 bytes long: a 40-byte header and 4 of payload.
bytes ip6_253()
{
    bytes a = from_hex("20010db8000000000000000000000001");
    bytes b = from_hex("20010db8000000000000000000000002");
    return cat(ipv6(253, a, b, 4), {1, 2, 3, 4});
}
const std::string ip6_253_text = "2001:db8::1 > 2001:db8::2: ip-proto-253 4";

// An Ethernet/IPv4 request of 28 bytes. Behind an Ethernet header it makes the "length 42" seen in
// several rows.
bytes arp_request()
{
    return from_hex("0001 0800 06 04 0001 006677 8899aa 0a000001 000000 000000 0a000002");
}
const std::string arp_text = "Request who-has 10.0.0.2 tell 10.0.0.1, length 28";

const bytes deadbeef = from_hex("deadbeef");
// What the printers below append when they leave these four bytes undecoded. The gap fills the hex
// column to its full width, and the dots stand for bytes that are not printable.
const std::string dump4 = "\n\t0x0000:  dead beef                                ....";

} // namespace

TEST(Arcnet, Bsd)
{
    // Source, destination and a type that has no split header behind it: 3 bytes, so 27 in all.
    bytes old_ip = cat(from_hex("01 02 f0"), ip253());
    // This type is followed by a flag byte and a 16-bit sequence number, making a 6-byte header.
    bytes new_ip = cat(from_hex("01 02 d4 00 0000"), ip253());
    // A flag of ff announces an exception packet: after two filler bytes the type, flag and
    // sequence number come again. The second set is the one printed (flag 0x00, seq 0x0007), and
    // the header grows to 10 bytes.
    bytes exception = cat(from_hex("01 02 d4 ff ffff d4 00 0007"), ip253());
    // A fragment with an odd flag is the first one and holds the start of the datagram, so it can
    // be decoded. The even, non-zero flag below marks a later piece, which has no IP header and is
    // dumped instead.
    bytes first = cat(from_hex("01 02 d4 03 0009"), ip253());
    bytes later = cat(from_hex("01 02 d4 02 0009"), deadbeef);
    // Each truncated row stops just inside a different part of the header: before the type (2),
    // within the sequence number (5) and one byte short of the repeated header (9).
    run(DLT_ARCNET, {
        {"RFC 1051 IP", old_ip, "-n", "IP " + ip253_text},
        {"RFC 1051 IP, -e", old_ip, "-n -e", "01 > 02, oldip (0xf0), length 27: " + ip253_text},
        {"RFC 1201 IP, -e", new_ip, "-n -e", "01 > 02, ip (0xd4), flag 0x00, seq 0x0000, length 30: " + ip253_text},
        {"exception packet", exception, "-n -e",
         "01 > 02, ip (0xd4), flag 0x00, seq 0x0007, length 34: " + ip253_text},
        {"first fragment decodes", first, "-n", "IP " + ip253_text},
        {"later fragment is dumped", later, "-n",
         "01 > 02, ip (0xd4), flag 0x02, seq 0x0009, length 10: fragment" + dump4},
        {"ARP", cat(from_hex("01 02 d5 00 0000"), arp_request()), "-n", "ARP, " + arp_text},
        {"unknown type", cat(from_hex("01 02 99"), deadbeef), "-n", "01 > 02, type (0x99), length 7: " + dump4},
        {"truncated base", old_ip, "-n", "[|arcnet]", 2},
        {"truncated split header", new_ip, "-n", "[|arcnet]", 5},
        {"truncated exception", exception, "-n", "[|arcnet]", 9},
    });
    // The Linux form has a 2-byte offset before the type.
    run(DLT_ARCNET_LINUX, {
        {"Linux, RFC 1201 IPv6", cat(from_hex("01 02 0000 c4 00 0000"), ip6_253()), "-n -e",
         "01 > 02, ipv6 (0xc4), flag 0x00, seq 0x0000, length 52: " + ip6_253_text},
        {"Linux, truncated", from_hex("01 02 00 00"), "-n", "[|arcnet]"},
    });
}

TEST(Enc, Header)
{
    // The family and flags are in host order but the SPI is in network order, so only the outer
    // two go through host32. The flag word 0x0c00 is confidential (0x0400) plus authentic
    // (0x0800).
    bytes v4 = cat(cat(host32(2), from_hex("00001234")), cat(host32(0x0c00), ip253()));
    // The family and flags are written big-endian here. On a little-endian host the family reads
    // as 0x02000000, which the printer must recognise as a swapped 2, and it must then swap the
    // flags as well. The SPI prints as 0x00001234 in both rows, so it must not be swapped along
    // with them.
    bytes swapped = cat(cat(from_hex("00000002"), from_hex("00001234")), cat(from_hex("00000800"), ip253()));
    bytes v6 = cat(cat(host32(24), from_hex("0000abcd")), cat(host32(0), ip6_253()));
    // An unknown family prints the header line even without -e, since no inner protocol can speak
    // for the packet; its payload is dumped.
    bytes other = cat(cat(host32(99), from_hex("00000001")), cat(host32(0x2000), deadbeef));
    run(DLT_ENC, {
        {"IPv4", v4, "-n", "IP " + ip253_text},
        {"IPv4, -e", v4, "-n -e",
         "ENC IPv4 (2), SPI 0x00001234, flags [confidential, authentic], length 36: " + ip253_text},
        {"other byte order", swapped, "-n -e", "ENC IPv4 (2), SPI 0x00001234, flags [authentic], length 36: " + ip253_text},
        {"IPv6, -e", v6, "-n -e", "ENC IPv6 (24), SPI 0x0000abcd, flags [none], length 56: " + ip6_253_text},
        {"unknown family", other, "-n",
         "ENC Unknown (99), SPI 0x00000001, flags [authentic af], length 16: " + dump4},
        {"truncated", v4, "-n", "[|enc]", 11},
    });
}

TEST(LocalTalk, Llap)
{
    // A long DDP datagram from 1.2.3 to 4.5.6, DDP type 7 (ADSP, not
    // decoded: its bytes are dumped).
    bytes ddp = from_hex("0011 0000 0004 0001 05 02 06 03 07 deadbeef");
    // LLAP puts the destination node first, so 05 02 prints as "2 > 5", and type 2 announces the
    // long DDP header. That header has 13 bytes, which with the 4 of data gives the 17 in its
    // length field; -e adds the 3 LLAP bytes to make 20. With -q the dump goes away.
    run(DLT_LTALK, {
        {"long DDP", cat(from_hex("05 02 02"), ddp), "-n", "1.2.3 > 4.5.6: ddp 7, length 17" + dump4},
        {"long DDP, -e", cat(from_hex("05 02 02"), ddp), "-n -e -q",
         "LLAP 2 > 5, type 2, length 20: 1.2.3 > 4.5.6: ddp 7, length 17"},
        {"truncated", from_hex("05 02"), "-n", "[|ltalk]"},
    });
}

TEST(IpOverFc, Header)
{
    // Destination first, then source: each address is 6 bytes behind a 2-byte prefix that is not
    // printed, 16 bytes in all. The 48 in the -e row is this header, 8 bytes of LLC/SNAP and the
    // 24-byte datagram.
    bytes header = from_hex("1000 001122334455 1000 00aabbccddee");
    bytes snap_ip = cat(cat(header, from_hex("aaaa03 000000 0800")), ip253());
    run(DLT_IP_OVER_FC, {
        {"SNAP IPv4", snap_ip, "-n", "IP " + ip253_text},
        {"SNAP IPv4, -e", snap_ip, "-n -e",
         "00:aa:bb:cc:dd:ee > 00:11:22:33:44:55, length 48: LLC, dsap SNAP (0xaa) Individual, ssap SNAP (0xaa) "
         "Command, ctrl 0x03: oui Ethernet (0x000000), ethertype IPv4 (0x0800): " + ip253_text},
        {"truncated", header, "-n", "[|ipfc]", 15},
    });
}

TEST(AtmClip, LlcOrBareIp)
{
    bytes snap_ip = cat(from_hex("aaaa03 000000 0800"), ip253());
    // This link type has no fixed header, so the printer must tell the two forms apart by the
    // first bytes: aa aa 03 opens LLC/SNAP, otherwise the data is taken as bare IP. With nothing
    // captured it is the IP printer's marker that appears.
    run(DLT_ATM_CLIP, {
        {"LLC/SNAP", snap_ip, "-n", "IP " + ip253_text},
        {"LLC/SNAP, -e -q", snap_ip, "-n -e -q",
         "CLIP LLC/SNAP, length 32: LLC, dsap SNAP (0xaa) Individual, ssap SNAP (0xaa) Command, ctrl 0x03: "
         "oui Ethernet (0x000000), ethertype IPv4 (0x0800): " + ip253_text},
        {"bare IPv4", ip253(), "-n", "IP " + ip253_text},
        {"bare IPv6, -e", ip6_253(), "-n -e", "CLIP, length 44: " + ip6_253_text},
        {"nothing captured", ip253(), "-n", "[|ip]", 0},
    });
}

TEST(Juniper, MetaHeader)
{
    bytes eth = cat(ether(0x0806), arp_request());
    const std::string macs = "00:66:77:88:99:aa > 00:11:22:33:44:55";
    // The byte after the 3-byte magic holds flags: 0x01 is direction In, 0x02 says no L2 header
    // follows, and 0x80 says an extension is present. The extension starts with a 2-byte length
    // that does not count itself, so 0003 skips 5 bytes and the total is 4 + 5 + 42 = 51. A length
    // of 0x0010 with two bytes left must end in the marker.
    run(DLT_JUNIPER_ETHER, {
        {"Ethernet", cat(from_hex("4d4743 01"), eth), "-n", "ARP, " + arp_text},
        {"Ethernet, -e", cat(from_hex("4d4743 01"), eth), "-n -e",
         "Juniper Ethernet PIC, In, length 46: " + macs + ", ethertype ARP (0x0806), length 42: " + arp_text},
        {"extension skipped", cat(from_hex("4d4743 80 0003 010100"), eth), "-n -e",
         "Juniper Ethernet PIC, Out, extension length 3, length 51: " + macs +
             ", ethertype ARP (0x0806), length 42: " + arp_text},
        {"extension beyond the capture", from_hex("4d4743 80 0010 0101"), "-n", "[|juniper]"},
        {"no L2 header: IP follows", cat(from_hex("4d4743 03"), ip253()), "-n", "IP " + ip253_text},
        {"bad magic", cat(from_hex("4d4744 00"), deadbeef), "-n -q", "Juniper Ethernet PIC, bad magic 0x4d4744, length 8"},
        {"truncated", from_hex("4d4743"), "-n", "[|juniper]"},
    });
    // Here a bare ethertype, 0806, takes the place of a full L2 header.
    run(DLT_JUNIPER_PPPOE_ATM, {
        {"ethertype", cat(from_hex("4d4743 00 0806"), arp_request()), "-n", "ARP, " + arp_text},
    });
    // This type puts 4 more bytes behind the flags: protocol 2, flags 0 and VLAN 0x0064, or 100.
    // The protocol selects IPv4, and the total is 4 + 4 + 24 = 32.
    run(DLT_JUNIPER_GGSN, {
        {"GGSN, -e", cat(from_hex("4d4743 00 02 00 0064"), ip253()), "-n -e",
         "Juniper GGSN PIC, Out, length 32: proto 2, flags 0x00, vlan 100: " + ip253_text},
    });
    run(DLT_JUNIPER_PPP, {
        {"PPP: no printer yet", cat(from_hex("4d4743 00"), deadbeef), "-n",
         "Juniper PPP PIC, Out, length 8: " + dump4},
    });
}

// Runs every Juniper type through the two paths they share: the magic check, which must name the
// right PIC, and the no-L2 flag (0x02), which must lead straight to IP without any header specific
// to that PIC being read.
TEST(Juniper, EveryTypeChecksItsMagic)
{
    const std::vector<std::pair<int, const char *>> types = {
        {130, "MLPPP"}, {131, "MLFR"}, {132, "ES"}, {133, "GGSN"}, {134, "MFR"}, {135, "ATM2"},
        {136, "Services"}, {137, "ATM1"}, {164, "Monitor"}, {167, "PPPoE"}, {168, "PPPoE ATM"},
        {178, "Ethernet"}, {179, "PPP"}, {180, "Frame Relay"}, {181, "C-HDLC"},
    };
    for (auto [dlt, name] : types) {
        EXPECT_EQ(print_packet(dlt, from_hex("00000000 00"), "-q"),
                  std::string("Juniper ") + name + " PIC, bad magic 0x000000, length 5");
        EXPECT_EQ(print_packet(dlt, cat(from_hex("4d4743 02"), ip253()), "-n"), "IP " + ip253_text) << name;
    }
}

namespace {

// A usbmon header: event, transfer type, endpoint, device, bus, setup flag,
// status, URB and data lengths, setup bytes.
bytes usb_header(char event, uint8_t transfer, uint8_t endpoint, uint8_t setup_flag, int32_t status,
                 uint32_t urb_length, uint32_t data_length, const bytes &setup, bool mmapped = false,
                 uint32_t descriptors = 0)
{
    // The 8-byte URB id; no expected text shows it.
    bytes b = from_hex("0102030405060708");
    put_bytes(b, {uint8_t(event), transfer, endpoint, 5});
    put_bytes(b, host16(3));
    // A setup flag of 0 means that the setup bytes are valid, and '-' that there are none. The
    // second byte is the data flag.
    put_bytes(b, {setup_flag, 0});
    put_bytes(b, bytes(12, 0)); // time stamp
    put_bytes(b, host32(uint32_t(status)));
    put_bytes(b, host32(urb_length));
    put_bytes(b, host32(data_length));
    put_bytes(b, setup);
    // The memory-mapped form adds 16 bytes, which makes its header 64 bytes and not 48. The last
    // word is the number of isochronous descriptors, which the caller must place after the header
    // itself.
    if (mmapped) {
        put_bytes(b, bytes(12, 0));
        put_bytes(b, host32(descriptors));
    }
    return b;
}

} // namespace

TEST(Usb, TransferSummary)
{
    // Endpoint 0x80 is endpoint 0 with the "in" bit. The setup words are little-endian, so 00 01
    // prints as 0x0100 and 12 00 as 18. The status -115 belongs to a request still in progress and
    // is not printed for a submit.
    bytes get_descriptor = usb_header('S', 2, 0x80, 0, -115, 18, 0, from_hex("80 06 0001 0000 1200"));
    bytes complete = cat(usb_header('C', 3, 0x81, '-', 0, 4, 4, bytes(8, 0)), deadbeef);
    // One 16-byte descriptor stands between the 64-byte header and the data. If it were not
    // skipped, the dump would start with its zero bytes.
    bytes iso = cat(usb_header('S', 0, 0x02, '-', 0, 4, 4, bytes(8, 0), true, 1), cat(bytes(16, 0), deadbeef));
    run(DLT_USB_LINUX, {
        {"control setup", get_descriptor, "",
         "USB submit control, bus 3, device 5, endpoint 0 in, urb length 18, data length 0, "
         "setup 0x80 0x06 0x0100 0x0000 18"},
        {"bulk completion with data", complete, "",
         "USB complete bulk, bus 3, device 5, endpoint 1 in, status 0, urb length 4, data length 4" + dump4},
        {"truncated", get_descriptor, "", "[|usb]", 47},
    });
    // With 70 bytes captured the header is whole but the descriptor, which ends at 80, is not, so
    // the summary prints and the marker follows. The last row passes a plain 48-byte header, too
    // short for the 64 bytes this type needs.
    run(DLT_USB_LINUX_MMAPPED, {
        {"isochronous descriptors skipped", iso, "",
         "USB submit isochronous, bus 3, device 5, endpoint 2 out, urb length 4, data length 4" + dump4},
        {"descriptor count beyond the capture", iso, "",
         "USB submit isochronous, bus 3, device 5, endpoint 2 out, urb length 4, data length 4 [|usb]", 70},
        {"48 bytes are too few", get_descriptor, "", "[|usb]"},
    });
}

namespace {

// Builds version 0, flags 0, the header length and the inner link type, then zero-fills up to
// header_length, which stands in for the PPI fields.
bytes ppi(uint16_t header_length, uint32_t dlt)
{
    bytes b = {0, 0};
    put_bytes(b, le16(header_length));
    put_bytes(b, le32(dlt));
    // The fixed 8 bytes stay whole even if the length field claims fewer.
    b.resize(header_length < 8 ? 8 : header_length, 0);
    return b;
}

bytes pktap(uint32_t header_length, uint32_t type, uint32_t dlt)
{
    bytes b = le32(header_length);
    put_bytes(b, le32(type));
    put_bytes(b, le32(dlt));
    // The interface name fills a fixed 24 bytes, with zeros after "en0"; together with the three
    // words before it this makes the 36-byte fixed part.
    bytes name(24, 0);
    memcpy(name.data(), "en0", 3);
    put_bytes(b, name);
    // A claimed length below 36 still gets the whole fixed part, which lets a test send an invalid
    // length in a header that is otherwise complete.
    b.resize(header_length < 36 ? 36 : header_length, 0);
    return b;
}

} // namespace

TEST(Ppi, InnerLinkType)
{
    bytes eth = cat(ether(0x0806), arp_request());
    const std::string macs = "00:66:77:88:99:aa > 00:11:22:33:44:55";
    // The inner link type selects the next printer, so an empty payload yields that printer's
    // marker, "[|ether]", while a cut within the 8 header bytes yields "[|ppi]". A type without a
    // printer shows the PPI line even without -e and dumps the rest.
    run(DLT_PPI, {
        {"Ethernet inside", cat(ppi(8, 1), eth), "-n", "ARP, " + arp_text},
        {"fields skipped, -e", cat(ppi(12, 1), eth), "-n -e",
         "PPI v0, flags 0x00, header length 12, link type EN10MB (1), length 54: " + macs +
             ", ethertype ARP (0x0806), length 42: " + arp_text},
        {"raw IP inside", cat(ppi(8, 228), ip253()), "-n", "IP " + ip253_text},
        {"type without a printer", cat(ppi(8, 147), deadbeef), "-n",
         "PPI v0, flags 0x00, header length 8, link type 147, length 12: " + dump4},
        {"nothing behind the header", ppi(8, 1), "-n", "[|ether]"},
        {"truncated", ppi(8, 1), "-n", "[|ppi]", 7},
    });
    bytes over_long = ppi(8, 1);
    // Overwrites the low byte of the little-endian length, so the header claims 64 bytes with only
    // 8 present. The header line must still print before the marker.
    over_long[2] = 64;
    EXPECT_EQ(print_packet(DLT_PPI, over_long, "-n"),
              "PPI v0, flags 0x00, header length 64, link type EN10MB (1), length 8: [|ppi]");
}

TEST(Ppi, NestingIsBounded)
{
    // PPI naming PPI again, many times over, ending in raw IP: after four
    // nested frames the fifth header prints itself and its rest is dumped.
    bytes nested = cat(ppi(8, 228), ip253());
    // Gives eleven PPI headers in front of the datagram, 11 * 8 + 24 = 112 bytes. Four are
    // unwrapped, so the fifth reports 112 - 32 = 80. The -q keeps the dump of its rest out of the
    // comparison.
    for (int i = 0; i < 10; ++i)
        nested = cat(ppi(8, 192), nested);
    std::string text = print_packet(DLT_PPI, nested, "-n -q");
    EXPECT_EQ(text, "PPI v0, flags 0x00, header length 8, link type PPI (192), length 80: ");
    // Within the bound the inner packet prints.
    bytes shallow = cat(ppi(8, 192), cat(ppi(8, 192), cat(ppi(8, 228), ip253())));
    EXPECT_EQ(print_packet(DLT_PPI, shallow, "-n"), "IP " + ip253_text);
    // PPI and PKTAP share the bound: the fifth header, a PPI naming raw
    // IP, no longer unwraps.
    bytes mixed = cat(ppi(8, 258), cat(pktap(36, 1, 192), cat(ppi(8, 258), cat(pktap(36, 1, 192), ppi(8, 228)))));
    text = print_packet(DLT_PPI, cat(mixed, ip253()), "-n -q");
    EXPECT_EQ(text, "PPI v0, flags 0x00, header length 8, link type IPV4 (228), length 32: ");
}

TEST(Pktap, InnerLinkType)
{
    bytes eth = cat(ether(0x0806), arp_request());
    // Type 1 marks a packet to decode; type 2 is only dumped, although its link type has a
    // printer. A header length of 20 is below the 36 fixed bytes and gets its own message, because
    // bytes of the header would otherwise be taken for the packet.
    run(DLT_PKTAP, {
        {"Ethernet inside", cat(pktap(108, 1, 1), eth), "-n", "ARP, " + arp_text},
        {"-e", cat(pktap(36, 1, 12), ip253()), "-n -e",
         "PKTAP en0, header length 36, type 1, link type RAW (12), length 60: ip: " + ip253_text},
        {"not a packet", cat(pktap(36, 2, 1), deadbeef), "-n",
         "PKTAP en0, header length 36, type 2, link type EN10MB (1), length 40: " + dump4},
        {"header length below the fixed part", pktap(20, 1, 1), "-n",
         "PKTAP en0, header length 20, type 1, link type EN10MB (1), length 36: invalid header length 20"},
        {"nothing behind the header", pktap(36, 1, 1), "-n", "[|ether]"},
        {"truncated", pktap(36, 1, 1), "-n", "[|pktap]", 35},
    });
    bytes long_header = pktap(36, 1, 1);
    // Changes the low byte of the little-endian length to 200, well past the 36 bytes present.
    long_header[0] = 200;
    EXPECT_EQ(print_packet(DLT_PKTAP, long_header, "-n"),
              "PKTAP en0, header length 200, type 1, link type EN10MB (1), length 36: [|pktap]");
    // Type 149, the older PKTAP number.
    EXPECT_EQ(print_packet(149, cat(pktap(36, 1, 12), ip253()), "-n"), "IP " + ip253_text);
}

TEST(Ieee802154, MacHeader)
{
    // Data, PAN id compression, short addresses 0x0001 > 0xffff in PAN 0x1234.
    bytes data_short = from_hex("4188 05 3412 ffff 0100 deadbeef");
    // Data, no compression, extended source, short destination.
    bytes data_long = from_hex("01c8 06 3412 0200 cdab 0807060504030201 deadbeef");
    // The frame control word is little-endian: 41 88 is 0x8841, with type 1 (Data), PAN id
    // compression (0x40) and short addresses on both sides. Compression leaves out the source PAN,
    // so 0x1234 prints for both ends. The header takes 9 bytes, hence the cut at 8. Extended
    // addresses are sent low byte first and print reversed. Addressing mode 1 is reserved, so the
    // address sizes are unknown and everything after the sequence number is dumped.
    run(DLT_IEEE802_15_4, {
        {"data, short addresses", data_short, "",
         "IEEE 802.15.4 Data, seq 5, length 13, 1234:0001 > 1234:ffff" + dump4},
        {"data, extended source", data_long, "",
         "IEEE 802.15.4 Data, seq 6, length 21, abcd:01:02:03:04:05:06:07:08 > 1234:0002" + dump4},
        {"ack", from_hex("0200 09"), "", "IEEE 802.15.4 Ack, seq 9, length 3"},
        {"beacon, source only, secured", from_hex("0880 01 3412 0100"), "",
         "IEEE 802.15.4 Beacon, seq 1, secured, length 7, 1234:0001 > -"},
        {"reserved mode", cat(from_hex("0104 02"), deadbeef), "",
         "IEEE 802.15.4 Data, seq 2, length 7, reserved addressing mode" + dump4},
        {"addresses cut short", data_short, "", "IEEE 802.15.4 Data, seq 5, length 13 [|802.15.4]", 8},
        {"truncated", data_short, "", "[|802.15.4]", 2},
    });
    // The variant without a frame check sequence uses the same header layout and prints the same
    // text.
    EXPECT_EQ(print_packet(DLT_IEEE802_15_4_NOFCS, from_hex("0200 09"), ""), "IEEE 802.15.4 Ack, seq 9, length 3");
}

TEST(Bluetooth, H4Packets)
{
    // A 4-byte direction word (0 sent, 1 received) comes before the H4 type byte. The opcode 03 0c
    // is little-endian 0x0c03: its upper 6 bits are OGF 3 and its lower 10 bits OCF 3. The ACL
    // word 0x2001 splits in the same way into handle 1 (12 bits), pb 2 and bc 0. Once the type
    // byte is captured the kind of packet is printed, so a cut after it gives a partial line and
    // not just the marker.
    run(DLT_BLUETOOTH_HCI_H4_WITH_PHDR, {
        {"command", from_hex("00000000 01 030c 00"), "",
         "Bluetooth HCI sent command, length 8, opcode Reset (0x0c03), OGF Controller and Baseband (0x03), OCF 0x003, "
         "parameter length 0"},
        {"event", cat(from_hex("00000001 04 0e 04"), deadbeef), "",
         "Bluetooth HCI received event, length 11, event Command Complete (0x0e), parameter length 4" + dump4},
        {"ACL", cat(from_hex("00000001 02 0120 0400"), deadbeef), "-q",
         "Bluetooth HCI received ACL data, length 13, handle 1, pb 2, bc 0, data length 4"},
        {"SCO", from_hex("00000000 03 0200 00"), "", "Bluetooth HCI sent SCO data, length 8, handle 2, data length 0"},
        {"ISO", from_hex("00000000 05 0300 0000"), "", "Bluetooth HCI sent ISO data, length 9, handle 3, data length 0"},
        {"unknown type", cat(from_hex("00000000 09"), deadbeef), "",
         "Bluetooth HCI sent packet type 9, length 9" + dump4},
        {"type header cut short", from_hex("00000000 01 030c 00"), "",
         "Bluetooth HCI sent command, length 8 [|bluetooth]", 7},
        {"truncated", from_hex("00000000 01"), "", "[|bluetooth]", 4},
    });
}

TEST(Ipnet, Header)
{
    // The fields are big-endian and fill 24 bytes. The word 0x18 equals the 24 bytes of the
    // datagram, as 0x2c below equals the 44 of the IPv6 one.
    bytes v4 = cat(from_hex("01 02 0002 00000018 00000003 00000000 00000001 00000002"), ip253());
    // IPv6 is family 0x1a, 26, here; ENC uses 24 and NFLOG 10, so each printer needs its own
    // family numbers.
    bytes v6 = cat(from_hex("01 1a 0001 0000002c 00000004 00000000 00000000 00000000"), ip6_253());
    run(DLT_IPNET, {
        {"IPv4", v4, "-n", "IP " + ip253_text},
        {"IPv4, -e", v4, "-n -e",
         "ipnet v1, family IPv4 (2), hook 2, interface 3, zones 1 > 2, length 48: " + ip253_text},
        {"IPv6", v6, "-n", "IP6 " + ip6_253_text},
        {"unknown family", cat(from_hex("01 07 0001 00000004 00000004 00000000 00000000 00000000"), deadbeef), "-n",
         "ipnet v1, family Unknown (7), hook 1, interface 4, zones 0 > 0, length 28: " + dump4},
        {"truncated", v4, "-n", "[|ipnet]", 23},
    });
}

namespace {

// The length field counts the 4-byte TLV header but not the padding: a 5-byte value gives length 9
// and 12 bytes in the buffer. A reader therefore has to round up to a multiple of 4 to find the
// next TLV.
bytes nflog_tlv(uint16_t type, const bytes &value)
{
    bytes b = host16(uint16_t(4 + value.size()));
    put_bytes(b, host16(type));
    put_bytes(b, value);
    while (b.size() % 4)
        b.push_back(0);
    return b;
}

} // namespace

TEST(Nflog, PayloadTlv)
{
    // A prefix TLV (type 10, 5 bytes, padded), then the packet (type 9).
    bytes prefix = nflog_tlv(10, from_hex("6869210000"));
    // The packet starts at 4 + 12 + 4 = 20: fixed header, padded prefix TLV and the header of the
    // packet TLV. Walking by the unpadded length 9 would miss it.
    bytes v4 = cat(cat(from_hex("02 00 0005"), prefix), nflog_tlv(9, ip253()));
    bytes v6 = cat(from_hex("0a 00 0001"), nflog_tlv(9, ip6_253()));
    bytes none = cat(from_hex("02 00 0005"), prefix);
    // A length of 0 would never move the walk forward, so the printer must stop there and report
    // no packet.
    bytes zero_length = cat(from_hex("02 00 0005"), cat(host16(0), host16(9)));
    // The family comes from the fixed header, not from the payload, so family 7 is dumped although
    // a packet TLV is present; the dump then starts at the TLV header. The 30-byte cut falls 10
    // bytes into the IP header and so yields the marker of the IP printer.
    run(DLT_NFLOG, {
        {"IPv4", v4, "-n", "IP " + ip253_text},
        {"IPv4, -e", v4, "-n -e", "NFLOG IPv4, version 0, resource 5, length 44: " + ip253_text},
        {"IPv6", v6, "-n", "IP6 " + ip6_253_text},
        {"no packet TLV", none, "-n -q", "NFLOG IPv4, version 0, resource 5, length 16: "},
        {"zero-length TLV ends the walk", zero_length, "-n -q", "NFLOG IPv4, version 0, resource 5, length 8: "},
        {"unknown family", cat(from_hex("07 00 0001"), nflog_tlv(9, deadbeef)), "-n",
         "NFLOG family 7, version 0, resource 1, length 12: "
         "\n\t0x0000:  0800 0900 dead beef                      ........"},
        {"packet cut short", v4, "-n", "IP [|ip]", 30},
        {"truncated", v4, "-n", "[|nflog]", 3},
    });
}

TEST(LinkTable, CheckedSweepEveryCaptureLengthOfEveryType)
{
    CHECKED_SWEEP();
    // Each printer must stop at the captured bytes whatever they hold; the
    // checked build aborts on any read beyond them.  Patterns: a Juniper
    // magic with every flag, header-length words pointing far away, and
    // pseudo-random bytes, each followed by an IPv4 datagram.
    std::vector<bytes> seeds;
    bytes noise;
    // A fixed start value gives the same noise on each run, so a failure can be repeated. The
    // bytes are taken from bit 16 up because the low bits of such a generator repeat after a short
    // period.
    uint32_t state = 12345;
    for (int i = 0; i < 96; ++i) {
        state = state * 1103515245 + 12345;
        noise.push_back(uint8_t(state >> 16));
    }
    seeds.push_back(noise);
    seeds.push_back(cat(from_hex("4d4743 ff 0002 0000"), ip253()));
    seeds.push_back(cat(from_hex("4d4743 00"), cat(ether(0x0800), ip253())));
    seeds.push_back(cat(bytes(64, 0xff), ip253()));
    // Read as PPI, this is a header of length 8 naming link type 0xc0, PPI again, and the header
    // inside it then claims length 0.
    seeds.push_back(cat(from_hex("0000 0800 c000 0000 0000 0000 0000 0000 0000 0000 0000 0000"), ip253()));
    // Read as little-endian, the first word is family 2 for ENC, but for PKTAP it is a header
    // length of 2, far below the fixed part.
    seeds.push_back(cat(from_hex("02000000 08000000"), ip253()));
    size_t count;
    const link_printer *rows = link_printer_rows(&count);
    for (size_t i = 0; i < count; ++i) {
        for (const bytes &seed : seeds) {
            std::vector<test_packet> cuts;
            // The upper bound is included, so the uncut seed runs too. Each packet keeps the full
            // data and only its caplen shrinks.
            for (unsigned caplen = 0; caplen <= seed.size(); ++caplen) {
                test_packet tp;
                tp.data = seed;
                tp.caplen = caplen;
                cuts.push_back(tp);
            }
            // Two runs, because the options take the printers down different paths: -e -vv prints
            // link headers and details, -q the short form.
            print_packets(rows[i].type, cuts, "-e -vv");
            print_packets(rows[i].type, cuts, "-q");
        }
    }
    // The output is not compared; reaching this point without an abort is the result.
    SUCCEED();
}

namespace {

// The -x dump of data from offset on: 16 bytes a line, in groups of two.
std::string hex_from(const bytes &data, size_t offset)
{
    std::string out;
    char buf[32];
    for (size_t i = offset; i < data.size(); ++i) {
        size_t at = i - offset;
        if (at % 16 == 0) {
            snprintf(buf, sizeof buf, "\n\t0x%04zx: ", at);
            out += buf;
        }
        if (at % 2 == 0)
            out += ' ';
        snprintf(buf, sizeof buf, "%02x", data[i]);
        out += buf;
    }
    return out;
}

} // namespace

TEST(LinkTable, HeaderLengthBoundsTheDump)
{
    // Each printer reports the link-level bytes it took; -x dumps the rest.
    struct length_row {
        const char *name;
        int dlt;
        bytes data;
        // The number of leading bytes that the printer must report as link level; the -x dump has
        // to start right behind them.
        size_t header;
        unsigned caplen = ~0u;
    };
    bytes eth = cat(ether(0x0806), arp_request());
    // Unwrapped layers add up: the Juniper extension row is 4 + 2 + 3 + 14 = 23, and Ethernet
    // inside PPI is 12 + 14 = 26. IP over FC counts only its own 16 bytes and not the LLC/SNAP
    // behind them, while CLIP counts those 8 bytes. A bad Juniper magic counts 0, so the whole
    // packet is dumped. For truncated headers the count is all that was captured, which leaves no
    // dump.
    const std::vector<length_row> rows = {
        {"ARCNET RFC 1051", DLT_ARCNET, cat(from_hex("01 02 f0"), ip253()), 3},
        {"ARCNET RFC 1201", DLT_ARCNET, cat(from_hex("01 02 d4 00 0000"), ip253()), 6},
        {"ARCNET exception", DLT_ARCNET, cat(from_hex("01 02 d4 ff ffff d4 00 0007"), ip253()), 10},
        {"ARCNET later fragment", DLT_ARCNET, cat(from_hex("01 02 d4 02 0009"), deadbeef), 6},
        {"ARCNET truncated", DLT_ARCNET, from_hex("01 02 d4 00"), 4},
        {"Linux ARCNET", DLT_ARCNET_LINUX, cat(from_hex("01 02 0000 c4 00 0000"), ip6_253()), 8},
        {"CLIP LLC/SNAP", DLT_ATM_CLIP, cat(from_hex("aaaa03 000000 0800"), ip253()), 8},
        {"CLIP bare IP", DLT_ATM_CLIP, ip253(), 0},
        {"ENC", DLT_ENC, cat(cat(host32(2), from_hex("00001234")), cat(host32(0), ip253())), 12},
        {"ENC truncated", DLT_ENC, host32(2), 4},
        {"LocalTalk", DLT_LTALK, cat(from_hex("05 02 02"), from_hex("0011 0000 0004 0001 05 02 06 03 02 deadbeef")),
         3},
        {"IP over FC", DLT_IP_OVER_FC,
         cat(from_hex("1000 001122334455 1000 00aabbccddee aaaa03 000000 0800"), ip253()), 16},
        {"Juniper Ethernet", DLT_JUNIPER_ETHER, cat(from_hex("4d4743 01"), eth), 18},
        {"Juniper extension", DLT_JUNIPER_ETHER, cat(from_hex("4d4743 80 0003 010100"), eth), 23},
        {"Juniper no L2", DLT_JUNIPER_ETHER, cat(from_hex("4d4743 03"), ip253()), 4},
        {"Juniper PPPoE ATM", DLT_JUNIPER_PPPOE_ATM, cat(from_hex("4d4743 00 0806"), arp_request()), 6},
        {"Juniper GGSN", DLT_JUNIPER_GGSN, cat(from_hex("4d4743 00 02 00 0064"), ip253()), 8},
        {"Juniper PPP undecoded", DLT_JUNIPER_PPP, cat(from_hex("4d4743 00"), deadbeef), 4},
        {"Juniper bad magic", DLT_JUNIPER_PPP, cat(from_hex("4d4744 00"), deadbeef), 0},
        {"USB", DLT_USB_LINUX, cat(usb_header('C', 3, 0x81, '-', 0, 4, 4, bytes(8, 0)), deadbeef), 48},
        {"USB mmapped, one descriptor", DLT_USB_LINUX_MMAPPED,
         cat(usb_header('S', 0, 0x02, '-', 0, 4, 4, bytes(8, 0), true, 1), cat(bytes(16, 0), deadbeef)), 80},
        {"PPI, Ethernet inside", DLT_PPI, cat(ppi(12, 1), eth), 26},
        {"PPI, no printer inside", DLT_PPI, cat(ppi(8, 105), deadbeef), 8},
        {"PKTAP, raw IP inside", DLT_PKTAP, cat(pktap(40, 1, 12), ip253()), 40},
        {"PKTAP, not a packet", DLT_PKTAP, cat(pktap(36, 2, 1), deadbeef), 36},
        {"802.15.4, short addresses", DLT_IEEE802_15_4, from_hex("4188 05 3412 ffff 0100 deadbeef"), 9},
        {"802.15.4, extended source", DLT_IEEE802_15_4_NOFCS,
         from_hex("01c8 06 3412 0200 cdab 0807060504030201 deadbeef"), 17},
        {"Bluetooth", DLT_BLUETOOTH_HCI_H4_WITH_PHDR, cat(from_hex("00000001 04 0e 04"), deadbeef), 4},
        {"ipnet", DLT_IPNET, cat(from_hex("01 02 0002 00000018 00000003 00000000 00000001 00000002"), ip253()), 24},
        {"NFLOG", DLT_NFLOG,
         cat(cat(from_hex("02 00 0005"), nflog_tlv(10, from_hex("6869210000"))), nflog_tlv(9, ip253())), 20},
        {"NFLOG, no packet", DLT_NFLOG, cat(from_hex("02 00 0005"), nflog_tlv(10, deadbeef)), 4},
    };
    for (const length_row &r : rows) {
        SCOPED_TRACE(r.name);
        bytes captured(r.data.begin(), r.data.begin() + long(std::min<size_t>(r.caplen, r.data.size())));
        // The -q keeps the printers from adding a dump of their own, so the one found below is
        // that of -x.
        std::string text = print_packet(r.dlt, r.data, "-n -q -x", r.caplen);
        std::string dump = hex_from(captured, std::min(r.header, captured.size()));
        // Must stop the test when it fails: the subtraction on the next line would wrap around and
        // substr would throw.
        ASSERT_GE(text.size(), dump.size());
        EXPECT_EQ(text.substr(text.size() - dump.size()), dump);
        // The first "0x0000:" in the text has to be the one in the expected dump, 2 characters in,
        // after the newline and tab. This rules out an earlier second dump, and any dump at all
        // when no bytes are left.
        EXPECT_EQ(text.find("0x0000:"), dump.empty() ? std::string::npos : text.size() - dump.size() + 2);
    }
}
