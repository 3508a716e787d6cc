// The Cisco link protocols behind SNAP OUI 0x00000c: VTP summary, subset,
// request and join messages, DTP and UDLD probe, echo and flush; bad
// lengths and truncation sweeps.  Frames built with scapy's VTP and DTP
// layers and by hand after RFC 5171 for UDLD, their fields checked against
// tshark's decode.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The frames in this group share a 22-byte prefix: 14 bytes of 802.3 header, then 8 of LLC and
// SNAP ending in the protocol number. Offsets into the frames and the starting point of the sweeps
// build on that 22. The 802.3 length counts the LLC and SNAP bytes too, so 0x50 (80) here leaves
// the 72 bytes of VTP that the expected text reports.
const bytes vtp_summary = from_hex(
    "01000ccccccc001b54c200010050aaaa0300000c2003020101036c6162000000000000000000000000000000000000000000000000000000"
    "000000000007c000020a393330333031303030303030000102030405060708090a0b0c0d0e0f");
// A 40-byte VTP header is followed by two VLAN records of 0x14 (20) bytes, 80 in all. A record has
// 12 bytes of fixed fields and then the name, padded to a multiple of four: "default" carries name
// length 7 but takes 8 bytes, and "voice" carries 5 and also takes 8. The padding must not show up
// in the printed name.
const bytes vtp_subset = from_hex(
    "01000ccccccc001b54c200010058aaaa0300000c2003020201036c6162000000000000000000000000000000000000000000000000000000"
    "00000000000714000107000105dc000186a164656661756c740014000105006405dc00018704766f696365000000");
const bytes vtp_request = from_hex(
    "01000ccccccc001b54c20001002eaaaa0300000c2003020300036c6162000000000000000000000000000000000000000000000000000000"
    "00000001");
// The last six bytes are first VLAN 1, last VLAN 15 and the bitmap 0x4021, read from the high bit
// down. Bits 1, 10 and 15 are set, which would be VLANs 2, 11 and 16; the last lies past the
// declared range, so only 2 and 11 may be printed.
const bytes vtp_join = from_hex(
    "01000ccccccc001b54c200010032aaaa0300000c2003010400036c6162000000000000000000000000000000000000000000000000000000"
    "00000001000f4021");
// After the version byte come TLVs whose length includes their own 4-byte header, so "lab" with
// its zero byte has length 8. The sum is 1 + 8 + 5 + 5 + 10 = 29.
const bytes dtp = from_hex("01000ccccccc001b54c200010025aaaa0300000c200401000100086c616200000200050300030005a5000400"
                           "0a001b54c20001");
// The first UDLD byte, 0x21, packs version 1 in the top three bits and opcode 1 in the low five;
// the echo has 0x22 and the flush 0x23.
const bytes udld_probe = from_hex(
    "01000ccccccc001b54c200010043aaaa0300000c0111210100000001000b464f58313233340002000b4769312f302f310003000800000000"
    "00040005070005000505000600077377310007000800000001");
// The Echo TLV is 26 bytes long: 4 of header, 4 of pair count, and two strings of 2 + 7 bytes.
// Unlike a TLV length, the length before each string does not include itself.
const bytes udld_echo = from_hex(
    "01000ccccccc001b54c200010055aaaa0300000c0111220100000001000b464f58313233340002000b4769312f302f310003001a00000001"
    "0007464f583536373800074769312f302f32000400050f0005000505000600077377310007000800000002");

// Serves both as the expected text of the plain case and as the last text of the sweep, so the two
// cannot drift apart.
const std::string subset_verbose =
    "VTPv2, Subset advertisement, domain \"lab\", revision 7, seq 1, length 80"
    "\n\tVLAN 1, name default, type Ethernet (1), status active (0x00), MTU 1500, 802.10 index 0x000186a1"
    "\n\tVLAN 100, name voice, type Ethernet (1), status active (0x00), MTU 1500, 802.10 index 0x00018704";

const std::string probe_verbose = "UDLDv1, Probe, flags [RT] (0x01), device FOX1234, port Gi1/0/1, length 59"
                                  "\n\tchecksum 0x0000"
                                  "\n\tDevice-ID (0x0001), length 11: FOX1234"
                                  "\n\tPort-ID (0x0002), length 11: Gi1/0/1"
                                  "\n\tEcho (0x0003), length 8: 0 pairs"
                                  "\n\tMessage Interval (0x0004), length 5: 7s"
                                  "\n\tTimeout Interval (0x0005), length 5: 5s"
                                  "\n\tDevice Name (0x0006), length 7: sw1"
                                  "\n\tSequence Number (0x0007), length 8: 1";

} // namespace

TEST(Vtp, Messages)
{
    run_cases({
        {"summary", vtp_summary, "-n", "VTPv2, Summary advertisement, domain \"lab\", revision 7, length 72"},
        {"summary -v", vtp_summary, "-v -n",
         "VTPv2, Summary advertisement, domain \"lab\", revision 7, length 72"
         "\n\tfollowers 1, updater 192.0.2.10, update time 930301000000"
         "\n\tMD5 digest 000102030405060708090a0b0c0d0e0f"},
        {"subset -v", vtp_subset, "-v -n", subset_verbose},
        {"request", vtp_request, "-n", "VTPv2, Advertisement request, domain \"lab\", start value 1, length 38"},
        {"join -v", vtp_join, "-v -n",
         "VTPv1, Join message, domain \"lab\", VLANs 1-15, length 42\n\tactive 2 11"},
    });
}

TEST(Vtp, BadAndCut)
{
    bytes short_record = vtp_subset;
    // The first VLAN record starts at 22 + 40 = 62, and its first byte is its length.
    short_record[62] = 8; // a VLAN record shorter than its fixed fields
    run_cases({
        {"VLAN record too short", short_record, "-v -n",
         "VTPv2, Subset advertisement, domain \"lab\", revision 7, seq 1, length 80"
         "\n\tVLAN record, length 8 [bad length 8]"},
        {"unknown code", from_hex("01000ccccccc001b54c200010010aaaa0300000c2003020900"), "-n",
         "VTPv2, Unknown message type (9), length 3"},
    });
    // The sweep starts at 22 captured bytes, where the link headers are whole and no VTP byte is
    // present.
    std::vector<std::string> texts = print_every_cut(DLT_EN10MB, vtp_subset, "-v -n", 22);
    // The last text belongs to the uncut frame and is left out here. Adding to i, rather than
    // subtracting from size(), keeps the unsigned bound from wrapping if the vector is empty.
    for (unsigned i = 0; i + 1 < texts.size(); ++i)
        EXPECT_TRUE(texts[i].ends_with(" [|vtp]")) << 22 + i << ": " << texts[i];
    EXPECT_EQ(texts.back(), subset_verbose);
}

TEST(Dtp, Messages)
{
    bytes trunk = dtp;
    // Offset 35 is the Status value: 22, plus the version byte, the 8-byte Domain TLV and the
    // 4-byte Status header.
    trunk[35] = 0x81;
    bytes bad = dtp;
    // Offset 26 is the low byte of the Domain length, raised from 8 to 64 in a PDU of 29 bytes.
    // The summary line then has neither domain nor neighbor, since the walk cannot get past this
    // TLV.
    bad[26] = 0x40;
    run_cases({
        {"summary", dtp, "-n", "DTPv1, domain \"lab\", neighbor 00:1b:54:c2:00:01, length 29"},
        {"-v", dtp, "-v -n",
         "DTPv1, domain \"lab\", neighbor 00:1b:54:c2:00:01, length 29"
         "\n\tDomain (0x0001), length 8: lab"
         "\n\tStatus (0x0002), length 5: access/desirable (0x03)"
         "\n\tDTP type (0x0003), length 5: 802.1Q/802.1Q (0xa5)"
         "\n\tNeighbor (0x0004), length 10: 00:1b:54:c2:00:01"},
        {"trunk on", trunk, "-v -n",
         "DTPv1, domain \"lab\", neighbor 00:1b:54:c2:00:01, length 29"
         "\n\tDomain (0x0001), length 8: lab"
         "\n\tStatus (0x0002), length 5: trunk/on (0x81)"
         "\n\tDTP type (0x0003), length 5: 802.1Q/802.1Q (0xa5)"
         "\n\tNeighbor (0x0004), length 10: 00:1b:54:c2:00:01"},
        {"TLV past the PDU", bad, "-v -n", "DTPv1, length 29\n\tDomain (0x0001), length 64 [bad length 64]"},
    });
    // A cut that falls exactly between two TLVs needs the marker as well, because the declared 29
    // bytes say that more should follow.
    std::vector<std::string> texts = print_every_cut(DLT_EN10MB, dtp, "-v -n", 22);
    for (unsigned i = 0; i + 1 < texts.size(); ++i)
        EXPECT_TRUE(texts[i].ends_with(" [|dtp]")) << 22 + i << ": " << texts[i];
}

TEST(Udld, Messages)
{
    run_cases({
        {"probe", udld_probe, "-n", "UDLDv1, Probe, flags [RT] (0x01), device FOX1234, port Gi1/0/1, length 59"},
        {"probe -v", udld_probe, "-v -n", probe_verbose},
        {"echo -v", udld_echo, "-v -n",
         "UDLDv1, Echo, flags [RT] (0x01), device FOX1234, port Gi1/0/1, length 77"
         "\n\tchecksum 0x0000"
         "\n\tDevice-ID (0x0001), length 11: FOX1234"
         "\n\tPort-ID (0x0002), length 11: Gi1/0/1"
         "\n\tEcho (0x0003), length 26: 1 pair"
         "\n\t  device FOX5678, port Gi1/0/2"
         "\n\tMessage Interval (0x0004), length 5: 15s"
         "\n\tTimeout Interval (0x0005), length 5: 5s"
         "\n\tDevice Name (0x0006), length 7: sw1"
         "\n\tSequence Number (0x0007), length 8: 2"},
        {"flush", from_hex("01000ccccccc001b54c200010022aaaa0300000c0111230000000001000b464f58313233340002000b4769312f30"
                           "2f31"),
         "-n", "UDLDv1, Flush, flags [none] (0x00), device FOX1234, port Gi1/0/1, length 26"},
        {"TLV length below its header", from_hex("01000ccccccc001b54c20001000eaaaa0300000c01112101000000010002"), "-v -n",
         "UDLDv1, Probe, flags [RT] (0x01), length 8\n\tchecksum 0x0000\n\tDevice-ID (0x0001), length 2 [bad length 2]"},
    });
    std::vector<std::string> texts = print_every_cut(DLT_EN10MB, udld_probe, "-v -n", 22);
    for (unsigned i = 0; i + 1 < texts.size(); ++i)
        EXPECT_TRUE(texts[i].ends_with(" [|udld]")) << 22 + i << ": " << texts[i];
    // Without this check the sweep would still pass if the uncut probe printed wrongly.
    EXPECT_EQ(texts.back(), probe_verbose);
}
