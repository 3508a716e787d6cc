// CDP advertisements through 802.3 frames with SNAP OUI 0x00000c, pid 0x2000.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Wraps a CDP packet in an 802.3 frame. The length field counts what follows the 14-byte MAC
// header, so it is the packet plus 8 bytes: 3 of LLC, 3 of OUI and 2 of protocol id. A 28-byte
// packet gives 36.
bytes cdp_frame(const bytes &cdp)
{
    bytes b = from_hex("01000ccccccc 0066778899aa");
    put16(b, unsigned(cdp.size() + 8));
    put_bytes(b, from_hex("aa aa 03 00000c 2000"));
    put_bytes(b, cdp);
    return b;
}

// Bytes before the CDP packet: 14 of MAC header and 8 of LLC and SNAP. A capture length of
// frame_header + n therefore leaves exactly n CDP bytes, which the truncation rows rely on; it
// must change together with cdp_frame().
constexpr unsigned frame_header = 22;

// The length written covers the 4-byte type and length header as well as the value, so "sw1" is
// stored with length 7 while the printer reports a value length of 3. This helper can't produce a
// length below 4; tests for such fields write raw hex instead.
bytes tlv(unsigned type, const bytes &value)
{
    bytes b;
    put16(b, type);
    put16(b, unsigned(value.size() + 4));
    put_bytes(b, value);
    return b;
}

// The terminating NUL is left out, so a field's length is the number of visible and control
// characters alone.
bytes text(const char *s)
{
    return bytes(s, s + strlen(s));
}

// Version 2, time to live 180 s, checksum 0xabcd, then the fields.
bytes cdp(std::initializer_list<bytes> fields)
{
    bytes b = from_hex("02 b4 abcd");
    for (const bytes &f : fields)
        put_bytes(b, f);
    return b;
}

// One address entry: protocol type, protocol length, protocol bytes, a 16-bit address length, then
// the address. This one takes 9 bytes and the IPv6 one below 28, so a list of both with its 4-byte
// count has the 41-byte value seen in VerboseFields.
const bytes ipv4_address = from_hex("01 01 cc 0004 0a000001");
const bytes ipv6_address = from_hex("02 08 aaaa0300000086dd 0010 20010db8000000000000000000000001");

// The count is written as given and not checked against the entries, so a test can claim more
// addresses than it supplies.
bytes address_list(uint32_t count, std::initializer_list<bytes> addresses)
{
    bytes b;
    put32(b, count);
    for (const bytes &a : addresses)
        put_bytes(b, a);
    return b;
}

// The first argument is taken by value, so the caller's vector stays as it was.
bytes cat_bytes(bytes a, const bytes &b)
{
    put_bytes(a, b);
    return a;
}

// One print test. Rows that leave out caplen expect the text of the whole frame; the others state
// how many bytes of it were captured.
struct row {
    const char *name;
    bytes frame;
    const char *options;
    std::string expected;
    unsigned caplen = ~0u;
};

// EXPECT_EQ lets the loop go on after a mismatch, and the trace names the row that failed.
void run(const std::vector<row> &rows)
{
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(print_packet(DLT_EN10MB, r.frame, r.options, r.caplen), r.expected);
    }
}

// Ends just before the number, so each test appends the packet size, which includes the 4-byte CDP
// header but not the 22 bytes in front of it.
const std::string verbose_head = "CDPv2, ttl: 180s, checksum: 0xabcd (unverified), length ";

} // namespace

TEST(Cdp, Summary)
{
    // The packet is 4 + 7 + 9 + 8 = 28 bytes. Without -v only the Device-ID is printed, so the
    // port and capability fields show up in the total alone.
    const bytes advert = cdp({tlv(1, text("sw1")), tlv(3, text("Gi0/1")), tlv(4, from_hex("00000029"))});
    // In the cut row 12 CDP bytes remain: the 4-byte header, the 7-byte Device-ID field and a
    // single byte of the next field's header. The name is therefore printed before the marker, and
    // the closing length is not.
    run({
        {"device name only", cdp_frame(advert), "-n", "CDPv2, ttl: 180s, Device-ID 'sw1', length 28"},
        {"no Device-ID", cdp_frame(cdp({tlv(6, text("c2960"))})), "-n", "CDPv2, ttl: 180s, length 13"},
        {"captured length, not the wire length", cdp_frame(advert), "-n",
         "CDPv2, ttl: 180s, Device-ID 'sw1'[|cdp]", frame_header + 12},
        {"control characters in the name are escaped", cdp_frame(cdp({tlv(1, text("a\033[2Jb"))})), "-n",
         "CDPv2, ttl: 180s, Device-ID 'a^[[2Jb', length 14"},
    });
}

TEST(Cdp, VerboseFields)
{
    // A complete field, header included, and the text expected for it after the newline and tab.
    struct field_case {
        bytes field;
        std::string text;
    };
    // Several values are worked out from the bytes: capability 0x29 is 0x01 + 0x08 + 0x20 and
    // gives three names, each prefix takes 5 bytes (address, then mask length) so 10 bytes make
    // two, and power 0x1d4c is 7500, shown as 7.50W. Types 21 and 99 fall back to a hex dump.
    const std::vector<field_case> fields = {
        {tlv(1, text("sw1")), "Device-ID (0x01), value length: 3 bytes: 'sw1'"},
        {tlv(2, address_list(2, {ipv4_address, ipv6_address})),
         "Address (0x02), value length: 41 bytes: IPv4 (2) 10.0.0.1 IPv6 (1) 2001:db8::1"},
        {tlv(3, text("Gi0/1")), "Port-ID (0x03), value length: 5 bytes: 'Gi0/1'"},
        {tlv(4, from_hex("00000029")),
         "Capability (0x04), value length: 4 bytes: (0x00000029): Router, L2 Switch, IGMP snooping"},
        {tlv(4, from_hex("00000000")), "Capability (0x04), value length: 4 bytes: (0x00000000): none"},
        {tlv(5, text("IOS 15\nRelease 2")), "Version String (0x05), value length: 16 bytes: \n\t  IOS 15\n\t  Release 2"},
        {tlv(6, text("c2960")), "Platform (0x06), value length: 5 bytes: 'c2960'"},
        {tlv(7, from_hex("0a000000 08 c0a80100 18")),
         "Prefixes (0x07), value length: 10 bytes:  IPv4 Prefixes (2): 10.0.0.0/8 192.168.1.0/24"},
        {tlv(8, from_hex("00000c 0112")), "Protocol-Hello option (0x08), value length: 5 bytes: "},
        {tlv(9, text("lab")), "VTP Management Domain (0x09), value length: 3 bytes: 'lab'"},
        {tlv(10, from_hex("000a")), "Native VLAN ID (0x0a), value length: 2 bytes: 10"},
        {tlv(11, from_hex("01")), "Duplex (0x0b), value length: 1 byte: full"},
        {tlv(11, from_hex("00")), "Duplex (0x0b), value length: 1 byte: half"},
        {tlv(14, from_hex("01 0064")), "ATA-186 VoIP VLAN request (0x0e), value length: 3 bytes: app 1, vlan 100"},
        {tlv(16, from_hex("1d4c")), "power consumption (0x10), value length: 2 bytes: 7.50W"},
        {tlv(16, {}), "power consumption (0x10), value length: 0 bytes: 0.00W"},
        {tlv(17, from_hex("000005dc")), "MTU (0x11), value length: 4 bytes: 1500 bytes"},
        {tlv(18, from_hex("01")), "AVVID trust bitmap (0x12), value length: 1 byte: 0x01"},
        {tlv(19, from_hex("05")), "AVVID untrusted ports CoS (0x13), value length: 1 byte: 0x05"},
        {tlv(20, text("core")), "System Name (0x14), value length: 4 bytes: 'core'"},
        {tlv(22, address_list(1, {ipv4_address})),
         "Management Addresses (0x16), value length: 13 bytes: IPv4 (1) 10.0.0.1"},
        {tlv(23, text("\x07rack 4")), "Physical Location (0x17), value length: 7 bytes: 0x07/rack 4"},
        {tlv(23, from_hex("09")), "Physical Location (0x17), value length: 1 byte: 0x09"},
        {tlv(21, from_hex("06082b06")),
         "System Object ID (not decoded) (0x15), value length: 4 bytes: \n\t  0x0000:  0608 2b06"},
        {tlv(99, from_hex("0102")), "unknown field type (0x63), value length: 2 bytes: \n\t  0x0000:  0102"},
    };
    for (const field_case &f : fields) {
        SCOPED_TRACE(f.text);
        // Each field travels alone in its packet, so a failure points to one field type and the
        // total is the value size plus 8: 11 for "sw1".
        bytes packet = cdp({f.field});
        EXPECT_EQ(print_packet(DLT_EN10MB, cdp_frame(packet), "-v -n"),
                  verbose_head + std::to_string(packet.size()) + "\n\t" + f.text);
    }
}

TEST(Cdp, AddressLists)
{
    auto addresses = [](const bytes &value) {
        bytes packet = cdp({tlv(2, value)});
        return cdp_frame(packet);
    };
    // The percent sign holds the place of the total length, which differs from row to row.
    const std::string head = verbose_head + "%\n\tAddress (0x02), value length: ";
    auto expect = [&](const bytes &value, const std::string &rest) {
        std::string h = head;
        // The extra 8 bytes are the CDP header and the field header, 4 each. The 17-byte value of
        // the trailing-bytes row gives a total of 25. The replacement works on a copy, so head
        // keeps its placeholder for the next call.
        h.replace(h.find('%'), 1, std::to_string(value.size() + 8));
        return h + std::to_string(value.size()) + " bytes: " + rest;
    };
    // The count of 1 ends the list, so the four bytes after the address must not appear in the
    // output.
    const bytes trailing = cat_bytes(address_list(1, {ipv4_address}), from_hex("deadbeef"));
    const bytes other = address_list(2, {from_hex("01 01 81 0002 0001"), ipv4_address});
    // The value ends cleanly after one of two promised addresses. The expected text keeps the
    // separating space and has no truncation marker, unlike the next case.
    const bytes missing = address_list(2, {ipv4_address});
    // The entry announces 8 protocol bytes but only 3 follow, so the value ends inside an entry
    // and the marker is expected.
    const bytes cut_protocol = address_list(1, {from_hex("02 08 aaaa03")});
    run({
        {"one address, then trailing bytes", addresses(trailing), "-v -n", expect(trailing, "IPv4 (1) 10.0.0.1")},
        {"other protocols in hex", addresses(other), "-v -n",
         expect(other, "pt=0x01, pl=1, pb= 81, al=2, a= 00 01 IPv4 (1) 10.0.0.1")},
        {"IPv4 protocol byte with a 16-byte address",
         addresses(address_list(1, {from_hex("01 01 cc 0002 0a00")})), "-v -n",
         expect(address_list(1, {from_hex("01 01 cc 0002 0a00")}), "pt=0x01, pl=1, pb= cc, al=2, a= 0a 00")},
        {"count larger than the list", addresses(missing), "-v -n", expect(missing, "IPv4 (2) 10.0.0.1 ")},
        {"protocol past the value", addresses(cut_protocol), "-v -n", expect(cut_protocol, "[|cdp]")},
        {"count cut short", addresses(from_hex("0000")), "-v -n", expect(from_hex("0000"), "[|cdp]")},
    });
}

TEST(Cdp, BadLengthsAndTruncation)
{
    // The Port-ID field is raw hex because its length of 2 can't even cover its own 4-byte header.
    // The Platform field after it counts in the total, 4 + 7 + 4 + 9 = 24, but is expected nowhere
    // in the text, since the next field can't be located.
    const bytes two = cdp({tlv(1, text("sw1")), from_hex("0003 0002"), tlv(6, text("c2960"))});
    const bytes one = cdp({from_hex("0003 0001")});
    // Two kinds of failure share the marker. Some values have a size their type doesn't allow,
    // such as 6 bytes of 5-byte prefixes, and there the fields after them are not printed either.
    // Others run out of data: 6 captured CDP bytes hold half a field header, 10 hold two of the
    // three name bytes, and the last row claims 64 bytes in a 9-byte packet.
    run({
        {"field length 2, no -v", cdp_frame(two), "-n",
         "CDPv2, ttl: 180s, Device-ID 'sw1', Port-ID TLV length 2 too short, length 24"},
        {"field length 2, -v", cdp_frame(two), "-v -n",
         verbose_head + "24\n\tDevice-ID (0x01), value length: 3 bytes: 'sw1'"
                        "\n\tPort-ID (0x03), TLV length: 2 bytes (too short)"},
        {"field length 1, -v", cdp_frame(one), "-v -n",
         verbose_head + "8\n\tPort-ID (0x03), TLV length: 1 byte (too short)"},
        {"prefixes not a multiple of 5", cdp_frame(cdp({tlv(7, from_hex("0a000000 08 00"))})), "-v -n",
         verbose_head + "14\n\tPrefixes (0x07), value length: 6 bytes: [|cdp]"},
        {"capability of 2 bytes", cdp_frame(cdp({tlv(4, from_hex("0001")), tlv(1, text("x"))})), "-v -n",
         verbose_head + "15\n\tCapability (0x04), value length: 2 bytes: [|cdp]"},
        {"MTU of 3 bytes", cdp_frame(cdp({tlv(17, from_hex("0005dc"))})), "-v -n",
         verbose_head + "11\n\tMTU (0x11), value length: 3 bytes: [|cdp]"},
        {"VoIP request of 2 bytes", cdp_frame(cdp({tlv(14, from_hex("0100"))})), "-v -n",
         verbose_head + "10\n\tATA-186 VoIP VLAN request (0x0e), value length: 2 bytes: [|cdp]"},
        {"native VLAN of 1 byte", cdp_frame(cdp({tlv(10, from_hex("01"))})), "-v -n",
         verbose_head + "9\n\tNative VLAN ID (0x0a), value length: 1 byte: [|cdp]"},
        {"empty duplex", cdp_frame(cdp({tlv(11, {})})), "-v -n",
         verbose_head + "8\n\tDuplex (0x0b), value length: 0 bytes: [|cdp]"},
        {"header not captured", cdp_frame(cdp({})), "-n", "[|cdp]", frame_header + 3},
        {"field header not captured", cdp_frame(cdp({tlv(1, text("sw1"))})), "-n", "CDPv2, ttl: 180s[|cdp]",
         frame_header + 6},
        {"value past the capture", cdp_frame(cdp({tlv(1, text("sw1"))})), "-v -n",
         verbose_head + "11[|cdp]", frame_header + 10},
        {"field length past the frame", cdp_frame(cdp({from_hex("0001 0040 73")})), "-n",
         "CDPv2, ttl: 180s[|cdp]"},
    });
}
