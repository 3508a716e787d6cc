// IEEE 802.11 frames on data-link types 105 (plain), 119 (Prism), 127
// (radiotap) and 163 (AVS): management bodies and their elements, data
// frames in every DS direction, control frames, the radiotap field walk,
// and truncation in each header and in the element list.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds raw 802.11 frames byte by byte, runs them through print_packet under a chosen data-link
// type and option string, and compares the printed text with a literal. The builders stack up:
// mac_header and the element helpers make a frame, and radiotap() makes a capture header to put in
// front of it. A test fills a table of rows and hands each to check(), where caplen cuts the
// capture while the data stays whole. Builders return new values and the shared constants never
// change, so the tests do not depend on each other's order.
constexpr int dlt_80211 = 105;
constexpr int dlt_prism = 119;
constexpr int dlt_radiotap = 127;
constexpr int dlt_avs = 163;

// Taking `a` by value means the append works on a copy, so named pieces such as ssid_test can be
// reused in many rows.
bytes cat(bytes a, const bytes &b)
{
    put_bytes(a, b);
    return a;
}

// Low byte first, as 802.11 and radiotap fields need: 0x0102 becomes 02 01. Wider values must be
// split by the caller.
void le16(bytes &b, unsigned v)
{
    put8(b, v & 0xff);
    put8(b, v >> 8);
}

bytes addr(uint8_t n) { return {0, 0, 0, 0, 0, n}; }

// MAC header: frame control, duration 0x0102, addresses 1 to 3 (0...01 to
// 0...03), sequence control, address 4 (0...04) when `a4`.
bytes mac_header(unsigned fc, bool a4 = false)
{
    // The result is 24 bytes, or 30 with address 4, and the tests count on it: they cut captures
    // at 23 or shrink it to 10 or 16. QoS control is not included; callers append it.
    bytes b;
    le16(b, fc);
    le16(b, 0x0102);
    put_bytes(b, addr(1));
    put_bytes(b, addr(2));
    put_bytes(b, addr(3));
    le16(b, 0x0010);
    if (a4)
        put_bytes(b, addr(4));
    return b;
}

// The length byte comes from the data, so rows that need a false length write raw bytes instead.
// Data may be at most 255 bytes, since 256 would wrap the length to 0.
bytes element(uint8_t id, const bytes &data)
{
    bytes b{id, uint8_t(data.size())};
    put_bytes(b, data);
    return b;
}

const bytes ssid_test = element(0, {'t', 'e', 's', 't'});
// The low seven bits count units of 500 kb/s and bit 7 marks a basic rate, printed with a star:
// 0x8b is 11 units plus the bit, so 5.5*.
const bytes basic_rates = element(1, {0x82, 0x84, 0x8b, 0x96});
const bytes channel_6 = element(3, {6});

// Beacon or probe response body: timestamp, interval 100, capability.
bytes beacon_fixed(unsigned capability)
{
    // These are 12 bytes. In the capability, bit 0 chooses ESS over IBSS and bit 4 adds PRIVACY,
    // so 0x0011 gives both texts.
    bytes b(8, 0);
    le16(b, 100);
    le16(b, capability);
    return b;
}

// The elements take 6, 6 and 3 bytes after 24 + 12. Their order matters to the truncation rows: a
// cut at 24 + 12 + 8 keeps the SSID and just the id and length of the rates.
bytes beacon(unsigned capability)
{
    return cat(cat(cat(cat(mac_header(0x0080), beacon_fixed(capability)), ssid_test), basic_rates), channel_6);
}

// LLC/SNAP header with an IPv4 ICMP echo request from 10.0.0.1 to 10.0.0.2.
bytes snap_icmp()
{
    // The last two SNAP bytes, 08 00, select the IPv4 printer. Both checksums in the packet below
    // are correct and must be computed again if its bytes change.
    bytes b = from_hex("aa aa 03 00 00 00 08 00");
    put_bytes(b, from_hex("45 00 00 1c 00 01 00 00 40 01 66 de 0a 00 00 01 0a 00 00 02"
                          "08 00 f7 ff 00 00 00 00"));
    return b;
}

// The texts are plain pointers, so a std::string whose c_str() is stored here must outlive the
// table. Rows that leave out caplen have the whole frame captured.
struct row {
    const char *name;
    int dlt;
    bytes data;
    const char *options;
    const char *expected;
    unsigned caplen = ~0u;
};

void check(const row &r)
{
    EXPECT_EQ(print_packet(r.dlt, r.data, r.options, r.caplen), r.expected) << r.name;
}

TEST(Ieee80211, ManagementFrames)
{
    // Bits 4 to 7 of the frame control are the subtype, so 0x0080 is subtype 8, a beacon. Body
    // fields are little-endian: in the association response, 1000 0000 05c0 is capability 0x0010,
    // status 0 and AID 0xc005, whose top two bits are dropped to print AID(5).
    const row rows[] = {
        {"beacon with the usual elements", dlt_80211, beacon(0x0011), "-n",
         "Beacon (test) [1.0* 2.0* 5.5* 11.0* Mbit] ESS CH: 6, PRIVACY"},
        {"beacon, IBSS, addresses with -e", dlt_80211, beacon(0x0000), "-n -e",
         "BSSID:00:00:00:00:00:03 DA:00:00:00:00:00:01 SA:00:00:00:00:00:02 "
         "Beacon (test) [1.0* 2.0* 5.5* 11.0* Mbit] IBSS CH: 6"},
        {"probe response: no ESS text", dlt_80211,
         cat(cat(cat(mac_header(0x0050), beacon_fixed(0x0011)), ssid_test), element(1, {0x0c, 0x12, 0x98})),
         "-n", "Probe Response (test) [6.0 9.0 12.0* Mbit], PRIVACY"},
        {"probe request, empty rates list ignored", dlt_80211,
         cat(cat(mac_header(0x0040), element(0, {})), element(1, {})), "-n", "Probe Request ()"},
        {"assoc request", dlt_80211, cat(cat(mac_header(0x0000), from_hex("0100 0a00")), ssid_test), "-n",
         "Assoc Request (test)"},
        {"assoc response with privacy", dlt_80211, cat(mac_header(0x0010), from_hex("1000 0000 05c0")), "-n",
         "Assoc Response AID(5) : PRIVACY : Successful"},
        {"reassoc response, status above the table", dlt_80211, cat(mac_header(0x0030), from_hex("0000 3300 0100")),
         "-n", "ReAssoc Response AID(1) :: n/a"},
        {"reassoc request", dlt_80211, cat(cat(mac_header(0x0020), from_hex("0100 0a00 000000000009")), ssid_test),
         "-n", "ReAssoc Request (test) AP : 00:00:00:00:00:09"},
        {"authentication, open system, first frame", dlt_80211, cat(mac_header(0x00b0), from_hex("0000 0100 0000")),
         "-n", "Authentication (Open System)-1: Successful"},
        {"authentication, shared key challenge", dlt_80211, cat(mac_header(0x00b0), from_hex("0100 0200 0000")),
         "-n", "Authentication (Shared Key)-2 [Challenge Text] "},
        {"authentication, encrypted third frame", dlt_80211, cat(mac_header(0x00b0), from_hex("000000 c5 11223344")),
         "-n", "AuthenticationAuthentication (Shared-Key)-3 Data IV:  0 Pad 5 KeyID 3"},
        {"deauthentication", dlt_80211, cat(mac_header(0x00c0), from_hex("0300")), "-n",
         "DeAuthentication (00:00:00:00:00:02): Deauthenticated because sending station is leaving (or has left) "
         "IBSS or ESS"},
        {"deauthentication with -e", dlt_80211, cat(mac_header(0x00c0), from_hex("2e00")), "-n -e",
         "BSSID:00:00:00:00:00:03 DA:00:00:00:00:00:01 SA:00:00:00:00:00:02 DeAuthentication: Reserved"},
        {"disassociation", dlt_80211, cat(mac_header(0x00a0), from_hex("0500")), "-n",
         "Disassociation: Disassociated because AP is unable to handle all currently  associated stations"},
        {"action, block ack", dlt_80211, cat(mac_header(0x00d0), from_hex("0300")), "-n",
         "Action (00:00:00:00:00:02): BA ADDBA Request"},
        {"action, unnamed mesh action", dlt_80211, cat(mac_header(0x00d0), from_hex("0d0b")), "-n",
         "Action (00:00:00:00:00:02): MeshAction Act#11"},
        {"action, reserved category", dlt_80211, cat(mac_header(0x00d0), from_hex("0402")), "-n",
         "Action (00:00:00:00:00:02): Reserved(4) Act#2"},
        {"ATIM has no body printer", dlt_80211, mac_header(0x0090), "-n", "ATIM"},
        {"unknown subtype", dlt_80211, mac_header(0x00e0), "-n", "Unhandled Management subtype(e)"},
    };
    for (const row &r : rows)
        check(r);
}

TEST(Ieee80211, ElementListErrorsAndTruncation)
{
    const bytes base = cat(mac_header(0x0080), beacon_fixed(0x0001));
    // Some elements do not fit, as 01 08 82 84, which announces 8 data bytes and has 2. Others are
    // complete but break a limit, such as the 33-byte SSID. The last three rows each stop one byte
    // short of a header boundary.
    const row rows[] = {
        {"element data runs past the frame", dlt_80211, cat(cat(base, ssid_test), from_hex("01 08 82 84")), "-n",
         "Beacon (test) ESS[|802.11]"},
        {"SSID longer than 32 bytes", dlt_80211, cat(base, element(0, bytes(33, 'a'))), "-n", "Beacon ESS[|802.11]"},
        {"TIM of length 255", dlt_80211, cat(cat(base, ssid_test), element(5, bytes(255, 0))), "-n",
         "Beacon (test) ESS[|802.11]"},
        {"first SSID kept, a second checked", dlt_80211, cat(cat(base, ssid_test), element(0, {'x'})), "-n",
         "Beacon (test) ESS"},
        {"element cut by the capture", dlt_80211, beacon(0x0001), "-n", "Beacon (test) ESS[|802.11]", 24 + 12 + 8},
        {"fixed fields cut by the capture", dlt_80211, beacon(0x0001), "-n", "Beacon[|802.11]", 24 + 11},
        {"MAC header cut", dlt_80211, beacon(0x0001), "-n", "[|802.11]", 23},
        {"frame control cut", dlt_80211, beacon(0x0001), "-n", "[|802.11]", 1},
    };
    for (const row &r : rows)
        check(r);
}

TEST(Ieee80211, DataFrames)
{
    // The high byte of the frame control holds flags: 0x01 to DS, 0x02 from DS, 0x40 protected.
    // The DS pair decides what each address means, and with both set a fourth address must be
    // present or the printer would take SNAP bytes for it. The IV bytes 01 02 03 read as 0x030201,
    // and the top bits of c0 give key 3.
    const row rows[] = {
        {"no DS bits", dlt_80211, cat(mac_header(0x0008), snap_icmp()), "-n -e",
         "DA:00:00:00:00:00:01 SA:00:00:00:00:00:02 BSSID:00:00:00:00:00:03 LLC, dsap SNAP (0xaa) Individual, ssap "
         "SNAP (0xaa) Command, ctrl 0x03: oui Ethernet (0x000000), ethertype IPv4 (0x0800): 10.0.0.1 > 10.0.0.2: "
         "ICMP echo request, id 0, seq 0, length 8"},
        {"from DS", dlt_80211, cat(mac_header(0x0208), snap_icmp()), "-n -e",
         "DA:00:00:00:00:00:01 BSSID:00:00:00:00:00:02 SA:00:00:00:00:00:03 LLC, dsap SNAP (0xaa) Individual, ssap "
         "SNAP (0xaa) Command, ctrl 0x03: oui Ethernet (0x000000), ethertype IPv4 (0x0800): 10.0.0.1 > 10.0.0.2: "
         "ICMP echo request, id 0, seq 0, length 8"},
        {"to DS", dlt_80211, cat(mac_header(0x0108), snap_icmp()), "-n -e",
         "BSSID:00:00:00:00:00:01 SA:00:00:00:00:00:02 DA:00:00:00:00:00:03 LLC, dsap SNAP (0xaa) Individual, ssap "
         "SNAP (0xaa) Command, ctrl 0x03: oui Ethernet (0x000000), ethertype IPv4 (0x0800): 10.0.0.1 > 10.0.0.2: "
         "ICMP echo request, id 0, seq 0, length 8"},
        {"both DS bits", dlt_80211, cat(mac_header(0x0308, true), snap_icmp()), "-n -e",
         "RA:00:00:00:00:00:01 TA:00:00:00:00:00:02 DA:00:00:00:00:00:03 SA:00:00:00:00:00:04 LLC, dsap SNAP (0xaa) "
         "Individual, ssap SNAP (0xaa) Command, ctrl 0x03: oui Ethernet (0x000000), ethertype IPv4 (0x0800): "
         "10.0.0.1 > 10.0.0.2: ICMP echo request, id 0, seq 0, length 8"},
        {"QoS data without -e", dlt_80211, cat(cat(mac_header(0x0088), from_hex("0000")), snap_icmp()), "-n",
         "CF +QoS IP 10.0.0.1 > 10.0.0.2: ICMP echo request, id 0, seq 0, length 8"},
        {"CF-Ack+CF-Poll, no data", dlt_80211, mac_header(0x0078), "-n", "CF Ack/Poll "},
        {"protected data: the IV", dlt_80211, cat(mac_header(0x4008), from_hex("010203c0 aabbcc")), "-n",
         "Data IV:30201 Pad 0 KeyID 3"},
        {"protected data, IV cut", dlt_80211, cat(mac_header(0x4008), from_hex("0102")), "-n", "[|802.11]"},
        {"-v flags and duration", dlt_80211, mac_header(0xfc48), "-v -n",
         "More Data More Fragments Pwr Mgmt Retry Strictly Ordered WEP Encrypted 258us "},
        {"frame type 3", dlt_80211, mac_header(0x000c), "-n",
         "unknown IEEE802.11 frame type (3)(header) unknown IEEE802.11 frame type (3)unknown 802.11 frame type (3)"},
    };
    for (const row &r : rows)
        check(r);
}

TEST(Ieee80211, MeshControl)
{
    // QoS data, both DS bits; mesh control flags 0x02: two extra addresses.
    bytes frame = cat(cat(mac_header(0x0388, true), from_hex("0000")),
                      from_hex("02 05 0a000000 000000000011 000000000012"));
    // The LLC header starts after 18 bytes of mesh control: flags, TTL, a 4-byte sequence number
    // and two addresses. The ICMP text appears below because exactly these are skipped.
    frame = cat(frame, snap_icmp());
    EXPECT_EQ(print_packet(dlt_80211, frame, "-n -H"),
              "MeshData (AE 2 TTL 5 seq 10 A4:00:00:00:00:00:11 A5:00:00:00:00:00:12) CF +QoS IP 10.0.0.1 > "
              "10.0.0.2: ICMP echo request, id 0, seq 0, length 8");
    // Without -H the mesh control is the start of the body.
    EXPECT_EQ(print_packet(dlt_80211, frame, "-n").rfind("CF +QoS ", 0), 0u);
    // Flags with bits above the mode: no mesh control.
    bytes odd = cat(cat(mac_header(0x0088), from_hex("0000")), snap_icmp());
    // The first body byte is now the 0xaa of the SNAP header. Its low two bits alone would read as
    // mode 2, so without a test of the higher bits, LLC bytes would be taken for mesh control.
    EXPECT_EQ(print_packet(dlt_80211, odd, "-n -H"),
              "CF +QoS IP 10.0.0.1 > 10.0.0.2: ICMP echo request, id 0, seq 0, length 8");
    // The flags byte itself not captured.
    EXPECT_EQ(print_packet(dlt_80211, odd, "-n -H", 26), "[|802.11]");
}

TEST(Ieee80211, ControlFrames)
{
    // Control frames share the start of the MAC header, so shrinking it makes them: 16 bytes keep
    // two addresses, 10 keep one. The 4 bytes appended to this one are control 4 and sequence
    // 0x0050, printed as 80.
    bytes bar = mac_header(0x0084);
    bar.resize(16);
    put_bytes(bar, from_hex("0400 5000"));
    bytes rts = mac_header(0x00b4);
    rts.resize(16);
    bytes cts = mac_header(0x00c4);
    cts.resize(10);
    bytes ack = mac_header(0x00d4);
    ack.resize(10);
    bytes ba = mac_header(0x0094);
    // Built by hand because an AID, 0xc005, stands where mac_header() puts the duration. That is
    // why the -v row expects no microseconds.
    bytes pspoll = from_hex("a400 05c0");
    put_bytes(pspoll, cat(addr(1), addr(2)));
    bytes cfend = mac_header(0x00e4);
    cfend.resize(16);
    // The wrapper and reserved rows hold nothing but the frame control and expect no truncation
    // mark, so the subtype must be named before an address is read.
    const row rows[] = {
        {"RTS", dlt_80211, rts, "-n", "Request-To-Send TA:00:00:00:00:00:02 "},
        {"RTS with -e", dlt_80211, rts, "-n -e", "RA:00:00:00:00:00:01 TA:00:00:00:00:00:02 Request-To-Send"},
        {"CTS", dlt_80211, cts, "-n", "Clear-To-Send RA:00:00:00:00:00:01 "},
        {"ACK with -v", dlt_80211, ack, "-n -v", "258us Acknowledgment RA:00:00:00:00:00:01 "},
        {"block ack: header length 0", dlt_80211, ba, "-n", "BA RA:00:00:00:00:00:01 "},
        {"block ack with -e", dlt_80211, ba, "-n -e", "RA:00:00:00:00:00:01 BA"},
        {"block ack cut before address 1 ends", dlt_80211, ba, "-n -e -v", "258us BA[|802.11]", 8},
        {"block ack request", dlt_80211, bar, "-n",
         "BAR RA:00:00:00:00:00:01 TA:00:00:00:00:00:02 CTL(4) SEQ(80) "},
        {"block ack request with -e", dlt_80211, bar, "-n -e",
         " RA:00:00:00:00:00:01 TA:00:00:00:00:00:02 CTL(4) SEQ(80) BAR"},
        {"PS-poll: AID, no duration", dlt_80211, pspoll, "-n -v -e",
         "BSSID:00:00:00:00:00:01 TA:00:00:00:00:00:02 Power Save-Poll AID(c005)"},
        {"CF-End with -e", dlt_80211, cfend, "-n -e", "RA:00:00:00:00:00:01 BSSID:00:00:00:00:00:02 CF-End"},
        {"control wrapper", dlt_80211, from_hex("7400"), "-n -e", "(H) Unknown Ctrl SubtypeControl Wrapper"},
        {"reserved subtype", dlt_80211, from_hex("1400"), "-n", "Unknown Ctrl Subtype"},
        {"CTS cut", dlt_80211, cts, "-n", "[|802.11]", 9},
    };
    for (const row &r : rows)
        check(r);
}

// Radiotap header: version 0, header length, the presence bitmaps, fields.
bytes radiotap(std::initializer_list<uint32_t> bitmaps, const bytes &fields)
{
    bytes b{0, 0};
    // The length is computed, so headers with a false one are written as raw bytes in the tests.
    // Fields are copied as given, and the caller must include alignment padding, counted from the
    // header's start.
    le16(b, unsigned(4 + 4 * bitmaps.size() + fields.size()));
    for (uint32_t m : bitmaps) {
        le16(b, m & 0xffff);
        le16(b, m >> 16);
    }
    put_bytes(b, fields);
    return b;
}

TEST(Ieee80211, Radiotap)
{
    // flags, rate 0x6c, channel 2437 flags 0x00a0, antenna signal -40.
    const bytes typical = radiotap({0x2e}, from_hex("00 6c 8509 a000 d8"));
    const bytes with_fcs = radiotap({0x2e}, from_hex("10 6c 8509 a000 d8"));
    const bytes tsft = radiotap({0x03}, from_hex("0102030405060708 06"));
    const bytes mcs = radiotap({0x80000}, from_hex("07 00 07"));
    // Flags 0x75 are bandwidth 1 for 40 MHz, 0x04 for short GI, 0x08 clear for mixed format, 0x10
    // for LDPC and 3 in bits 5 and 6 for STBC.
    const bytes mcs40 = radiotap({0x80000}, from_hex("3f 75 0f"));
    // The two channel fields disagree on purpose: 0x099e is 2462 MHz in the plain one and 0x146c
    // is 5228 MHz in the extended one, which must win.
    const bytes xchannel = radiotap({0x40008}, from_hex("9e09 1400 40010200 6c14 03 14"));
    // The 00 after f1 is padding: noise sits at offset 10 and the 16-bit quality needs an even
    // offset, 12. f1 and f6 are signed, -15 and -10, while the attenuations are stored positive
    // and printed with a minus.
    const bytes misc = radiotap({0x3fd0}, from_hex("0203 f1 00 1000 2000 0500 f6 01 07 08"));
    // Flags, rate 6 Mb/s, channel 2437, dB TX attenuation 3 (16 bits), TX
    // power 20 dBm, antenna 1: a transmit header as a driver reports it.
    const bytes tx_report = from_hex("00 00 1200 0e0e0000 00 0c 8509 a000 0300 14 01");
    // Two bitmaps move the fields to offset 12. The second sets bit 0, a timestamp, but no bytes
    // follow for it, so a walk that went on would end in a truncation mark.
    const bytes second_bitmap = radiotap({0x80000006, 0x00000001}, from_hex("04 16"));
    const bytes vendor = radiotap({0x40000004}, from_hex("02 00 001122 00 0200 aabb"));
    // Bit 0 needs 8 bytes and 4 are left. The header length still tells where the frame starts, so
    // ATIM follows the mark.
    const bytes short_fields = radiotap({0x0000000d}, from_hex("00000000"));
    const bytes frame = beacon(0x0001);
    const std::string beacon_text = "Beacon (test) [1.0* 2.0* 5.5* 11.0* Mbit] ESS CH: 6";
    const std::string typical_text = "54.0 Mb/s 2437 MHz 11b -40dB signal " + beacon_text;
    // Read as 8 bits, the attenuation 03 00 would leave 00 to be the power and 0x14 to be antenna
    // 20, so the two later fields reveal a wrong width.
    const std::string tx_report_text = "6.0 Mb/s 2437 MHz 11b -3dB tx power 20dBm tx power antenna 1 " + beacon_text;
    const bytes fcs_frame = cat(cat(with_fcs, frame), from_hex("de ad be ef"));
    // Without the FCS flag, de ad reads as element 0xde with 173 data bytes, of which 2 exist,
    // hence the mark. The row with a further bitmap has bytes for it in the capture, but past the
    // stated length of 8, and that length is the limit.
    const row rows[] = {
        {"typical field set", dlt_radiotap, cat(typical, frame), "-n", typical_text.c_str()},
        {"FCS flag hides the last 4 bytes", dlt_radiotap, fcs_frame, "-n", typical_text.c_str()},
        {"without the flag they are an element", dlt_radiotap, cat(cat(typical, frame), from_hex("de ad be ef")),
         "-n", "54.0 Mb/s 2437 MHz 11b -40dB signal Beacon (test) [1.0* 2.0* 5.5* 11.0* Mbit] ESS CH: 6[|802.11]"},
        {"TSFT aligned to 8, flags", dlt_radiotap, cat(tsft, mac_header(0x0090)), "-n",
         "578437695752307201us tsft short preamble wep ATIM"},
        {"MCS, 20 MHz long GI", dlt_radiotap, cat(mcs, mac_header(0x0090)), "-n",
         "65.0 Mb/s MCS 7 20 MHz lon GI ATIM"},
        {"MCS, 40 MHz short GI, every known bit", dlt_radiotap, cat(mcs40, mac_header(0x0090)), "-n",
         "300.0 Mb/s MCS 15 40 MHz short GI mixed LDPC FEC RX-STBC3 ATIM"},
        {"extended channel replaces the channel", dlt_radiotap, cat(xchannel, mac_header(0x0090)), "-n",
         "5228 MHz 11a ht/40+ ATIM"},
        {"FHSS, noise, quality, attenuation, power, antenna, dB fields", dlt_radiotap,
         cat(misc, mac_header(0x0090)), "-n",
         "fhset 2 fhpat 3 -15dB noise 16 sq -32 tx power -5dB tx power -10dBm tx power antenna 1 7dB signal 8dB noise ATIM"},
        {"dB TX attenuation is 16 bits", dlt_radiotap, cat(tx_report, frame), "-n",
         tx_report_text.c_str()},
        {"second bitmap ends the walk", dlt_radiotap, cat(second_bitmap, mac_header(0x0090)), "-n",
         "wep 11.0 Mb/s [bit 31] ATIM"},
        {"vendor namespace skipped", dlt_radiotap, cat(vendor, mac_header(0x0090)), "-n", "1.0 Mb/s ATIM"},
        {"field past the header length", dlt_radiotap, cat(short_fields, mac_header(0x0090)), "-n",
         "[|802.11]ATIM"},
        {"header shorter than 8", dlt_radiotap, from_hex("00 00 08 00 00 00"), "-n", "[|802.11]"},
        {"header length past the capture", dlt_radiotap, cat(typical, frame), "-n", "[|802.11]", 10},
        {"further bitmap outside the header", dlt_radiotap, from_hex("00 00 08 00 00 00 00 80 00 00 00 00"), "-n",
         "[|802.11]"},
        {"frame cut after the radiotap header", dlt_radiotap, cat(typical, frame), "-n",
         "54.0 Mb/s 2437 MHz 11b -40dB signal [|802.11]", 15 + 20},
    };
    for (const row &r : rows)
        check(r);
}

TEST(Ieee80211, ChannelInfo)
{
    struct channel_row {
        unsigned frequency;
        uint32_t flags;
        const char *expected;
    } rows[] = {
        {2412, 0x00a0, "2412 MHz 11b "},
        {2412, 0x00c0, "2412 MHz 11g "},
        {2412, 0x0480, "2412 MHz 11g "},
        {2412, 0x40c0, "2412 MHz 11g/10Mhz "},
        {5180, 0x0140, "5180 MHz 11a "},
        {5180, 0x8140, "5180 MHz 11a/5Mhz "},
        {2412, 0x0880, "2412 MHz FHSS "},
        {5180, 0x10150, "5180 MHz 11a Turbo ht/20 "},
        {5180, 0x40140, "5180 MHz 11a ht/40- "},
    };
    for (const channel_row &r : rows) {
        bytes fields;
        le16(fields, r.frequency);
        le16(fields, r.flags & 0xffff);
        // Flags above 0xffff need the extended field. The plain channel's bit is set as well, so
        // its 4 bytes are present as zeros, and they also put the extended field at offset 12, a
        // multiple of 4 as its alignment requires.
        const bytes header = r.flags > 0xffff ? radiotap({0x40008}, cat(cat(bytes{0, 0, 0, 0}, bytes{uint8_t(r.flags),
                                                            uint8_t(r.flags >> 8), uint8_t(r.flags >> 16), 0}),
                                                            cat(bytes{uint8_t(r.frequency), uint8_t(r.frequency >> 8)},
                                                                bytes{36, 20})))
                                              : radiotap({0x08}, fields);
        EXPECT_EQ(print_packet(dlt_radiotap, cat(header, mac_header(0x0090)), "-n"),
                  std::string(r.expected) + "ATIM")
            << r.frequency << " " << r.flags;
    }
}

TEST(Ieee80211, PrismAndAvs)
{
    bytes prism = from_hex("00000044");
    prism.resize(144, 0);
    // Both words are big-endian. The second, 0x40, is the header length and must match the 64
    // below, since the frame is found by it.
    bytes avs = from_hex("80211001 00000040");
    avs.resize(64, 0);
    const bytes frame = beacon(0x0001);
    const std::string beacon_text = "Beacon (test) [1.0* 2.0* 5.5* 11.0* Mbit] ESS CH: 6";
    // The first word tells the two headers apart on link type 119. The caplen rows stop one byte
    // before a need: 3 of 4, 143 of 144, 7 of 8 and 63 of 64. A stated length of 7 cannot even
    // hold the version and length words.
    const row rows[] = {
        {"prism header", dlt_prism, cat(prism, frame), "-n", beacon_text.c_str()},
        {"AVS header on the prism link type", dlt_prism, cat(avs, frame), "-n", beacon_text.c_str()},
        {"AVS header", dlt_avs, cat(avs, frame), "-n", beacon_text.c_str()},
        {"prism cut before the code", dlt_prism, prism, "-n", "[|802.11]", 3},
        {"prism header cut", dlt_prism, cat(prism, frame), "-n", "[|802.11]", 143},
        {"AVS cut before its length", dlt_avs, avs, "-n", "[|802.11]", 7},
        {"AVS length past the capture", dlt_avs, cat(avs, frame), "-n", "[|802.11]", 63},
        {"AVS length below 8", dlt_avs, from_hex("80211002 00000007 00000000"), "-n", "[|802.11]"},
    };
    for (const row &r : rows)
        check(r);
}

} // namespace
