// OSI network layer printers over LLC: IS-IS PDUs two isisd routers sent
// (LAN and point-to-point hellos signed with HMAC-MD5, LSPs, CSNPs,
// PSNPs), an LSP with the older TLVs, CLNP data and error reports, ES-IS
// hellos and redirects; checksums, digests with -M, bad lengths and a
// truncation sweep.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Compares the text print_packet gives for OSI frames with expected strings. The frames are hex
// constants passed through frame(), which adds padding and sets the 802.3 length, and osi_text()
// prints one and drops whatever comes before the OSI part. Tables of rows go through run();
// damaged frames come from with(), which patches a copy of a good one at an offset counted from
// pdu_at or found by search. Expected texts shared by several rows are split at the digest
// verdict, because that part changes with the -M key. The shared constants are not modified, so
// the tests can run in any order.
const unsigned all = ~0u;

// The frame with its 802.3 length field set, padded with IS-IS padding
// TLVs (type 8, up to 255 zero bytes) to `total` bytes as isisd pads its
// hellos.
bytes frame(const char *hex, size_t total = 0)
{
    bytes b = from_hex(hex);
    // A full padding TLV takes 257 bytes: type, length and 255 of value. The 129 bytes of
    // lan_hello with total 1514 get five of them, which makes 1414 and leaves 100 for the last
    // TLV. With total 0 neither this loop nor the step after it adds anything.
    while (total >= b.size() + 257) {
        put8(b, 8);
        put8(b, 255);
        b.resize(b.size() + 255, 0);
    }
    // At most 256 bytes are missing here, so rest is at most 254 and fits its length byte. For
    // lan_hello it is 100 - 2 = 98. A gap of two gives an empty TLV; a gap of one stays open,
    // since no TLV fits in it.
    if (total >= b.size() + 2) {
        size_t rest = total - b.size() - 2;
        put8(b, 8);
        put8(b, unsigned(rest));
        b.resize(b.size() + rest, 0);
    }
    // The length counts the bytes after the 14-byte Ethernet header, so it can only be set once
    // the padding is in place: 1514 - 14 = 1500, or 0x05dc. The two bytes the hex has at offset 12
    // are overwritten, so they have no effect on a test.
    set16(b, 12, unsigned(b.size() - 14));
    return b;
}

// Returns the printed text from the protocol name on, so the expected strings need no link-layer
// part. The default caplen is the largest unsigned value, far above the size of these frames, so
// only a caller that passes its own value gets a cut capture.
std::string osi_text(const bytes &f, const char *options, unsigned caplen = all)
{
    std::string text = print_packet(DLT_EN10MB, f, options, caplen);
    // The marks are tried in list order, not by their place in the text: if a text held two of
    // them, it would start at the one listed first. "ES-IS" does not contain "IS-IS", so ES-IS
    // text gets past the first mark.
    for (const char *mark : {"IS-IS", "CLNP", "ES-IS"}) {
        size_t at = text.find(mark);
        if (at != std::string::npos)
            return text.substr(at);
    }
    // With no mark found, the whole text is kept behind a prefix that no expected string has, so
    // the comparison fails and its message shows what was printed instead.
    return "<no OSI> " + text;
}

// The LLC header is the three bytes fe fe 03, so the PDU starts at offset 17 with its protocol
// byte, 0x83, 0x81 or 0x82 in these frames. The tests write byte n of a PDU as pdu_at + n.
constexpr size_t pdu_at = 14 + 3; // after the Ethernet and LLC headers

// Takes the frame by value, so the shared constant stays as it was. It overwrites bytes and cannot
// lengthen the frame: at plus the count of values must stay within b. Checksums and lengths are
// not brought up to date, so a patch inside a checksummed range also turns the printed verdict to
// incorrect.
bytes with(bytes b, size_t at, std::initializer_list<uint8_t> v)
{
    for (uint8_t x : v)
        b[at++] = x;
    return b;
}

// L1 LAN hello from 0000.0000.0002 on the LAN of pseudonode
// 0000.0000.0001.02, signed with HMAC-MD5 under the key "hellopw".
const bytes lan_hello = frame(
    "0180c20000140af266f868a405dcfefe03831b01000f01000003000000000002"
    "000a05d940000000000001020a11368d5461797e221de96d9efb105dfbe32d81"
    "02cc8e010403490001e504000000020606eeec3d346e618404c0000202e810fe"
    "8000000000000008f266fffef868a4e91020010db80012000000000000000000"
    "02",
    1514);

// Point-to-point hello with the three-way adjacency state Up.
const bytes p2p_hello = frame(
    "09002b000005c6496133c3f305dcfefe03831401001101000003000000000002"
    "000a05d9008101cc010403490001e50400000002f00f00000000010000000000"
    "01000000018404c6336402",
    1514);

// L1 LSP of 0000.0000.0001 signed with the area key "areapw": router
// capability, TE router id, extended IS and IPv4 reachability, and the
// IPv6 multi-topology TLVs.
const bytes lsp = frame(
    "0180c2000014eeec3d346e6100cbfefe03831b01001201000000c80488000000"
    "0000010000000000037de40b0a11368bdee31e3fab7165c93ac698f07b1c2381"
    "02cc8e010403490001e5040000000289027261f2050aff00010086040aff0001"
    "16220000000000010200000a060804c00002020000000000020000000a060804"
    "c6336402de1f00020000000000010200000a120d1020010db800120000000000"
    "000000000284040aff0001871a0000000a18c000020000000a1ec63364000000"
    "000a200aff0001ed1000020000000a004020010db800120000");

// An L2 LSP with the older TLVs: IS reachability, IPv4 internal and
// external reachability, IPv6 reachability, TE sub-TLVs, an admin tag
// and a restart TLV.
const bytes lsp_old = frame(
    "0180c200001500005e00530a8870fefe03831b010014010000009304b0192168"
    "00100100000000002a855903010403490002020c000a80808019216800100200"
    "800c148080800a010000ffff0000820c5e808080ac100000fff00000ec0c0000"
    "000f003020010db8000a161c192168001002000000641106040a000c0109044c"
    "ee6b281203000007870e00000005500a090601040000004d8905636f726531d3"
    "0301001e");

// The 33-byte header has a start LSP-ID of all zeros and an end of all ones, the full range. One
// LSP Entries TLV with a single 16-byte entry follows: 33 + 2 + 16 = 51, the 0x0033 at PDU offset
// 8.
const bytes csnp = frame(
    "09002b000005c6496133c3f30036fefe03832101001801000000330000000000"
    "02000000000000000000ffffffffffffffff0910048900000000000200000000"
    "000191b5");

// A 17-byte header and one LSP Entries TLV: 17 + 2 + 16 = 35, or 0x0023. The TLV's type is
// therefore at PDU offset 17 and its length at 18, which the damage rows patch.
const bytes psnp = frame(
    "09002b0000054241e8baf0490026fefe03831101001a01000000230000000000"
    "01010910048800000000000200000000000091b5");

// CLNP data with segmentation part and a priority option, an error
// report carrying that header, and ES-IS hello and redirect PDUs.
const bytes clnp_dt = frame(
    "09002b00000500005e0053028870fefe03812801209c0030a0690a4900011921"
    "68001002000a49000119216800100100123400000033cd010501020304050607"
    "08");
// The header is 35 bytes and the data is the 40-byte header of clnp_dt without its eight data
// bytes, so the length is 35 + 40 = 75, or 0x4b. The inner header must stay byte for byte that of
// clnp_dt for its checksum to hold.
const bytes clnp_er = frame(
    "09002b00000500005e0053028870fefe038123012001004bf89f0a4900011921"
    "68001002000a49000119216800100100c1028000812801209c0030a0690a4900"
    "01192168001002000a49000119216800100100123400000033cd0105");
// Nine fixed bytes, a byte 0x01, then the length byte and ten bytes of the address: 9 + 1 + 1 + 10
// = 21, the header length 0x15.
const bytes esh = frame(
    "09002b00000500005e0053028870fefe038215010002012c52dc010a49000119"
    "216800100100");
// The title's length byte is at PDU offset 9 and its ten bytes follow, up to offset 20; the
// four-byte timer option brings the header to 24, or 0x18.
const bytes ish = frame(
    "09002b00000400005e0053028870fefe038218010004001e48eb0a4900011921"
    "6800100200c602003c");
// Three length-prefixed fields follow the nine fixed bytes: 11 bytes for the destination, 7 for
// the SNPA and a lone zero length for the NET, 28 in all. The zero length is what the "(none)"
// line tests.
const bytes redirect = frame(
    "00005e00530100005e0053028870fefe03821c010006003c71e90a4900011921"
    "68001002000600005e00530200");

// The -v text of lan_hello after its Authentication TLV, in the order of the TLVs in the frame.
// The padding lines follow from the total given to frame(): five of 255 and one of 98 fill 1514
// bytes, so another total or a longer hex string changes them.
const std::string hello_tlvs =
    "\n\t  Protocols Supported (129), length 2: IPv4 (0xcc), IPv6 (0x8e)"
    "\n\t  Area Addresses (1), length 4"
    "\n\t    Area address (length 3): 49.0001"
    "\n\t  Multi-Topology (229), length 4"
    "\n\t    Topology IPv4 unicast (0)"
    "\n\t    Topology IPv6 unicast (2)"
    "\n\t  IS Neighbors (6), length 6"
    "\n\t    SNPA ee:ec:3d:34:6e:61"
    "\n\t  IPv4 Interface Address (132), length 4"
    "\n\t    IPv4 interface address 192.0.2.2"
    "\n\t  IPv6 Interface Address (232), length 16"
    "\n\t    IPv6 interface address fe80::8f2:66ff:fef8:68a4"
    "\n\t  IPv6 Global Interface Address (233), length 16"
    "\n\t    IPv6 interface address 2001:db8:12::2"
    "\n\t  Padding (8), length 255"
    "\n\t  Padding (8), length 255"
    "\n\t  Padding (8), length 255"
    "\n\t  Padding (8), length 255"
    "\n\t  Padding (8), length 255"
    "\n\t  Padding (8), length 98";

// Ends with the digest and a space, so that a row can add the verdict and then hello_tlvs. The
// length 1497 is 1514 less the 17 bytes of Ethernet and LLC headers.
const std::string hello_head =
    "IS-IS, L1 LAN IIH, source-id 0000.0000.0002, lan-id 0000.0000.0001.02, length 1497"
    "\n\tCircuit type L1L2 (3), holding time 10s, priority 64"
    "\n\theader length 27, max-area 3"
    "\n\t  Authentication (10), length 17: HMAC-MD5 (54) 8d5461797e221de96d9efb105dfbe32d ";

// The -v text of lsp after its Authentication TLV. The TLV lengths can be checked by hand: in
// Extended IPv4 Reachability each prefix takes four metric bytes, a control byte and just the
// prefix bytes its length needs, so /24, /30 and /32 take 8 + 9 + 9 = 26.
const std::string lsp_body =
    "\n\t  Protocols Supported (129), length 2: IPv4 (0xcc), IPv6 (0x8e)"
    "\n\t  Area Addresses (1), length 4"
    "\n\t    Area address (length 3): 49.0001"
    "\n\t  Multi-Topology (229), length 4"
    "\n\t    Topology IPv4 unicast (0)"
    "\n\t    Topology IPv6 unicast (2)"
    "\n\t  Hostname (137), length 2: ra"
    "\n\t  Router Capability (242), length 5: Router-ID 10.255.0.1, Flags [none]"
    "\n\t  Traffic Engineering Router ID (134), length 4: 10.255.0.1"
    "\n\t  Extended IS Reachability (22), length 34"
    "\n\t    IS Neighbor 0000.0000.0001.02, Metric 10, sub-TLVs length 6"
    "\n\t      IPv4 Neighbor Address (8), length 4: 192.0.2.2"
    "\n\t    IS Neighbor 0000.0000.0002.00, Metric 10, sub-TLVs length 6"
    "\n\t      IPv4 Neighbor Address (8), length 4: 198.51.100.2"
    "\n\t  MT IS Reachability (222), length 31: Topology IPv6 unicast (2)"
    "\n\t    IS Neighbor 0000.0000.0001.02, Metric 10, sub-TLVs length 18"
    "\n\t      IPv6 Neighbor Address (13), length 16: 2001:db8:12::2"
    "\n\t  IPv4 Interface Address (132), length 4"
    "\n\t    IPv4 interface address 10.255.0.1"
    "\n\t  Extended IPv4 Reachability (135), length 26"
    "\n\t    IPv4 prefix 192.0.2.0/24, Metric 10, Up"
    "\n\t    IPv4 prefix 198.51.100.0/30, Metric 10, Up"
    "\n\t    IPv4 prefix 10.255.0.1/32, Metric 10, Up"
    "\n\t  MT IPv6 Reachability (237), length 16: Topology IPv6 unicast (2)"
    "\n\t    IPv6 prefix 2001:db8:12::/64, Metric 10, Up, Internal";

// Ends at the digest like hello_head. The Damage test searches this string for " (correct)" to put
// another verdict in its place, so that wording must stay in it.
const std::string lsp_head =
    "IS-IS, L1 LSP, lsp-id 0000.0000.0001.00-00, seq 0x00000003, lifetime 1160s, length 200"
    "\n\tchecksum 0x7de4 (correct), IS type L1L2 (3), Flags [ATT default]"
    "\n\theader length 27, max-area 3"
    "\n\t  Authentication (10), length 17: HMAC-MD5 (54) 8bdee31e3fab7165c93ac698f07b1c23 ";

// One case for run(): the frame, the options and the whole text expected from osi_text(). The name
// goes into the failure message only.
struct row {
    const char *name;
    bytes frame;
    const char *options;
    std::string expected;
};

// EXPECT_EQ does not stop the loop, so one run reports each row that differs, by name.
void run(const std::vector<row> &rows)
{
    for (const row &r : rows)
        EXPECT_EQ(osi_text(r.frame, r.options), r.expected) << r.name;
}

// Without -v the text is the first line alone. The digest is judged only when -M gives a key:
// "areapw" is the right key for lsp and a wrong one for lan_hello, where a second digest is
// printed before "(invalid)".
TEST(Isis, Pdus)
{
    run({
        {"lan hello summary", lan_hello, "-n",
         "IS-IS, L1 LAN IIH, source-id 0000.0000.0002, lan-id 0000.0000.0001.02, length 1497"},
        {"lan hello, no key", lan_hello, "-n -v", hello_head + "(unchecked)" + hello_tlvs},
        {"lan hello, its key", lan_hello, "-n -v -M hellopw", hello_head + "(valid)" + hello_tlvs},
        {"lan hello, another key", lan_hello, "-n -v -M areapw",
         hello_head + "4edd0f8a2f1d040750b294f68cbea672 (invalid)" + hello_tlvs},
        {"p2p hello", p2p_hello, "-n -v",
         "IS-IS, p2p IIH, source-id 0000.0000.0002, length 1497"
         "\n\tCircuit type L1L2 (3), holding time 10s, local circuit-ID 0x00"
         "\n\theader length 20, max-area 3"
         "\n\t  Protocols Supported (129), length 1: IPv4 (0xcc)"
         "\n\t  Area Addresses (1), length 4"
         "\n\t    Area address (length 3): 49.0001"
         "\n\t  Multi-Topology (229), length 4"
         "\n\t    Topology IPv4 unicast (0)"
         "\n\t    Topology IPv6 unicast (2)"
         "\n\t  Point-to-Point Adjacency State (240), length 15: State Up (0), Extended Local Circuit-ID 0x00000001, "
         "Neighbor System-ID 0000.0000.0001, Neighbor Extended Local Circuit-ID 0x00000001"
         "\n\t  IPv4 Interface Address (132), length 4"
         "\n\t    IPv4 interface address 198.51.100.2"
         "\n\t  Padding (8), length 255"
         "\n\t  Padding (8), length 255"
         "\n\t  Padding (8), length 255"
         "\n\t  Padding (8), length 255"
         "\n\t  Padding (8), length 255"
         "\n\t  Padding (8), length 152"},
        {"lsp summary", lsp, "-n",
         "IS-IS, L1 LSP, lsp-id 0000.0000.0001.00-00, seq 0x00000003, lifetime 1160s, length 200"},
        // The digest covers the LSP with its lifetime and checksum zeroed.
        {"lsp, area key", lsp, "-n -v -M areapw", lsp_head + "(valid)" + lsp_body},
        {"lsp, no key", lsp, "-n -v", lsp_head + "(unchecked)" + lsp_body},
        {"older tlvs", lsp_old, "-n -v",
         "IS-IS, L2 LSP, lsp-id 1921.6800.1001.00-00, seq 0x0000002a, lifetime 1200s, length 147"
         "\n\tchecksum 0x8559 (correct), IS type L1L2 (3), Flags [none]"
         "\n\theader length 27, max-area 3"
         "\n\t  Area Addresses (1), length 4"
         "\n\t    Area address (length 3): 49.0002"
         "\n\t  IS Reachability (2), length 12"
         "\n\t    IS Neighbor 1921.6800.1002.00, Default Metric 10, Internal"
         "\n\t  IPv4 Internal Reachability (128), length 12"
         "\n\t    IPv4 prefix 10.1.0.0/16, Default Metric 20, Internal"
         "\n\t  IPv4 External Reachability (130), length 12"
         "\n\t    IPv4 prefix 172.16.0.0/12, Default Metric 30, External"
         "\n\t  IPv6 Reachability (236), length 12"
         "\n\t    IPv6 prefix 2001:db8:a::/48, Metric 15, Up, Internal"
         "\n\t  Extended IS Reachability (22), length 28"
         "\n\t    IS Neighbor 1921.6800.1002.00, Metric 100, sub-TLVs length 17"
         "\n\t      IPv4 Interface Address (6), length 4: 10.0.12.1"
         "\n\t      Maximum Link Bandwidth (9), length 4: 1000.000 Mbps"
         "\n\t      TE Default Metric (18), length 3: 7"
         "\n\t  Extended IPv4 Reachability (135), length 14"
         "\n\t    IPv4 prefix 10.9.0.0/16, Metric 5, Up, sub-TLVs length 6"
         "\n\t      32-bit Administrative Tag (1), length 4: 77"
         "\n\t  Hostname (137), length 5: core1"
         "\n\t  Restart Signaling (211), length 3: Flags [Restart Request], Remaining holding time 30s"},
        {"csnp", csnp, "-n -v",
         "IS-IS, L1 CSNP, source-id 0000.0000.0002.00, length 51"
         "\n\tstart lsp-id 0000.0000.0000.00-00, end lsp-id ffff.ffff.ffff.ff-ff"
         "\n\theader length 33, max-area 3"
         "\n\t  LSP Entries (9), length 16"
         "\n\t    LSP-ID 0000.0000.0002.00-00, seq 0x00000001, lifetime 1161s, checksum 0x91b5"},
        {"psnp", psnp, "-n -v",
         "IS-IS, L1 PSNP, source-id 0000.0000.0001.01, length 35"
         "\n\theader length 17, max-area 3"
         "\n\t  LSP Entries (9), length 16"
         "\n\t    LSP-ID 0000.0000.0002.00-00, seq 0x00000000, lifetime 1160s, checksum 0x91b5"},
    });
}

// Each row breaks one field and expects the text up to the point where the printer gives up, or
// the full text when it can go on.
TEST(Isis, Damage)
{
    // The extended IPv4 reachability TLV of the LSP.
    const uint8_t ext_ip_tlv[] = {0x87, 0x1a};
    // An offset into the frame, not the PDU, so pdu_at is not added to it. The two bytes must
    // occur in lsp, and first at this TLV: without a match the result would be lsp.size(), and the
    // patch below would write past the end.
    const size_t ext_ip = size_t(std::search(lsp.begin(), lsp.end(), ext_ip_tlv, ext_ip_tlv + 2) - lsp.begin());
    // The bracket shows the limit that was broken: a TLV length of 32 in psnp leaves "[bad length
    // 16]", since 35 - 17 - 2 = 16 bytes remain. The first row takes the printer's own text for
    // lsp_old and swaps the 16 characters "0x8559 (correct)", so it tests only that change. For
    // the prefix row, ext_ip + 6 skips type, length and four metric bytes to reach the control
    // byte, where 0x21 means 33 bits; the LSP checksum then fails too.
    run({
        {"lsp checksum wrong", with(lsp_old, pdu_at + 24, {0x85, 0x5a}), "-n -v",
         osi_text(lsp_old, "-n -v").replace(osi_text(lsp_old, "-n -v").find("0x8559 (correct)"), 16,
                                            "0x855a (incorrect, should be 0x8559)")},
        {"tlv longer than the pdu", with(psnp, pdu_at + 18, {0x20}), "-n -v",
         "IS-IS, L1 PSNP, source-id 0000.0000.0001.01, length 35"
         "\n\theader length 17, max-area 3"
         "\n\t  LSP Entries (9), length 32 [bad length 16]"},
        {"pdu length beyond the frame", with(csnp, pdu_at + 8, {0x01, 0x00}), "-n -v",
         "IS-IS, L1 CSNP, source-id 0000.0000.0002.00, length 256"
         "\n\tstart lsp-id 0000.0000.0000.00-00, end lsp-id ffff.ffff.ffff.ff-ff"
         "\n\theader length 33, max-area 3 [bad length 256]"
         "\n\t  LSP Entries (9), length 16"
         "\n\t    LSP-ID 0000.0000.0002.00-00, seq 0x00000001, lifetime 1161s, checksum 0x91b5"},
        {"header length wrong", with(psnp, pdu_at + 1, {0x12}), "-n -v",
         "IS-IS, L1 PSNP, source-id 0000.0000.0001.01, length 35"
         "\n\theader length 18, max-area 3 [bad header length 18, should be 17]"},
        {"unknown pdu type", with(psnp, pdu_at + 4, {0x1f}), "-n -v",
         "IS-IS, Unknown PDU type (31), version 1/1, id length 0, length 35"},
        {"prefix length over 32", with(lsp, ext_ip + 6, {0x21}), "-n -v",
         lsp_head.substr(0, lsp_head.find(" (correct)")) + " (incorrect, should be 0x4118)" +
             lsp_head.substr(lsp_head.find(" (correct)") + 10) + "(unchecked)" +
             lsp_body.substr(0, lsp_body.find("\n\t    IPv4 prefix 192.0.2.0/24")) +
             "\n\t    IPv4 prefix [bad prefix length 33]"},
        {"unknown tlv dumped at -vv", with(psnp, pdu_at + 17, {0x63}), "-n -vv",
         "IS-IS, L1 PSNP, source-id 0000.0000.0001.01, length 35"
         "\n\theader length 17, max-area 3"
         "\n\t  Unknown (99), length 16"
         "\n\t    0x0000:  0488 0000 0000 0002 0000 0000 0000 91b5"},
    });
}

// Runs at -vv over each capture length from pdu_at + 2 on and checks that a cut text is a true
// beginning of the full one.
TEST(Isis, TruncationSweep)
{
    // Each cut prints the full text up to some point, then the marker
    // (the checksum and digest verdicts need the whole PDU).
    auto strip = [](std::string s) {
        // " (correct)" goes with its leading space, but "(unchecked)" without, so the space that
        // follows the digest stays. The inner loop repeats the search until no copy is left.
        for (const char *v : {" (correct)", "(unchecked)"})
            for (size_t at; (at = s.find(v)) != std::string::npos;)
                s.erase(at, strlen(v));
        return s;
    };
    // The reference goes through the same strip as the cuts; stripping one side only would make
    // the prefix comparison fail from the first verdict on.
    const std::string full = strip(osi_text(lsp, "-n -vv"));
    std::vector<std::string> cuts = print_every_cut(DLT_EN10MB, lsp, "-n -vv", pdu_at + 2);
    // The last entry is the frame with nothing cut off, which has no marker, so the loop stops
    // before it. Writing i + 1 < size also keeps an empty vector from wrapping round to a huge
    // bound.
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        std::string text = strip(cuts[i]);
        size_t at = text.find("IS-IS");
        // ASSERT rather than EXPECT: substr() below would throw if at were npos.
        ASSERT_NE(at, std::string::npos) << "cut " << i << ": " << text;
        text = text.substr(at);
        const std::string marker = " [|isis]";
        // Guards the two subtractions that follow; with a shorter text the unsigned difference
        // would wrap.
        ASSERT_GE(text.size(), marker.size()) << "cut " << i;
        EXPECT_EQ(text.substr(text.size() - marker.size()), marker) << "cut " << i << ": " << text;
        std::string before = text.substr(0, text.size() - marker.size());
        // If before were longer than full, substr() would return all of full and the two would
        // differ, so extra text in a cut fails as well as changed text.
        EXPECT_EQ(full.substr(0, before.size()), before) << "cut " << i;
    }
}

// The lifetime byte counts half seconds, so 0x20 prints as 16.0s. The segmentation line appears
// only for the data PDU; the error report has no such part. The PDU quoted in the report is
// printed like one of its own, two spaces further in.
TEST(Clnp, Pdus)
{
    // In the damage rows, header length 128 exceeds the 48-byte PDU and address length 48 the
    // 40-byte header, so printing stops before the checksum line. The option starts at PDU offset
    // 37 with its value at 39, which leaves one byte of header for a claimed length of 4: "[bad
    // length 1]". That patch lies inside the header, so the checksum is reported wrong as well.
    run({
        {"data summary", clnp_dt, "-n", "CLNPv1, Data, 49.0001.1921.6800.1001.00 > 49.0001.1921.6800.1002.00, length 48"},
        {"data -vv", clnp_dt, "-n -vv",
         "CLNPv1, Data, 49.0001.1921.6800.1001.00 > 49.0001.1921.6800.1002.00, length 48"
         "\n\tlifetime 16.0s, Flags [Segmentation permitted], header length 40, checksum 0xa069 (correct)"
         "\n\tData Unit ID 0x1234, Segment Offset 0, Total Length 51"
         "\n\t  Priority Option (0xcd), length 1: 5"
         "\n\t  0x0000:  0102 0304 0506 0708"},
        {"error report", clnp_er, "-n -v",
         "CLNPv1, Error Report, 49.0001.1921.6800.1001.00 > 49.0001.1921.6800.1002.00, length 75"
         "\n\tlifetime 16.0s, Flags [none], header length 35, checksum 0xf89f (correct)"
         "\n\t  Discard Reason Option (0xc1), length 2: Destination address unreachable (0x80), error at byte 0"
         "\n\t  discarded PDU: CLNPv1, Data, 49.0001.1921.6800.1001.00 > 49.0001.1921.6800.1002.00, length 48"
         "\n\t    lifetime 16.0s, Flags [Segmentation permitted], header length 40, checksum 0xa069 (correct)"
         "\n\t    Data Unit ID 0x1234, Segment Offset 0, Total Length 51"
         "\n\t      Priority Option (0xcd), length 1: 5"},
        {"checksum wrong", with(clnp_dt, pdu_at + 7, {0xa0, 0x6a}), "-n -v",
         "CLNPv1, Data, 49.0001.1921.6800.1001.00 > 49.0001.1921.6800.1002.00, length 48"
         "\n\tlifetime 16.0s, Flags [Segmentation permitted], header length 40, checksum 0xa06a (incorrect, should be 0xa069)"
         "\n\tData Unit ID 0x1234, Segment Offset 0, Total Length 51"
         "\n\t  Priority Option (0xcd), length 1: 5"},
        {"header length beyond the pdu", with(clnp_dt, pdu_at + 1, {0x80}), "-n -v",
         "CLNPv1, Data, length 48 [bad header length 128]"},
        {"address length beyond the header", with(clnp_dt, pdu_at + 9, {0x30}), "-n -v",
         "CLNPv1, Data [bad length 40]"},
        {"option longer than the header", with(clnp_dt, pdu_at + 38, {0x04}), "-n -v",
         "CLNPv1, Data, 49.0001.1921.6800.1001.00 > 49.0001.1921.6800.1002.00, length 48"
         "\n\tlifetime 16.0s, Flags [Segmentation permitted], header length 40, checksum 0xa069 (incorrect, should be 0xfa0c)"
         "\n\tData Unit ID 0x1234, Segment Offset 0, Total Length 51"
         "\n\t  Priority Option (0xcd), length 4 [bad length 1]"},
    });
}

// Covers the three ES-IS types and then a cut at PDU offset 12, which keeps the title's length
// byte and two of its ten bytes; the text must then stop after the PDU name, with no part of the
// address.
TEST(Esis, Pdus)
{
    // The checksum is at PDU offset 7, as in CLNP. The row that changes 0x48eb to 0x48ec expects
    // the other lines unchanged, so a bad checksum must not stop the printer.
    run({
        {"es hello", esh, "-n -v",
         "ES-IS, ES Hello, 49.0001.1921.6800.1001.00, length 21"
         "\n\tversion 1, holding time 300s, header length 21, checksum 0x52dc (correct)"
         "\n\t  Source Address (length 10): 49.0001.1921.6800.1001.00"},
        {"is hello", ish, "-n -v",
         "ES-IS, IS Hello, 49.0001.1921.6800.1002.00, length 24"
         "\n\tversion 1, holding time 30s, header length 24, checksum 0x48eb (correct)"
         "\n\t  NET (length 10): 49.0001.1921.6800.1002.00"
         "\n\t  ES Configuration Timer Option (0xc6), length 2: 60s"},
        {"redirect", redirect, "-n -v",
         "ES-IS, Redirect, 49.0001.1921.6800.1002.00 via 00:00:5e:00:53:02, length 28"
         "\n\tversion 1, holding time 60s, header length 28, checksum 0x71e9 (correct)"
         "\n\t  Destination (length 10): 49.0001.1921.6800.1002.00"
         "\n\t  SNPA (length 6): 00:00:5e:00:53:02"
         "\n\t  NET (length 0): (none)"},
        {"redirect summary", redirect, "-n",
         "ES-IS, Redirect, 49.0001.1921.6800.1002.00 via 00:00:5e:00:53:02, length 28"},
        {"checksum wrong", with(ish, pdu_at + 7, {0x48, 0xec}), "-n -v",
         "ES-IS, IS Hello, 49.0001.1921.6800.1002.00, length 24"
         "\n\tversion 1, holding time 30s, header length 24, checksum 0x48ec (incorrect, should be 0x48eb)"
         "\n\t  NET (length 10): 49.0001.1921.6800.1002.00"
         "\n\t  ES Configuration Timer Option (0xc6), length 2: 60s"},
    });
    // The capture ends inside the network entity title.
    EXPECT_EQ(osi_text(ish, "-n", unsigned(pdu_at + 12)), "ES-IS, IS Hello [|esis]");
}

} // namespace
