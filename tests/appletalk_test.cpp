// AppleTalk: DDP (long header on Ethernet and SNAP, short header on
// LocalTalk) with NBP, ATP (and ZIP over ATP), ZIP, RTMP and AEP, and AARP.
// The datagrams are built from Inside AppleTalk's layouts with their DDP
// checksums; their field values match tshark's decode of the same bytes.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Joins the parts in the order given, which lets a case put a link header in front of a datagram
// or padding behind it.
bytes cat(std::initializer_list<bytes> parts)
{
    bytes out;
    for (const bytes &b : parts)
        out.insert(out.end(), b.begin(), b.end());
    return out;
}

// The hex starts at the DDP long header, 13 bytes: length, checksum, both networks, both nodes,
// both sockets and the type. The length in it must count those 13 bytes too, and it is not filled
// in here: each case supplies its own, right or deliberately wrong.
bytes ddp_frame(const char *hex) { return cat({ether(0x809b), from_hex(hex)}); }

bytes aarp_frame(const char *hex) { return cat({ether(0x80f3), from_hex(hex)}); }

// A lookup of "=:LaserWriter@*" from 65280.10.253, and a reply naming two
// printers.
const char *nbp_lookup = "0024dde6 0000 ff00 ff 0a 02 fd 02  2107 ff000afd00 013d 0b4c61736572577269746572 012a";
// Byte 0x32 holds the function in its high half (3, a reply) and the tuple count in its low half
// (2). Each tuple is network, node, socket and enumerator, then three names with a length byte in
// front. Sizes add up as 13 + 2 + 30 + 27 = 72, or 0x48. Changing any byte also means changing the
// checksum 0x2a51, which the verbose case expects to be correct.
const char *nbp_reply = "00482a51 ff00 ff00 0a 14 fd 02 02  3207"
                        " ff00148000 064f6666696365 0b4c61736572577269746572 0553616c6573"
                        " ff00158101 034c6162 0b4c61736572577269746572 0553616c6573";
// Each 4-byte protocol address is a zero byte, a 2-byte network and a node, so 00ff000a prints as
// 65280.10.
const char *aarp_request = "0001 809b 06 04 0001 080007112233 00ff000a 000000000000 00ff0014";

// Shared by the cases that must print alike whatever carries the datagram: plain Ethernet, SNAP, a
// padded frame and LocalTalk with the long header.
const std::string lookup_text = "65280.10.253 > 0.255.2: NBP LkUp, id 7, 1 tuple \"=:LaserWriter@*\", length 36";
// With -v the tuples move to lines of their own and the address line gains hop count and checksum.
const std::string reply_verbose = "et1 65280.20.2 > 65280.10.253: (hops 0, checksum 0x2a51 [correct]) "
                                  "NBP LkUp-Reply, id 7, 2 tuples, length 72"
                                  "\n\t  Tuple 1: 65280.20.128, enumerator 0: \"Office:LaserWriter@Sales\""
                                  "\n\t  Tuple 2: 65280.21.129, enumerator 1: \"Lab:LaserWriter@Sales\"";

TEST(AppleTalk, Nbp)
{
    // Several cases turn on one field. In the broadcast request, 0x0426 carries the hop count
    // above the low 10 bits: one hop, length 0x26 or 38. The long zone name claims 2 bytes with 1
    // left, and the bad length 23 is the 36-byte datagram less its 13-byte header. With two tuples
    // counted and one sent, the first is still printed before bad length 11 (24 - 13). A checksum
    // field of zero prints as "no checksum" and is not verified.
    run_cases({
        {"lookup", ddp_frame(nbp_lookup), "-n", lookup_text},
        {"lookup, -v", ddp_frame(nbp_lookup), "-v -n",
         "et1 65280.10.253 > 0.255.2: (hops 0, checksum 0xdde6 [correct]) NBP LkUp, id 7, 1 tuple, length 36"
         "\n\t  Tuple 1: 65280.10.253, enumerator 0: \"=:LaserWriter@*\""},
        {"phase 2: SNAP on 802.3",
         from_hex("090007ffffff0800071122330032aaaa03080007809b0024dde60000ff00ff0a02fd0221"
                  "07ff000afd00013d0b4c61736572577269746572012a"),
         "-n", lookup_text},
        {"reply", ddp_frame(nbp_reply), "-n", "65280.20.2 > 65280.10.253: NBP LkUp-Reply, id 7, 2 tuples, length 72"},
        {"reply, -v", ddp_frame(nbp_reply), "-v -n", reply_verbose},
        {"broadcast request, one hop",
         ddp_frame("04263ae6 ff00 ff00 01 0a 02 02 02  1109 ff000afd00 013d"
                   " 094146505365727665720553616c6573"),
         "-n", "65280.10.2 > 65280.1.2: NBP BrRq, id 9, 1 tuple \"=:AFPServer@Sales\", length 38"},
        {"bad checksum",
         ddp_frame("0024dde7 0000 ff00 ff 0a 02 fd 02  2107 ff000afd00 013d 0b4c61736572577269746572 012a"), "-v -n -q",
         "et1 65280.10.253 > 0.255.2: (hops 0, checksum 0xdde7 [incorrect (-> 0xdde6)]) NBP LkUp, id 7, 1 tuple, "
         "length 36\n\t  Tuple 1: 65280.10.253, enumerator 0: \"=:LaserWriter@*\""},
        {"checksum not verified with -K", ddp_frame(nbp_lookup), "-v -n -q -K",
         "et1 65280.10.253 > 0.255.2: (hops 0, checksum 0xdde6) NBP LkUp, id 7, 1 tuple, length 36"
         "\n\t  Tuple 1: 65280.10.253, enumerator 0: \"=:LaserWriter@*\""},
        {"zone name longer than the datagram",
         ddp_frame("0024 0000 0000 ff00 ff 0a 02 fd 02  2107 ff000afd00 013d 0b4c61736572577269746572 022a"), "-n",
         "65280.10.253 > 0.255.2: NBP LkUp, id 7, 1 tuple \"=:LaserWriter@*\" [bad length 23]"},
        {"more tuples counted than sent", ddp_frame("0018 0000 0000 ff00 ff 0a 02 fd 02  2207 ff000afd00 013d 00 00"),
         "-v -n -q",
         "et1 65280.10.253 > 0.255.2: (hops 0, no checksum) NBP LkUp, id 7, 2 tuples, length 24"
         "\n\t  Tuple 1: 65280.10.253, enumerator 0: \"=:@\"\n\t  Tuple 2: [bad length 11]"},
        {"unknown function dumped with -vv", ddp_frame("0011 0000 0000 ff00 ff 0a 02 fd 02  9107 abcd"), "-vv -n -q",
         "et1 65280.10.253 > 0.255.2: (hops 0, no checksum) NBP Unknown (9), id 7, 1 tuple, length 17"
         "\n\t  0x0000:  abcd"},
    });
}

TEST(AppleTalk, AtpAndZipOverAtp)
{
    // Control byte 0x60 is a request (0x40) with the XO flag (0x20). The low three bits select the
    // release timer: 0 here gives 30s, while the 0x62 further down gives 2min. The first user
    // byte, 8, is the ZIP function and the last two are the start index.
    const bytes zone_list_request = ddp_frame("0015cc84 ff00 ff00 01 0a 06 fa 03  60 01 1234 08000001");
    // The user bytes carry the "last" flag in the first byte and the zone count, 2, in the final
    // two. The names follow as data: 13 + 8 + 7 + 6 = 34.
    const bytes zone_list_reply = ddp_frame("00221d0a ff00 ff00 0a 01 fa 06 03  90 00 1234 01000002"
                                            " 065a6f6e652041 0553616c6573");
    // A release involving socket 6 as well, but its user bytes are not read as ZIP, so the text
    // ends after the flags.
    const bytes release = ddp_frame("00152c03 ff00 ff00 01 0a 06 fa 03  c0 01 1234 00000000");
    // Neither socket is 6, so the user bytes and data stay plain ATP and the four data bytes are
    // dumped at -vv.
    const bytes request = ddp_frame("001974df ff00 ff00 1e 0a 80 fa 03  62 ff 002a 00000000 01020304");
    // The last case separates the datagram length from the frame: all 8 ATP header bytes are
    // present, but length 0x13 leaves only 19 - 13 = 6 of them inside the datagram, so the printer
    // reports a bad length and decodes none of them.
    run_cases({
        {"GetZoneList request", zone_list_request, "-n",
         "65280.10.250 > 65280.1.6: ATP TReq, tid 4660, bitmap 0x01, flags [XO]: ZIP GetZoneList, start index 1, "
         "length 21"},
        {"GetZoneList request, -v", zone_list_request, "-v -n -q",
         "et1 65280.10.250 > 65280.1.6: (hops 0, checksum 0xcc84 [correct]) ATP TReq, tid 4660, bitmap 0x01, "
         "flags [XO]: ZIP GetZoneList, start index 1, length 21\n\t  user bytes 0x08000001, release timer 30s"},
        {"zone list reply", zone_list_reply, "-n",
         "65280.1.6 > 65280.10.250: ATP TResp, tid 4660, seq 0, flags [EOM]: ZIP zone list, 2 zones, last, "
         "length 34"},
        {"zone list reply, -v", zone_list_reply, "-v -n -q",
         "et1 65280.1.6 > 65280.10.250: (hops 0, checksum 0x1d0a [correct]) ATP TResp, tid 4660, seq 0, flags [EOM]: "
         "ZIP zone list, 2 zones, last, length 34\n\t  user bytes 0x01000002\n\t  Zone \"Zone A\"\n\t  Zone \"Sales\""},
        {"release", release, "-n", "65280.10.250 > 65280.1.6: ATP TRel, tid 4660, flags [none], length 21"},
        {"request with data", request, "-n",
         "65280.10.250 > 65280.30.128: ATP TReq, tid 42, bitmap 0xff, flags [XO], length 25"},
        {"request with data, -vv", request, "-vv -n -q",
         "et1 65280.10.250 > 65280.30.128: (hops 0, checksum 0x74df [correct]) ATP TReq, tid 42, bitmap 0xff, "
         "flags [XO], length 25\n\t  user bytes 0x00000000, release timer 2min, data 4 bytes\n\t  0x0000:  0102 0304"},
        {"response with STS", ddp_frame("0015 0000 ff00 ff00 1e 0a fa 80 03  98 03 002a 00000000"), "-n",
         "65280.10.128 > 65280.30.250: ATP TResp, tid 42, seq 3, flags [EOM, STS], length 21"},
        {"header cut by the datagram length", ddp_frame("0013 0000 ff00 ff00 1e 0a fa 80 03  98 03 002a 0000 0000"),
         "-n", "65280.10.128 > 65280.30.250: [bad length 6]"},
    });
}

TEST(AppleTalk, Zip)
{
    // Flags 0xa0 combine "zone invalid" (0x80) and "only one zone" (0x20). With the zone invalid,
    // a default zone name follows the multicast address. The other GetNetInfo reply has 0x20 alone
    // and ends at the multicast address.
    const bytes gni_reply = ddp_frame("0028443f 0000 0064 0a 01 06 06 06  06 a0 0064 0069 074e6f7768657265"
                                      " 0609000700004a 0553616c6573");
    // A plain reply counts networks, while an extended reply counts zones and repeats the network
    // number for each. In the last case the second name claims 5 bytes and only 3 remain: the
    // partial "Lab" is shown, then bad length 16, which is the 29-byte datagram less its header.
    // The GetMyZone request reaches the ZIP text through ATP, with function 7 in the first user
    // byte.
    run_cases({
        {"query, -v", ddp_frame("00138acf ff00 ff00 01 02 06 06 06  01 02 0064 00c8"), "-v -n -q",
         "et1 65280.2.6 > 65280.1.6: (hops 0, checksum 0x8acf [correct]) ZIP Query, 2 networks, length 19"
         "\n\t  Network 100\n\t  Network 200"},
        {"reply", ddp_frame("001dfe93 ff00 ff00 02 01 06 06 06  02 02 0064 0553616c6573 00c8 034c6162"), "-n",
         "65280.1.6 > 65280.2.6: ZIP Reply, 2 networks, length 29"},
        {"reply, -v", ddp_frame("001dfe93 ff00 ff00 02 01 06 06 06  02 02 0064 0553616c6573 00c8 034c6162"), "-v -n -q",
         "et1 65280.1.6 > 65280.2.6: (hops 0, checksum 0xfe93 [correct]) ZIP Reply, 2 networks, length 29"
         "\n\t  Network 100: \"Sales\"\n\t  Network 200: \"Lab\""},
        {"extended reply, -v", ddp_frame("001df219 ff00 ff00 02 01 06 06 06  08 02 0064 0553616c6573 0064 034c6162"),
         "-v -n -q",
         "et1 65280.1.6 > 65280.2.6: (hops 0, checksum 0xf219 [correct]) ZIP Extended Reply, 2 zones, length 29"
         "\n\t  Network 100: \"Sales\"\n\t  Network 100: \"Lab\""},
        {"GetNetInfo", ddp_frame("0019a997 0000 0000 ff 0a 06 06 06  05 00 00000000 0553616c6573"), "-n",
         "0.10.6 > 0.255.6: ZIP GetNetInfo, zone \"Sales\", length 25"},
        {"GetNetInfo reply",
         ddp_frame("0020e19e 0000 0064 0a 01 06 06 06  06 20 0064 0069 0553616c6573"
                   " 0609000700004a"),
         "-n",
         "100.1.6 > 0.10.6: ZIP GetNetInfo Reply, range 100-105, flags [only one zone], zone \"Sales\", "
         "length 32"},
        {"GetNetInfo reply for an invalid zone, -v", gni_reply, "-v -n -q",
         "et1 100.1.6 > 0.10.6: (hops 0, checksum 0x443f [correct]) ZIP GetNetInfo Reply, range 100-105, "
         "flags [zone invalid, only one zone], zone \"Nowhere\", length 40"
         "\n\t  Multicast address 09:00:07:00:00:4a\n\t  Default zone \"Sales\""},
        {"Notify, -v", ddp_frame("002292f2 0000 0064 ff 01 06 06 06  07 00 00000000 034f6c64 0609000700004a 034e6577"),
         "-v -n -q",
         "et1 100.1.6 > 0.255.6: (hops 0, checksum 0x92f2 [correct]) ZIP Notify, flags [none], old zone \"Old\", "
         "length 34\n\t  Multicast address 09:00:07:00:00:4a\n\t  New zone \"New\""},
        {"GetMyZone over ATP", ddp_frame("0015a212 ff00 ff00 01 0a 06 fa 03  40 01 0005 07000000"), "-n",
         "65280.10.250 > 65280.1.6: ATP TReq, tid 5, bitmap 0x01, flags [none]: ZIP GetMyZone, length 21"},
        {"zone of a reply cut short",
         ddp_frame("001d 0000 ff00 ff00 02 01 06 06 06  02 02 0064 0553616c6573 00c8 054c6162"), "-v -n -q",
         "et1 65280.1.6 > 65280.2.6: (hops 0, no checksum) ZIP Reply, 2 networks, length 29"
         "\n\t  Network 100: \"Sales\"\n\t  Network 200: \"Lab\" [bad length 16]"},
    });
}

TEST(AppleTalk, RtmpAndAep)
{
    // The data starts with the router's network, a node id length in bits (8) and the node. In a
    // tuple, the top bit of the distance byte marks a network range, which takes 6 bytes: 0064 81
    // 0069 82 is 100-105 at distance 1. Without that bit a tuple is 3 bytes: 0005 02 is network 5
    // at distance 2. Both sizes must be stepped over correctly for the last line to come out
    // right.
    const bytes extended = ddp_frame("0020ae78 0000 ff00 ff 01 01 01 01  ff00 08 01"
                                     " ff00 80 ff0f 82  0064 81 0069 82  0005 02");
    // A non-extended network is announced by a leading zero network number, then 0x82, which is
    // printed as the version and not as a distance. The bad length 16 is the node id length
    // itself, whereas bad length 9 is the RTMP data left in the datagram: 4 bytes of router and
    // only 5 of a 6-byte tuple. The echo cases have printable data, but it is dumped only at -vv.
    run_cases({
        {"data", extended, "-n", "65280.1.1 > 0.255.1: RTMP Data, router 65280.1, length 32"},
        {"data, extended network, -v", extended, "-v -n -q",
         "et1 65280.1.1 > 0.255.1: (hops 0, checksum 0xae78 [correct]) RTMP Data, router 65280.1, length 32"
         "\n\t  Network range 65280-65295, distance 0\n\t  Network range 100-105, distance 1"
         "\n\t  Network 5, distance 2"},
        {"data, non-extended network, -v", ddp_frame("00171353 0005 0005 ff 01 01 01 01  0005 08 01 000082 0006 01"),
         "-v -n -q",
         "et1 5.1.1 > 5.255.1: (hops 0, checksum 0x1353 [correct]) RTMP Data, router 5.1, length 23"
         "\n\t  Non-extended network, version 0x82\n\t  Network 6, distance 1"},
        {"node id of other than 8 bits", ddp_frame("0011 0000 0005 0005 ff 01 01 01 01  0005 10 01"), "-n",
         "5.1.1 > 5.255.1: RTMP Data, router network 5, node id length 16 [bad length 16]"},
        {"extended tuple cut", ddp_frame("0016 0000 0000 ff00 ff 01 01 01 01  ff00 08 01 ff00 80 ff0f"), "-v -n -q",
         "et1 65280.1.1 > 0.255.1: (hops 0, no checksum) RTMP Data, router 65280.1, length 22 [bad length 9]"},
        {"request", ddp_frame("000e480f 0000 ff00 ff 0a 01 fd 05  01"), "-n",
         "65280.10.253 > 0.255.1: RTMP Request, length 14"},
        {"route data request", ddp_frame("000e 0000 0000 ff00 ff 0a 01 fd 05  03"), "-n",
         "65280.10.253 > 0.255.1: RTMP Route Data Request (no split horizon), length 14"},
        {"echo request", ddp_frame("001258be ff00 ff00 01 0a 04 fd 04  01 70696e67"), "-n",
         "65280.10.253 > 65280.1.4: AEP Request, length 18"},
        {"echo reply, -vv", ddp_frame("0012e75e ff00 ff00 0a 01 fd 04 04  02 70696e67"), "-vv -n -q",
         "et1 65280.1.4 > 65280.10.253: (hops 0, checksum 0xe75e [correct]) AEP Reply, length 18\n\t  0x0000:  7069 "
         "6e67"},
    });
}

TEST(AppleTalk, DdpHeader)
{
    // When the DDP length is unusable, below the 13-byte header or past the frame, the text gives
    // the 15 bytes really there and puts the claimed 12 or 48 in the mark. Ten bytes of padding
    // change nothing, because the DDP length bounds the datagram. Capturing 12 bytes leaves the
    // long header one short, so no address is printed. The LocalTalk short header has no networks
    // or nodes: the nodes come from the link header, giving 10.253 > 255.2, and its length 28 plus
    // the 3 link bytes makes 31.
    run_cases({
        {"other DDP types are dumped", ddp_frame("000f 0000 ff00 ff00 01 0a 80 fd 07  abcd"), "-n -q",
         "65280.10.253 > 65280.1.128: ddp 7, length 15"},
        {"length below the header", ddp_frame("000c 0000 ff00 ff00 01 0a 80 fd 02  abcd"), "-n",
         "65280.10.253 > 65280.1.128: ddp 2, length 15 [bad length 12]"},
        {"length past the frame", ddp_frame("0030 0000 ff00 ff00 01 0a 80 fd 02  abcd"), "-n",
         "65280.10.253 > 65280.1.128: ddp 2, length 15 [bad length 48]"},
        {"Ethernet padding after the datagram", cat({ddp_frame(nbp_lookup), bytes(10)}), "-n", lookup_text},
        {"header cut by the capture", ddp_frame(nbp_lookup), "-n", " [|ddp]", 14 + 12},
        {"LocalTalk short header",
         from_hex("ff 0a 01  001c 02 fd 02  2107 ff000afd00 013d 0b4c61736572577269746572"
                  " 012a"),
         "-n -e",
         "LLAP 10 > 255, type 1, length 31: 10.253 > 255.2: NBP LkUp, id 7, 1 tuple \"=:LaserWriter@*\", "
         "length 28",
         ~0u, DLT_LTALK},
        {"LocalTalk long header", cat({from_hex("ff 0a 02"), from_hex(nbp_lookup)}), "-n", lookup_text, ~0u, DLT_LTALK},
    });
}

TEST(AppleTalk, Aarp)
{
    // A cut by the capture and a packet that is really too short must read differently. Both of
    // the last two cases have 20 bytes to decode, but the first was 28 bytes on the wire and gets
    // [|aarp], while the second is a 20-byte packet and gets a bad length. Protocol addresses of
    // another type are not decoded: the packet is only described by its types and address lengths.
    run_cases({
        {"request", aarp_frame(aarp_request), "-n",
         "AARP Request, who-has 65280.20 (00:00:00:00:00:00) tell 65280.10 (08:00:07:11:22:33), length 28"},
        {"request, -v", aarp_frame(aarp_request), "-v -n",
         "AARP Request, who-has 65280.20 (00:00:00:00:00:00) tell 65280.10 (08:00:07:11:22:33), length 28"
         "\n\t  hardware Ethernet (1), protocol AppleTalk (0x809b)"},
        {"response", aarp_frame("0001 809b 06 04 0002 080007445566 00ff0014 080007112233 00ff000a"), "-n",
         "AARP Response, 65280.20 (08:00:07:44:55:66) is-at, to 65280.10 (08:00:07:11:22:33), length 28"},
        {"probe", aarp_frame("0001 809b 06 04 0003 080007112233 00ff000a 000000000000 00ff000a"), "-n",
         "AARP Probe, who-has 65280.10 (00:00:00:00:00:00) tell 65280.10 (08:00:07:11:22:33), length 28"},
        {"other protocol addresses", aarp_frame("0001 0800 06 04 0001 080007112233 0a000001"), "-n",
         "AARP Request, hardware Ethernet (1), protocol 0x0800, address lengths 6/4, length 18"},
        {"addresses cut by the capture", aarp_frame(aarp_request), "-n", "AARP Request [|aarp]", 14 + 20},
        {"addresses cut by the frame", aarp_frame("0001 809b 06 04 0001 080007112233 00ff000a 0000"), "-n",
         "AARP Request [bad length 20]"},
    });
}

TEST(CheckedSweepAppleTalk, EveryCut)
{
    CHECKED_SWEEP();
    // One frame for each nested layout: NBP tuples, AARP, ZIP with its optional default zone, ZIP
    // names inside ATP, and RTMP with both tuple sizes. Use -vv-complete, well-formed datagrams
    // here, since the uncut text must carry no mark.
    const bytes frames[] = {ddp_frame(nbp_reply), aarp_frame(aarp_request),
                            ddp_frame("0028443f 0000 0064 0a 01 06 06 06  06 a0 0064 0069 074e6f7768657265"
                                      " 0609000700004a 0553616c6573"),
                            ddp_frame("00221d0a ff00 ff00 0a 01 fa 06 03  90 00 1234 01000002"
                                      " 065a6f6e652041 0553616c6573"),
                            ddp_frame("0020ae78 0000 ff00 ff 01 01 01 01  ff00 08 01"
                                      " ff00 80 ff0f 82  0064 81 0069 82  0005 02")};
    for (const bytes &frame : frames) {
        // Starts right behind the Ethernet header, so entry i has 14 + i bytes captured.
        std::vector<std::string> texts = print_every_cut(DLT_EN10MB, frame, "-vv -n", 14);
        // Each shorter capture must say it was cut. The final entry is the whole frame and is
        // checked separately.
        for (size_t i = 0; i + 1 < texts.size(); ++i)
            EXPECT_TRUE(has_truncation_mark(texts[i])) << "cut at " << 14 + i << ": " << texts[i];
        // Without this check a printer that marked everything as truncated would pass the loop
        // above.
        EXPECT_FALSE(has_truncation_mark(texts.back())) << texts.back();
    }
}

} // namespace
