// The smaller link-layer printers: MPCP (IEEE 802.3 clause 64), ATA over
// Ethernet and the configuration testing protocol (loopback).  AoE and
// loopback frames were built with scapy and checked against tshark's
// decode; the MPCP frames were built after clause 64's message formats.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Decodes the hex and zero-fills it to 60 bytes, the shortest Ethernet frame without its FCS, so a
// short message prints "length 46": 60 less the 14-byte header. Most expected texts below rely on
// that figure. A frame already longer than 60 bytes keeps its own size.
bytes padded(const char *hex)
{
    bytes b = from_hex(hex);
    if (b.size() < 60)
        b.resize(60, 0);
    return b;
}

const bytes aoe_query = padded("ffffffffffff02000000aa0188a21000ffffff0100000010");
// The byte 0x18 packs version 1 and flags 0x8 (Response). The config part that follows the 10-byte
// AoE header is 8 fixed bytes and then a string whose length, 0x0006, covers "disk01".
const bytes aoe_config = padded("02000000aa0102000000aa0288a21800000102010000001000104019021000066469736b3031");
// The six LBA bytes are little-endian: 10 27 00 00 00 00 is 0x2710, or 10000. The AoE header takes
// 10 bytes and the ATA header 12, which leaves 24 of the 46 as data, here nothing but padding.
const bytes aoe_ata = padded("02000000aa0202000000aa0188a210000001020000000011400001251027000000000000");
// The byte 0x1c is version 1 with both Response (0x8) and Error (0x4) set, and the byte after it,
// 02, is the error code that the text names.
const bytes aoe_error = padded("02000000aa0102000000aa0288a21c02000102020000001200010001000102000000aa01");
const bytes loop_forward = padded("02000000aa0202000000aa0190000000020002000000aa0101000700746573740000");
// The skipCount 08 00 is little-endian 8, so the printer has to step over the forward function and
// its address (2 + 6 bytes) to reach function 1, Reply, with receipt number 7.
const bytes loop_reply = padded("02000000aa0102000000aa0290000800020002000000aa0101000700746573740000");
// OLT gate: discovery, one grant at 0x00001000 of 64 units, sync time 8.
const bytes mpcp_gate = padded("0180c200000102000000bb01880800020000abcd09000010000040 0008");
// OLT register: assigned port 5, flags Ack, sync time 8, 1 pending grant.
const bytes mpcp_register = padded("02000000bb0202000000bb0188080005 0000abcf 0005 03 0008 01");
// ONU report: one queue set with queues 0 and 2.
const bytes mpcp_report = padded("0180c200000102000000bb0288080003 0000abd0 01 05 0100 0200");

// Used both as the exact -v text and as the uncut end of the sweep below. The firmware field
// 0x4019 prints in decimal as 16409, and the byte 0x10 splits into AoE version 1 and config
// command 0.
const std::string aoe_config_verbose =
    "AoEv1, Query Config Information response, shelf 1, slot 2, tag 0x00000010, length 46"
    "\n\tflags [Response] (0x8)"
    "\n\tbuffer count 16, firmware version 16409, sector count 2, AoE version 1, config command read config "
    "string (0)"
    "\n\tconfig string, length 6: disk01";

} // namespace

TEST(Aoe, Commands)
{
    run_cases({
        {"query broadcast", aoe_query, "-n",
         "AoEv1, Query Config Information, shelf 65535, slot 255, tag 0x00000010, length 46"},
        {"config response -v", aoe_config, "-v -n", aoe_config_verbose},
        {"ATA command -v", aoe_ata, "-v -n",
         "AoEv1, Issue ATA Command, shelf 1, slot 2, tag 0x00000011, length 46"
         "\n\tflags [none] (0x0)"
         "\n\tATA flags [Extended] (0x40), error/feature 0x00, sector count 1, command/status 0x25, LBA 10000"
         "\n\tdata, length 24"},
        {"error response -v", aoe_error, "-v -n",
         "AoEv1, MAC Mask List response, shelf 1, slot 2, tag 0x00000012, error Bad argument parameter (2), "
         "length 46"
         "\n\tflags [Response, Error] (0xc)"
         "\n\tmask command Edit (1), error none (0), directives 1"
         "\n\t  Add MAC (1) 02:00:00:00:aa:01"},
    });
    // texts[i] is the output for a capture of 14 + i bytes, so the sweep starts with the Ethernet
    // header alone.
    std::vector<std::string> texts = print_every_cut(DLT_EN10MB, aoe_config, "-v -n", 14);
    // The AoE header is 10 bytes, the fixed config part 8 and the string 6, so each capture of 14
    // to 37 bytes loses part of the message and must carry the marker. Later cuts lose only
    // padding and are not checked here, apart from the last.
    for (unsigned i = 0; i < 10 + 8 + 6; ++i)
        EXPECT_TRUE(texts[i].ends_with(" [|aoe]")) << 14 + i << ": " << texts[i];
    EXPECT_EQ(texts.back(), aoe_config_verbose);
}

TEST(Loopback, Functions)
{
    // The third case has skipCount 40 00, which is 64 and points past the 46 bytes of payload, so
    // it is a bad length and not a truncation. The last case gives a capture length: Ethernet
    // header, skipCount, the 8 skipped bytes and one of the two function bytes.
    run_cases({
        {"forward data", loop_forward, "-n", "Loopback, skipCount 0, Forward Data, forward 02:00:00:00:aa:01, length 46"},
        {"reply after the skip", loop_reply, "-n", "Loopback, skipCount 8, Reply, receipt number 7, length 46"},
        {"skip count past the frame", padded("02000000aa0102000000aa029000 4000"), "-n",
         "Loopback, skipCount 64, length 46 [bad length 46]"},
        {"cut in the function", loop_reply, "-n", "Loopback, skipCount 8, length 46 [|loopback]", 14 + 2 + 8 + 1},
    });
}

TEST(Mpcp, Messages)
{
    // The gate's flag byte 0x09 holds the grant count 1 in its low bits and the discovery bit
    // 0x08. In the report, bitmap 0x05 selects queues 0 and 2, and one 16-bit value follows for
    // each set bit. The cut keeps the opcode and time stamp (6), the flag byte (1) and 3 of the 6
    // bytes of the grant, so the grants line prints but the grant itself does not.
    run_cases({
        {"gate", mpcp_gate, "-n", "MPCP, Gate, length 46"},
        {"gate -v", mpcp_gate, "-v -n",
         "MPCP, Gate, length 46"
         "\n\ttimestamp 0x0000abcd"
         "\n\tgrants 1, discovery, force report [none]"
         "\n\t  grant 0: start time 0x00001000, length 64"
         "\n\tsync time 8"},
        {"register", mpcp_register, "-n", "MPCP, Register, assigned port 5, length 46"},
        {"register -v", mpcp_register, "-v -n",
         "MPCP, Register, assigned port 5, length 46"
         "\n\ttimestamp 0x0000abcf"
         "\n\tassigned port 5, flags Ack (3), sync time 8, echoed pending grants 1"},
        {"report -v", mpcp_report, "-v -n",
         "MPCP, Report, length 46\n\ttimestamp 0x0000abd0\n\tqueue sets 1\n\t  set 0, bitmap 0x05: Q0 256 Q2 512"},
        {"unknown opcode", padded("0180c200000102000000bb0288080009 00000001"), "-n", "MPCP, Unknown opcode (9), length 46"},
        {"cut in a grant", mpcp_gate, "-v -n",
         "MPCP, Gate, length 46\n\ttimestamp 0x0000abcd\n\tgrants 1, discovery, force report [none] [|mpcp]",
         14 + 6 + 1 + 3},
    });
}

// RRCP frames of a Realtek switch (52:54:4c:00:00:01) and a controller;
// the multi-byte fields are little-endian, as the datasheets give them.
TEST(Rrcp, Messages)
{
    // After the ethertype come the protocol byte 01, the opcode and the key; 79 23 reads as
    // 0x2379.
    const bytes hello = padded("ffffffffffff02000000cc0188990100 7923");
    // A reply has the query's opcode with bit 0x80 set: 0x80 answers hello (0x00), and 0x81 below
    // answers get (0x01).
    const bytes hello_reply = padded("02000000cc0152544c0000018899 0180 7923 03 01 02000000cc01 1683 00000000");
    const bytes get = padded("52544c00000102000000cc018899 0101 7923 0200");
    const bytes get_reply = padded("02000000cc0152544c0000018899 0181 7923 0200 3412");
    const bytes set = padded("52544c00000102000000cc018899 0102 7923 0200 7856");
    // The cut leaves the 4-byte common header and 5 bytes of the reply's own fields. Both port
    // bytes are captured then, yet the expected text omits them: the reply's fields print together
    // or not at all.
    run_cases({
        {"hello", hello, "-n", "02:00:00:00:cc:01 > ff:ff:ff:ff:ff:ff, RRCP, hello query, authkey 0x2379, length 46"},
        {"hello reply", hello_reply, "-n",
         "52:54:4c:00:00:01 > 02:00:00:00:cc:01, RRCP, hello reply, authkey 0x2379, downlink port 3, uplink port 1, "
         "uplink MAC 02:00:00:00:cc:01, chip id 0x8316, vendor id 0x00000000, length 46"},
        {"get", get, "-n", "02:00:00:00:cc:01 > 52:54:4c:00:00:01, RRCP, get query, authkey 0x2379, addr 0x0002, length 46"},
        {"get reply", get_reply, "-n",
         "52:54:4c:00:00:01 > 02:00:00:00:cc:01, RRCP, get reply, authkey 0x2379, addr 0x0002, data 0x1234, length 46"},
        {"set", set, "-n",
         "02:00:00:00:cc:01 > 52:54:4c:00:00:01, RRCP, set query, authkey 0x2379, addr 0x0002, data 0x5678, length 46"},
        {"cut in the reply", hello_reply, "-n",
         "52:54:4c:00:00:01 > 02:00:00:00:cc:01, RRCP, hello reply, authkey 0x2379, length 46 [|rrcp]", 14 + 4 + 5},
    });
}

// GeoNetworking from a road side unit: a beacon, a single-hop broadcast
// and a circular GeoBroadcast, both carrying BTP-B.
TEST(GeoNet, Packets)
{
    // Built without padding, so the printed length 36 is the real one: 4 bytes of basic header, 8
    // of common header and 24 of source position. Lifetime 0xf1 is multiplier 60 (upper six bits)
    // times a base of 1 second (lower two bits, value 1).
    const bytes beacon = from_hex("ffffffffffff02000000dd0189471100f10100100280000001003c0002000000dd01075bcd151d1deb2001"
                                  "6694e085dc0384");
    // Lifetime 0x1a reaches the same 60 seconds another way: multiplier 6 with base 2, which is 10
    // seconds. The length 63 is 4 + 8 + 4 for the sequence number, 24 for the source, 16 for the
    // area and 7 of payload.
    const bytes gbc = from_hex("ffffffffffff02000000dd01894711001a0a2040020000070a00000500003c0002000000dd01075bcd151d1d"
                               "eb20016694e085dc03841d1deb20016694e001f400000000000007d1000063616d");
    // Both packets carry the same source position, so they share this text. Coordinates are in
    // units of 1e-7 degree: 0x1d1deb20 is 488500000, or 48.85. In 0x85dc the top bit is the
    // accuracy flag and the remaining 0x05dc is 1500, or 15.00 m/s.
    const std::string source = "\n\tsource 02:00:00:00:dd:01, station type 15"
                               "\n\t  timestamp 123456789ms, latitude 48.8500000, longitude 2.3500000, speed 15.00 m/s, "
                               "heading 90.0, accuracy within bounds";
    const std::string gbc_verbose = "GeoNetv1, GeoBroadcast circle, lifetime 60.000s, RHL 10, length 63"
                                    "\n\tnext header BTP-B (2), traffic class 2, stationary, payload length 7, max "
                                    "hop limit 10"
                                    "\n\tsequence number 5" +
                                    source +
                                    "\n\tarea latitude 48.8500000, longitude 2.3500000, distance a 500m, b 0m, angle 0"
                                    "\n\tBTP-B payload, length 7";
    // The dump of the BTP-B payload is added only at -vv. For the secured packet the text ends
    // after the basic header's fields, and its two following bytes appear only in the length.
    run_cases({
        {"beacon", beacon, "-n", "GeoNetv1, Beacon, lifetime 60.000s, RHL 1, length 36"},
        {"beacon -v", beacon, "-v -n",
         "GeoNetv1, Beacon, lifetime 60.000s, RHL 1, length 36"
         "\n\tnext header Any (0), traffic class 2, mobile, payload length 0, max hop limit 1" +
             source},
        {"GeoBroadcast -v", gbc, "-v -n", gbc_verbose},
        {"GeoBroadcast -vv", gbc, "-vv -n", gbc_verbose + "\n\t  0x0000:  07d1 0000 6361 6d"},
        {"secured packet", from_hex("ffffffffffff02000000dd0189471200f101 0000"), "-n",
         "GeoNetv1, Secured, lifetime 60.000s, RHL 1, length 6"},
    });
    // This frame has no padding and -vv dumps the payload, so each capture short of the full frame
    // cuts something that would print. The loop therefore leaves out only the last, whole entry.
    std::vector<std::string> texts = print_every_cut(DLT_EN10MB, gbc, "-vv -n", 14);
    for (unsigned i = 0; i + 1 < texts.size(); ++i)
        EXPECT_TRUE(texts[i].ends_with(" [|geonet]")) << 14 + i << ": " << texts[i];
}

// An NLB heartbeat (signature 0xc0de01bf) of host priority 2 in cluster
// 192.0.2.100; a cut one.
TEST(MsNlb, Heartbeat)
{
    // The signature and the priority are little-endian, the two addresses are in network order.
    const bytes heartbeat = padded("03bf0a000064 020000000000 886f bf01dec0 02000000 c0000264 c000020a");
    // The four fields fill 16 bytes. With 15 captured nothing but the marker prints, so no field
    // may be shown before the whole record is known to be there.
    run_cases({
        {"heartbeat", heartbeat, "-n", "MS NLB heartbeat, host priority: 2, cluster IP: 192.0.2.100, host IP: 192.0.2.10"},
        {"cut", heartbeat, "-n", " [|ms nlb]", 14 + 15},
    });
}

// DECnet Phase IV routing layer frames of node 1.10 (AA-00-04-00-0A-04):
// router and endnode hellos, a level 1 routing message and a long-format
// data packet behind two pad bytes.
TEST(Decnet, RoutingLayer)
{
    // The leading 22 00 is the little-endian message length, 34. A node address is a little-endian
    // 16-bit value with the area in the upper 6 bits: 0a 04 is 0x040a, area 1 node 10. The last
    // byte, 0xc0, holds the router's priority (0x40) and its two-way bit (0x80).
    const bytes router_hello = padded("ab0000030000aa0004000a04600322000b020000aa0004000a0402da0540000f00000f000000000000"
                                      "0007aa0004000b04c0");
    // The Ethernet source is node 1.10, but the message body names 1.20. The expected src 1.20
    // shows that the hello's own id is printed.
    const bytes endnode_hello = padded("ab0000040000aa0004000a04600322000d020000aa000400140403da050000000000000000"
                                       "00aa0004000a040f000002aaaa");
    // Each entry holds hops above a 10-bit cost: 0x0404 is 1 hop at cost 4 and 0x0808 is 2 hops at
    // cost 8. Nodes 0 and 3 hold 0x7fff, unreachable, and are left out of the printed list.
    const bytes routing = padded("ab0000030000aa0004000a0460031200070a040004000000ff7f04040808ff7f3412");
    // The byte 0x82 is the pad flag with a count of 2 that includes itself. Length 29 is those 2
    // bytes, the 21-byte long header and 6 bytes of NSP.
    const bytes data = padded("aa0004000b04aa0004000a0460031d008200260000aa0004000b040000aa0004000a0400010000080003010a00");
    const std::string hello_verbose = "DECnet, Router hello, src 1.10, level 1 router, priority 64, length 34"
                                      "\n\tversion 2.0.0, block size 1498, hello timer 15s"
                                      "\n\trouter 1.11, priority 64, known 2-way";
    run_cases({
        {"router hello", router_hello, "-n", "DECnet, Router hello, src 1.10, level 1 router, priority 64, length 34"},
        {"router hello -v", router_hello, "-v -n", hello_verbose},
        {"endnode hello -v", endnode_hello, "-v -n",
         "DECnet, Endnode hello, src 1.20, endnode, length 34"
         "\n\tversion 2.0.0, block size 1498, neighbor 1.10, hello timer 15s"},
        {"level 1 routing -v", routing, "-v -n",
         "DECnet, Level 1 routing, src 1.10, length 18\n\tnodes 0-3: 1:1/4 2:2/8\n\tchecksum 0x1234"},
        {"long data -vv", data, "-vv -n",
         "DECnet, data, 1.10 > 1.11, visits 1, intra-Ethernet, length 29"
         "\n\tNSP message, length 6\n\t  0x0000:  0800 0301 0a00"},
        {"length past the frame", padded("ab0000030000aa0004000a046003 ff00 07"), "-n",
         "DECnet, length 46 [bad length 255]"},
    });
    std::vector<std::string> texts = print_every_cut(DLT_EN10MB, router_hello, "-v -n", 14);
    // The 2-byte length field and the 34 bytes it announces must all be captured; from 50 bytes
    // on, only padding is missing.
    for (unsigned i = 0; i < 2 + 34; ++i)
        EXPECT_TRUE(texts[i].ends_with(" [|decnet]")) << 14 + i << ": " << texts[i];
    EXPECT_EQ(texts.back(), hello_verbose);
}
