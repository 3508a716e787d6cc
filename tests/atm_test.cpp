// ATM link types (RFC 1483, Sun ATM), VPI 0 signalling channels, OAM cells.
#include "printers/link/atm.h"

#include "tests/builders.h"

#include <gtest/gtest.h>
#include <pcap/dlt.h>

namespace {

// CRC-10 (x^10 + x^9 + x^5 + x^4 + x + 1) computed bit by bit: the
// remainder of the payload taken as one polynomial, CRC field zeroed.
unsigned bitwise_crc10(const bytes &payload)
{
    // 0x633 is the polynomial with its top term: 0x400, 0x200, 0x20, 0x10, 2 and 1. Message bits
    // enter r from the right, so the ten zero bits that the division needs at the end must be part
    // of the input; the zeroed CRC field supplies them.
    unsigned r = 0;
    for (size_t i = 0; i < payload.size(); ++i) {
        // The CRC fills the low two bits of byte 46 and all of byte 47, so the mask 0xfc keeps the
        // six bits above it in the sum. The indexes assume a 48-byte payload.
        unsigned byte = (i == 46) ? payload[i] & 0xfc : (i == 47) ? 0 : payload[i];
        for (int bit = 7; bit >= 0; --bit) {
            r = (r << 1) | ((byte >> bit) & 1);
            if (r & 0x400)
                r ^= 0x633;
        }
    }
    return r;
}

// An OAM cell: optional HEC byte, 4-byte header, 48-byte payload whose first
// bytes are `fields`; the CRC-10 is filled in, then xor-ed with crc_error.
bytes oam_cell(unsigned vpi, unsigned vci, unsigned pt, unsigned clp, const bytes &fields, unsigned crc_error = 0,
               unsigned hec = 1)
{
    bytes payload = fields;
    // Pads with filler up to 48 bytes and would cut a longer list. The last two bytes are cleared
    // next, so fields beyond byte 45 would be lost.
    payload.resize(48, 0x6a);
    payload[46] = 0;
    payload[47] = 0;
    // crc_error must stay below 0x400, or it would set bits of byte 46 that lie outside the CRC.
    unsigned crc = bitwise_crc10(payload) ^ crc_error;
    payload[46] = uint8_t(crc >> 8);
    payload[47] = uint8_t(crc);
    bytes cell;
    // With this byte the cell has 53 bytes and its CRC sits at 51 and 52; without it the cell has
    // 52 and the CRC sits at 50 and 51. The tests below read the CRC back by these offsets.
    if (hec)
        put8(cell, 0x55);
    // For example vpi 7, vci 100, pt 4, clp 0 gives 0x00700648. Nothing is masked, so too large a
    // value would spill into the field on its left.
    put32(cell, vpi << 20 | vci << 4 | pt << 1 | clp);
    put_bytes(cell, payload);
    return cell;
}

// Puts the four-byte pseudo-header before the payload: flags, VPI, 16-bit VCI. The top bit of
// flags is the direction and the low bits are the traffic type, so 0x81 is a transmitted LANE
// frame and 0x02 a received LLC one.
bytes sunatm(unsigned flags, unsigned vpi, unsigned vci, const bytes &payload)
{
    bytes b;
    put8(b, flags);
    put8(b, vpi);
    put16(b, vci);
    put_bytes(b, payload);
    return b;
}

// The first operand is taken by value, so shared constants such as snap_ip stay unchanged and
// calls can be nested.
bytes cat(bytes a, const bytes &b)
{
    put_bytes(a, b);
    return a;
}

// An ICMP echo request in IPv4, 10.0.0.1 > 10.0.0.2.
bytes ping()
{
    bytes icmp = from_hex("0800 0000 1234 0001 61626364");
    // The checksum field must still be zero while the sum is taken. Id 0x1234 is the 4660 in
    // ping_body, and eight header bytes plus four of data make its length 12.
    set16(icmp, 2, test_checksum(icmp.data(), icmp.size()));
    return cat(ipv4(1, {10, 0, 0, 1}, {10, 0, 0, 2}, unsigned(icmp.size())), icmp);
}

const bytes snap_ip = from_hex("aaaa03 000000 0800");
// The IPv4 line; "IP " leads it unless -e printed a link header.
const std::string ping_body = "10.0.0.1 > 10.0.0.2: ICMP echo request, id 4660, seq 1, length 12";
// Must stay below ping_body, because namespace-scope objects in one source file are initialized in
// order of definition.
const std::string ping_text = "IP " + ping_body;
// What the LLC printer shows of the SNAP header with -e.
const std::string llc_text = "LLC, dsap SNAP (0xaa) Individual, ssap SNAP (0xaa) Command, ctrl 0x03: "
                             "oui Ethernet (0x000000), ethertype IPv4 (0x0800): ";

// Calls print_oam_cell on an exact-size copy framed as the print handler
// frames a packet (the Juniper printers hand it cells without a HEC byte).
std::string direct_oam(const bytes &cell, unsigned length, unsigned hec, const char *options)
{
    dissect_context *ctx = harness_context();
    apply_options(ctx, options);
    bytes copy = cell;
    ctx->packet_start = copy.data();
    // One past the last captured byte. The length argument is independent of it, which lets a test
    // claim 52 bytes and supply 51.
    ctx->snapend = copy.data() + copy.size();
#ifdef PACSIFT_CHECKED
    // Set just for the duration of the call and cleared afterwards, since the packet pointers in
    // the context refer to a local copy that dies on return.
    checked_context = ctx;
#endif
    int result = print_oam_cell(ctx, copy.data(), length, hec);
#ifdef PACSIFT_CHECKED
    checked_context = nullptr;
#endif
    EXPECT_EQ(result, 1);
    std::string text;
    char buffer[4096];
    size_t n;
    // Drains the output in chunks until nothing is left. The text is appended by count, so it
    // needs no terminating zero and may exceed the buffer.
    while ((n = output_take(buffer, sizeof buffer)) != 0)
        text.append(buffer, n);
    return text;
}

struct atm_case {
    const char *name;
    int dlt;
    bytes data;
    const char *options;
    std::string expected;
    // Counts from the first byte of data, pseudo-header included. The default means no cut, and
    // being last it can be left out of a row.
    unsigned caplen = ~0u;
};

void run_cases(const std::vector<atm_case> &cases)
{
    for (const atm_case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(print_packet(c.dlt, c.data, c.options, c.caplen), c.expected);
    }
}

TEST(AtmRfc1483, Encapsulations)
{
    // Twenty bytes, of which -e shows the first sixteen as two groups of eight. A capture of 19
    // bytes is therefore one short of the header and yields just the truncation mark.
    bytes mac802_6 = from_hex("01020304 05060708 090a0b0c 0d0e0f10 11121314");
    run_cases({
        {"LLC/SNAP IP", DLT_ATM_RFC1483, cat(snap_ip, ping()), "-n", ping_text},
        {"LLC/SNAP IP with -e adds no header", DLT_ATM_RFC1483, cat(snap_ip, ping()), "-n -e",
         llc_text + ping_body},
        {"802.6 header skipped", DLT_ATM_RFC1483, cat(mac802_6, cat(snap_ip, ping())), "-n", ping_text},
        {"802.6 header with -e", DLT_ATM_RFC1483, cat(mac802_6, cat(snap_ip, ping())), "-n -e",
         "0102030405060708 090a0b0c0d0e0f10 " + llc_text + ping_body},
        {"802.6 header not captured", DLT_ATM_RFC1483, cat(mac802_6, snap_ip), "-n", "[|atm]", 19},
        {"below three bytes", DLT_ATM_RFC1483, from_hex("aaaa"), "-n", "[|atm]"},
        {"Cisco NLPID", DLT_ATM_RFC1483, from_hex("03 81 1c 01"), "-n -e -q",
         "CNLPID CLNP [bad length 3]"},
    });
}

TEST(AtmRfc1483, HeaderLengthReported)
{
    // The dump after the link header starts past the 802.6 header only.
    bytes mac802_6 = from_hex("01020304 05060708 090a0b0c 0d0e0f10 11121314");
    // The dump opens with the LLC/SNAP bytes and then 4500, the start of the IPv4 header. The bare
    // frame below must give the same first line, which shows that the 20 bytes were skipped and
    // the SNAP header was not.
    std::string with_mac = print_packet(DLT_ATM_RFC1483, cat(mac802_6, cat(snap_ip, ping())), "-n -x");
    EXPECT_NE(with_mac.find("0x0000:  aaaa 0300 0000 0800 4500"), std::string::npos) << with_mac;
    std::string bare = print_packet(DLT_ATM_RFC1483, cat(snap_ip, ping()), "-n -x");
    EXPECT_NE(bare.find("0x0000:  aaaa 0300 0000 0800 4500"), std::string::npos) << bare;
}

TEST(SunAtm, TrafficTypesAndDirection)
{
    // The two-byte LECID comes before the Ethernet header. It is not counted in the printed
    // length: 14 + 20 + 12 = 46.
    bytes lane_frame = cat(from_hex("0007"), cat(ether(0x0800), ping()));
    // Types 0 and 3 both end up in the LLC printer, as the raw rows with 0x80 and 0x83 show. A
    // LANE frame that starts with ff00 is control, and its opcode is read at offset 4.
    run_cases({
        {"LLC, received", DLT_SUNATM, sunatm(0x02, 1, 100, cat(snap_ip, ping())), "-n -e",
         "Rx: VPI:1 VCI:100 " + llc_text + ping_body},
        {"raw goes to LLC, transmitted", DLT_SUNATM, sunatm(0x80, 0, 32, cat(snap_ip, ping())), "-n",
         ping_text},
        {"raw with -e", DLT_SUNATM, sunatm(0x83, 2, 0x1234, cat(snap_ip, ping())), "-n -e",
         "Tx: VPI:2 VCI:4660 " + llc_text + ping_body},
        {"LANE data frame", DLT_SUNATM, sunatm(0x01, 0, 40, lane_frame), "-n", ping_text},
        {"LANE data frame with -e", DLT_SUNATM, sunatm(0x81, 0, 40, lane_frame), "-n -e",
         "Tx: VPI:0 VCI:40 lecid:7 00:66:77:88:99:aa > 00:11:22:33:44:55, ethertype IPv4 (0x0800), length 46: " + ping_body},
        {"LANE control frame", DLT_SUNATM, sunatm(0x01, 0, 41, from_hex("ff00 0101 0006 0000")), "-n",
         "LANE control LE_ARP_REQUEST (0x0006), length 8"},
        {"LANE header not captured", DLT_SUNATM, sunatm(0x01, 0, 41, from_hex("ff")), "-n", " [|lane]"},
        {"pseudo-header not captured", DLT_SUNATM, from_hex("020001"), "-n", "[|atm]"},
    });
}

TEST(SunAtm, SignallingChannels)
{
    // On VPI 0 the VCI selects the decoder: 1, 2, 5 and 16 here. The last row uses VPI 1 to show
    // that VCI 5 has no special meaning there. A Q.2931 message starts with 09, the call reference
    // length and three reference bytes; its type is the sixth byte, so five bytes count as
    // truncated.
    run_cases({
        {"Q.2931 Setup", DLT_SUNATM, sunatm(0x00, 0, 5, from_hex("09 03 80 12 34 05 80 00 00")), "-n",
         "Q.2931:Setup CALL_REF:0x801234"},
        {"Q.2931 Release_complete", DLT_SUNATM, sunatm(0x00, 0, 5, from_hex("09 03 00 00 01 5a")), "-n",
         "Q.2931:Release_complete CALL_REF:0x000001"},
        {"Q.2931 unknown message", DLT_SUNATM, sunatm(0x00, 0, 5, from_hex("09 03 00 00 01 63")), "-n",
         "Q.2931:msgtype#99 CALL_REF:0x000001"},
        {"Q.2931 truncated", DLT_SUNATM, sunatm(0x00, 0, 5, from_hex("09 03 00 00 01")), "-n", "Q.2931 [|atm]"},
        {"SSCOP", DLT_SUNATM, sunatm(0x00, 0, 5, from_hex("0a 00 00 00")), "-n", "SSCOP, proto 10 "},
        {"signalling, nothing captured", DLT_SUNATM, sunatm(0x00, 0, 5, {}), "-n", "[|atm]"},
        {"signalling with -e", DLT_SUNATM, sunatm(0x00, 0, 5, from_hex("09 03 00 00 01 07")), "-n -e",
         "Rx: VPI:0 VCI:5 Q.2931:Connect CALL_REF:0x000001"},
        {"meta-signalling", DLT_SUNATM, sunatm(0x00, 0, 1, from_hex("0102")), "-n", "meta: "},
        {"broadcast signalling", DLT_SUNATM, sunatm(0x00, 0, 2, from_hex("0102")), "-n", "broadcast sig: "},
        {"ILMI is SNMP", DLT_SUNATM, sunatm(0x00, 0, 16, from_hex("3003020100")), "-n", "ilmi:  [nothing to parse]"},
        {"VCI 5 on another VPI is LLC", DLT_SUNATM, sunatm(0x00, 1, 5, cat(snap_ip, ping())), "-n", ping_text},
    });
}

TEST(SunAtm, OamF4Cells)
{
    // The first byte holds the cell type in its high half and the function type in its low half,
    // so 0x18 is Fault Management, Loopback. The indicator, a four-byte tag and two 12-byte
    // identifiers follow.
    bytes loopback = from_hex("18 01 deadbeef 0001 0203 0405 0607 0809 0a0b"
                              "a0a1 a2a3 a4a5 a6a7 a8a9 aaab");
    // The Location-ID printed for this cell has 16 bytes, so the trailing 11 must not appear in
    // the text.
    bytes ais = from_hex("10 6e 00112233 44556677 8899aabb ccddeeff 11");
    bytes good = oam_cell(0, 3, 5, 0, loopback);
    unsigned crc = unsigned(good[51] << 8 | good[52]) & 0x3ff;
    char crc_text[16];
    snprintf(crc_text, sizeof crc_text, "0x%03x", crc);
    char bad_text[16];
    // The printer shows the CRC carried in the cell, not the one it computes, so the expected
    // value has the same bit flipped as the damaged cell.
    snprintf(bad_text, sizeof bad_text, "0x%03x", crc ^ 0x001);
    std::string summary = "OAM F4 (segment), vpi 0, vci 3, payload [ VCC OAM F5 flow end-to-end ], clp 0, length 53";
    std::string loopback_detail = "\n\tcell-type Fault Management (1), func-type Loopback (8)"
                                  "\n\tLoopback-Indicator Request, Correlation-Tag 0xdeadbeef"
                                  "\n\tLocation-ID 0001 0203 0405 0607 0809 0a0b "
                                  "\n\tSource-ID   a0a1 a2a3 a4a5 a6a7 a8a9 aaab ";
    bytes ais_cell = oam_cell(0, 4, 4, 1, ais);
    unsigned ais_crc = unsigned(ais_cell[51] << 8 | ais_cell[52]) & 0x3ff;
    char ais_text[16];
    snprintf(ais_text, sizeof ais_text, "0x%03x", ais_crc);
    // The two captures are each one byte short: 52 of the 53 cell bytes leave the summary but no
    // details, and four of the five header bytes leave nothing but the mark.
    run_cases({
        {"summary", DLT_SUNATM, sunatm(0x00, 0, 3, good), "-n", summary},
        {"good CRC", DLT_SUNATM, sunatm(0x00, 0, 3, good), "-n -v",
         summary + loopback_detail + "\n\tcksum " + crc_text + " (correct)"},
        {"bad CRC", DLT_SUNATM, sunatm(0x00, 0, 3, oam_cell(0, 3, 5, 0, loopback, 0x001)), "-n -v",
         summary + loopback_detail + "\n\tcksum " + bad_text + " (incorrect)"},
        {"AIS on the end-to-end flow", DLT_SUNATM, sunatm(0x00, 0, 4, ais_cell), "-n -v",
         "OAM F4 (end), vpi 0, vci 4, payload [ VCC OAM F5 flow segment ], clp 1, length 53"
         "\n\tcell-type Fault Management (1), func-type AIS (0)"
         "\n\tFailure-type 0x6e"
         "\n\tLocation-ID 0011 2233 4455 6677 8899 aabb ccdd eeff "
         "\n\tcksum " +
             std::string(ais_text) + " (correct)"},
        {"payload not captured", DLT_SUNATM, sunatm(0x00, 0, 3, good), "-n -v", summary + " [|oam]", 4 + 52},
        {"header not captured", DLT_SUNATM, sunatm(0x00, 0, 3, good), "-n -v", "[|oam]", 4 + 4},
    });
}

TEST(OamCell, CellAndFunctionTypes)
{
    struct row {
        bytes fields;
        unsigned vci, pt;
        const char *detail;
    };
    // The function name depends on the cell type: 4 is Continuity Check under type 1, while under
    // type 8 it is 1. VCI 3 and 4 select the F4 wording, and other VCIs give F5.
    const row rows[] = {
        {from_hex("14"), 100, 4,
         "OAM F5, vpi 7, vci 100, payload [ VCC OAM F5 flow segment ], clp 0, length 52"
         "\n\tcell-type Fault Management (1), func-type Continuity Check (4)"},
        {from_hex("22"), 3, 0,
         "OAM F4 (segment), vpi 7, vci 3, payload [ user data, uncongested, SDU 0 ], clp 0, length 52"
         "\n\tcell-type Performance Management (2), func-type Monitoring and Reporting (2)"},
        {from_hex("81"), 4, 7,
         "OAM F4 (end), vpi 7, vci 4, payload [ Unknown ], clp 0, length 52"
         "\n\tcell-type activate/deactivate (8), func-type Continuity Check (1)"},
        {from_hex("1f"), 9, 6,
         "OAM F5, vpi 7, vci 9, payload [ Traffic Control and resource Mgmt ], clp 0, length 52"
         "\n\tcell-type Fault Management (1), func-type none (15)"},
        {from_hex("f3"), 9, 6,
         "OAM F5, vpi 7, vci 9, payload [ Traffic Control and resource Mgmt ], clp 0, length 52"
         "\n\tcell-type System Management (15), func-type unknown (3)"},
        {from_hex("50"), 9, 6,
         "OAM F5, vpi 7, vci 9, payload [ Traffic Control and resource Mgmt ], clp 0, length 52"
         "\n\tcell-type unknown (5), func-type unknown (0)"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.detail);
        bytes cell = oam_cell(7, r.vci, r.pt, 0, r.fields, 0, 0);
        char tail[40];
        // The CRC differs from row to row, so its line is built from the cell and added to the
        // fixed text.
        snprintf(tail, sizeof tail, "\n\tcksum 0x%03x (correct)", unsigned(cell[50] << 8 | cell[51]) & 0x3ff);
        EXPECT_EQ(direct_oam(cell, 52, 0, "-v"), std::string(r.detail) + tail);
    }
    // Loopback reply: the indicator's low bit only.
    bytes reply = oam_cell(7, 9, 6, 0, from_hex("18 fe 00000001"), 0, 0);
    // The indicator 0xfe has its other seven bits set, so a printer that tested the whole byte for
    // non-zero would wrongly say Request.
    std::string text = direct_oam(reply, 52, 0, "-v");
    EXPECT_NE(text.find("Loopback-Indicator Reply, Correlation-Tag 0x00000001"), std::string::npos) << text;
    // The whole cell must be captured for the detail lines.
    bytes short_cell(reply.begin(), reply.end() - 1);
    // Length still says 52 while 51 bytes are captured, so the summary keeps the claimed length
    // and the mark replaces the details.
    EXPECT_EQ(direct_oam(short_cell, 52, 0, "-v"),
              "OAM F5, vpi 7, vci 9, payload [ Traffic Control and resource Mgmt ], clp 0, length 52 [|oam]");
}

TEST(OamCell, ReferenceCrc)
{
    // An all-zero payload with a CRC of 0 checks; flipping any one bit of
    // the payload does not.
    bytes cell(4 + 48, 0);
    EXPECT_NE(direct_oam(cell, 52, 0, "-v").find("cksum 0x000 (correct)"), std::string::npos);
    // The stored CRC stays 0 while the remainder becomes non-zero: a lone bit is a single power of
    // x, which this polynomial cannot divide.
    cell[4 + 10] = 0x01;
    EXPECT_NE(direct_oam(cell, 52, 0, "-v").find("cksum 0x000 (incorrect)"), std::string::npos);
}

} // namespace
