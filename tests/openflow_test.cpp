// OpenFlow on TCP 6653: the header and type names of each version, the
// version 1.0 bodies (error, features with ports, config, packet-in and
// packet-out with the frame, flow-mod with match and actions, port status,
// statistics, barrier), several messages in one segment, bad lengths and
// truncation.  The messages are as a 1.0 controller or switch builds them;
// their fields agree with tshark's decode.
#include "tests/builders.h"
#include "tests/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Means no cut; show passes it on unchanged instead of adding the header size to it.
const unsigned all = ~0u;

// Each message starts with the same 8 bytes: version, type, a 16-bit length and a 32-bit xid. The
// length counts these 8 bytes, so a HELLO without a body says 8.
const char *const hello = "0100000800000001";
const char *const error = "0101000c0000000200010001";
const char *const echo = "0102000a000000036162";
// 32 bytes of features and one 48-byte port make 0x50 = 80. Capabilities 0xc7 sets bits 0, 1, 2, 6
// and 7, which gives the five names expected below, and 0xfff sets all twelve actions. The port's
// current features 0xa0 are bits 5 and 7, 1GB_FD and COPPER.
const char *const features = "010600500000000400000000000000010000010001000000000000c700000fff"
    "000100000000000a657468310000000000000000000000000000000000000000"
    "000000a0000000000000000000000000";
const char *const set_config = "0109000c0000000500000080";
// The frame: 00:00:00:00:00:01 > 00:00:00:00:00:02, ICMP echo request
// 10.0.0.1 > 10.0.0.2.
#define OF_FRAME "000000000002000000000001080045" "00001c00010000400166de0a0000010a0000020800f7ff00000000"
// The frame is a macro so that the compiler can join it to the hex around it. The length 0x3c is
// 18 bytes of PACKET_IN fields and the 42-byte frame, and total_len 0x002a has to agree with that
// frame.
const char *const packet_in = "010a003c0000000600000100002a00010000" OF_FRAME;
// 16 bytes of fields, one 8-byte action and the 42-byte frame make 0x42 = 66. The actions_len of 8
// tells where the frame starts. Port 0xfffb is FLOOD, and buffer 0xffffffff means that the frame
// travels in the message itself.
const char *const packet_out = "010d004200000007ffffffff0001000800000008fffbffff" OF_FRAME;
const char *const flow_mod = "010e005800000008003008ee0001000000000000000000000000000000000800"
    "000000000a0000000a0000020000000000000000000000000000000a00000064"
    "ffffffffffff00010008000810000000000000080002ffff";
// The port after the reason byte and its 7 bytes of padding is the same as in the features reply,
// so both tests can expect port_line.
const char *const port_status = "010c0040000000090200000000000000000100000000000a6574683100000000"
    "00000000000000000000000000000000000000a0000000000000000000000000";
// Wildcards 0x003fffee leave in_port and dl_type as the fields to match; both address counts are
// 63, past the 32 bits of an address, so no address prints. The duration is two words, 3 seconds
// and 0x1f4 = 500 nanoseconds, which prints as 3.000000500s.
const char *const flow_removed = "010b00580000000c003fffee000200000000000000000000000000000000080600000000"
                                 "0000000000000000000000000000000000000005000a000000000003000001f4"
                                 "000a0000000000000000000400000000000000a8";
const char *const stats_request = "0110000c0000000a00000000";
// After the 12 bytes up to the flags comes a 40-byte match with just in_port set (wildcards
// 0x003ffffe), then table 0xff, a padding byte and out_port 0xffff, 56 bytes in all.
const char *const flow_stats_request = "011000380000000e00010000003ffffe00010000000000000000000000000000"
                                       "0000000000000000000000000000000000000000ff00ffff";
// Packets and bytes are 64-bit counters, flows a 32-bit one: 0x3d4 is the 980 bytes expected
// below.
const char *const aggregate_reply = "011100240000000f00020000000000000000000a00000000000003d40000000200000000";
const char *const barrier = "011200080000000b";

// The text after "length N: " of the segment; caplen counts from the payload.
std::string show(const bytes &payload, const char *options, unsigned caplen)
{
    // Port 6653 as the destination is what brings the payload to the OpenFlow printer. The TCP
    // header has no options here.
    bytes f = eth_ipv4(6, {10, 0, 0, 1}, {10, 0, 0, 2}, tcp(40000, 6653, 1, 0, 0x18, 8192, {}, payload));
    // 54 is 14 of Ethernet, 20 of IPv4 and 20 of TCP; the cut then falls caplen bytes into the
    // payload.
    std::string text = print_packet(DLT_EN10MB, f, options, caplen == all ? all : 54 + caplen);
    // The mark uses the full payload size even for a cut capture, since the TCP line gives the
    // length from the headers.
    return text_after(text, "length " + std::to_string(payload.size()) + ": ");
}

// A description reply: 256-byte manufacturer, hardware and software
// strings, a 32-byte serial number and a 256-byte datapath description.
bytes desc_reply()
{
    // The length 0x042c is 12 + 3 * 256 + 32 + 256 = 1068. It is written by hand, so it must
    // change with the sizes below.
    bytes b = from_hex("0111042c0000000d00000000");
    // The first element spells out the pair type, which lets the others be plain braces.
    for (auto [text, size] : {std::pair<const char *, size_t>{"Nicira", 256}, {"hw", 256}, {"2.0", 256},
                              {"None", 32}, {"dp0", 256}}) {
        size_t at = b.size();
        // Growing with zeros first pads each string to its fixed size; the copy then stops at the
        // NUL. A text has to be shorter than its field, since the copy does not check the size.
        b.resize(at + size, 0);
        for (size_t i = 0; text[i] != 0; ++i)
            b[at + i] = uint8_t(text[i]);
    }
    return b;
}

// Shared by the features and port status cases. The second line of port features, such as
// "advertised", appears at -vv and is added there.
const std::string port_line = "\n\t  port 1, address 00:00:00:00:00:0a, name \"eth1\", config [none], state "
                              "0x00000000, current [1GB_FD, COPPER]";

TEST(OpenflowPrinter, Version10Messages)
{
    // show is passed along as the function that turns a row's bytes, options and capture length
    // into text. Many messages appear at more than one level: without -v just the summary line is
    // expected, and -v adds the indented body.
    run_message_cases(
        {
            {"hello", from_hex(hello), "-n", all, "OpenFlow 1.0, HELLO, xid 0x00000001, length 8"},
            {"error", from_hex(error), "-n", all,
             "OpenFlow 1.0, ERROR, xid 0x00000002, BAD_REQUEST BAD_TYPE, length 12"},
            {"echo -vv", from_hex(echo), "-n -vv", all,
             "OpenFlow 1.0, ECHO_REQUEST, xid 0x00000003, length 10\n\t  0x0000:  6162"},
            {"features", from_hex(features), "-n", all,
             "OpenFlow 1.0, FEATURES_REPLY, xid 0x00000004, dpid 0x0000000000000001, length 80"},
            {"features -v", from_hex(features), "-n -v", all,
             "OpenFlow 1.0, FEATURES_REPLY, xid 0x00000004, dpid 0x0000000000000001, length 80"
             "\n\t  buffers 256, tables 1"
             "\n\t  capabilities [FLOW_STATS, TABLE_STATS, PORT_STATS, QUEUE_STATS, ARP_MATCH_IP]"
             "\n\t  actions [OUTPUT, SET_VLAN_VID, SET_VLAN_PCP, STRIP_VLAN, SET_DL_SRC, SET_DL_DST, SET_NW_SRC, "
             "SET_NW_DST, SET_NW_TOS, SET_TP_SRC, SET_TP_DST, ENQUEUE]" +
                 port_line},
            {"features -vv", from_hex(features), "-n -vv", all,
             "OpenFlow 1.0, FEATURES_REPLY, xid 0x00000004, dpid 0x0000000000000001, length 80"
             "\n\t  buffers 256, tables 1"
             "\n\t  capabilities [FLOW_STATS, TABLE_STATS, PORT_STATS, QUEUE_STATS, ARP_MATCH_IP]"
             "\n\t  actions [OUTPUT, SET_VLAN_VID, SET_VLAN_PCP, STRIP_VLAN, SET_DL_SRC, SET_DL_DST, SET_NW_SRC, "
             "SET_NW_DST, SET_NW_TOS, SET_TP_SRC, SET_TP_DST, ENQUEUE]" +
                 port_line + "\n\t    advertised [none], supported [none], peer [none]"},
            {"set config", from_hex(set_config), "-n", all,
             "OpenFlow 1.0, SET_CONFIG, xid 0x00000005, flags FRAG_NORMAL, miss_send_len 128, length 12"},
            {"packet in", from_hex(packet_in), "-n", all,
             "OpenFlow 1.0, PACKET_IN, xid 0x00000006, buffer 0x00000100, total_len 42, in_port 1, "
             "reason NO_MATCH, length 60"},
            {"packet in -v -e", from_hex(packet_in), "-n -v -e", all,
             "OpenFlow 1.0, PACKET_IN, xid 0x00000006, buffer 0x00000100, total_len 42, in_port 1, "
             "reason NO_MATCH, length 60"
             "\n\t  frame, length 42: 00:00:00:00:00:01 > 00:00:00:00:00:02, ethertype IPv4 (0x0800), length 42: "
             "(tos 0x0, ttl 64, id 1, offset 0, flags [none], proto ICMP (1), length 28)"
             "\n    10.0.0.1 > 10.0.0.2: ICMP echo request, id 0, seq 0, length 8"},
            {"packet out -v", from_hex(packet_out), "-n -v", all,
             "OpenFlow 1.0, PACKET_OUT, xid 0x00000007, buffer 0xffffffff, in_port 1, actions_len 8, length 66"
             "\n\t  action OUTPUT port FLOOD"
             "\n\t  frame, length 42: IP (tos 0x0, ttl 64, id 1, offset 0, flags [none], proto ICMP (1), length 28)"
             "\n    10.0.0.1 > 10.0.0.2: ICMP echo request, id 0, seq 0, length 8"},
            {"flow mod", from_hex(flow_mod), "-n", all,
             "OpenFlow 1.0, FLOW_MOD, xid 0x00000008, ADD, priority 100, length 88"},
            {"flow mod -v", from_hex(flow_mod), "-n -v", all,
             "OpenFlow 1.0, FLOW_MOD, xid 0x00000008, ADD, priority 100, length 88"
             "\n\t  match in_port 1 dl_type 0x0800 nw_src 10.0.0.0/24 nw_dst 10.0.0.2/32"
             "\n\t  cookie 0x0000000000000000, idle_timeout 10, hard_timeout 0, buffer 0xffffffff, out_port NONE, "
             "flags [SEND_FLOW_REM]"
             "\n\t  action SET_NW_TOS 16\n\t  action OUTPUT port 2"},
            {"flow removed -v", from_hex(flow_removed), "-n -v", all,
             "OpenFlow 1.0, FLOW_REMOVED, xid 0x0000000c, priority 10, reason IDLE_TIMEOUT, length 88"
             "\n\t  match in_port 2 dl_type 0x0806"
             "\n\t  cookie 0x0000000000000005, duration 3.000000500s, idle_timeout 10, packets 4, bytes 168"},
            {"port status -v", from_hex(port_status), "-n -v", all,
             "OpenFlow 1.0, PORT_STATUS, xid 0x00000009, reason MODIFY, length 64" + port_line},
            {"stats request", from_hex(stats_request), "-n", all,
             "OpenFlow 1.0, STATS_REQUEST, xid 0x0000000a, DESC, length 12"},
            {"desc reply -v", desc_reply(), "-n -v", all,
             "OpenFlow 1.0, STATS_REPLY, xid 0x0000000d, DESC, length 1068\n\t  manufacturer \"Nicira\""
             "\n\t  hardware \"hw\"\n\t  software \"2.0\"\n\t  serial \"None\"\n\t  datapath \"dp0\""},
            {"flow stats request -v", from_hex(flow_stats_request), "-n -v", all,
             "OpenFlow 1.0, STATS_REQUEST, xid 0x0000000e, FLOW, length 56\n\t  match in_port 1"
             "\n\t  table 255, out_port NONE"},
            {"aggregate reply -v", from_hex(aggregate_reply), "-n -v", all,
             "OpenFlow 1.0, STATS_REPLY, xid 0x0000000f, AGGREGATE, length 36\n\t  packets 10, bytes 980, flows 2"},
            {"barrier", from_hex(barrier), "-n", all, "OpenFlow 1.0, BARRIER_REQUEST, xid 0x0000000b, length 8"},
        },
        show);
}

TEST(OpenflowPrinter, VersionsSegmentsAndFaults)
{
    // Two messages back to back in one segment. The printer has to use the first one's length of 8
    // to find the second, and the expected text joins them with "; ".
    bytes two = from_hex(hello);
    bytes b = from_hex(barrier);
    two.insert(two.end(), b.begin(), b.end());
    // Type names depend on the version: 0x12 is BARRIER_REQUEST in 1.0, STATS_REQUEST in 1.1 and
    // MULTIPART_REQUEST in 1.3, and 0x1d has a name in 1.3 but is unknown in 1.2. The bad-length
    // rows cover a length below the 8-byte header, one past the segment, where the bracket gives
    // the 8 bytes really there, and an action of 6 bytes. The cut at 60 is inside the port, which
    // takes bytes 32 to 79, so no port line is expected.
    run_message_cases(
        {
            {"1.3 multipart", from_hex("0412000800000001"), "-n", all,
             "OpenFlow 1.3, MULTIPART_REQUEST, xid 0x00000001, length 8"},
            {"1.1 stats", from_hex("0212000800000001"), "-n", all,
             "OpenFlow 1.1, STATS_REQUEST, xid 0x00000001, length 8"},
            {"1.2 role", from_hex("0318000800000001"), "-n", all,
             "OpenFlow 1.2, ROLE_REQUEST, xid 0x00000001, length 8"},
            {"1.3 meter mod", from_hex("041d000800000001"), "-n", all,
             "OpenFlow 1.3, METER_MOD, xid 0x00000001, length 8"},
            {"meter mod before 1.3", from_hex("031d000800000001"), "-n", all,
             "OpenFlow 1.2, Unknown (29), xid 0x00000001, length 8"},
            {"1.4 bundle", from_hex("0521000800000001"), "-n", all,
             "OpenFlow 1.4, BUNDLE_CONTROL, xid 0x00000001, length 8"},
            {"1.5 controller status", from_hex("0623000800000001"), "-n", all,
             "OpenFlow 1.5, CONTROLLER_STATUS, xid 0x00000001, length 8"},
            {"unknown version", from_hex("0900000800000001"), "-n", all,
             "OpenFlow version 9, Unknown (0), xid 0x00000001, length 8"},
            {"two messages", two, "-n", all,
             "OpenFlow 1.0, HELLO, xid 0x00000001, length 8; OpenFlow 1.0, BARRIER_REQUEST, xid 0x0000000b, "
             "length 8"},
            {"length below the header", from_hex("0100000400000001"), "-n", all,
             "OpenFlow 1.0, HELLO, xid 0x00000001, length 4 [bad length 4]"},
            {"length past the segment", from_hex("0100001000000001"), "-n", all,
             "OpenFlow 1.0, HELLO, xid 0x00000001, length 16 [bad length 8]"},
            {"action length not a multiple of 8", from_hex("010d001400000007ffffffff0001000400000006"), "-n -v",
             all,
             "OpenFlow 1.0, PACKET_OUT, xid 0x00000007, buffer 0xffffffff, in_port 1, actions_len 4, length 20"
             "\n\t  action OUTPUT [bad length 6]"},
            {"cut header", from_hex(flow_mod), "-n", 5, "OpenFlow [|openflow]"},
            {"cut in the port", from_hex(features), "-n -v", 60,
             "OpenFlow 1.0, FEATURES_REPLY, xid 0x00000004, dpid 0x0000000000000001, length 80"
             "\n\t  buffers 256, tables 1"
             "\n\t  capabilities [FLOW_STATS, TABLE_STATS, PORT_STATS, QUEUE_STATS, ARP_MATCH_IP]"
             "\n\t  actions [OUTPUT, SET_VLAN_VID, SET_VLAN_PCP, STRIP_VLAN, SET_DL_SRC, SET_DL_DST, SET_NW_SRC, "
             "SET_NW_DST, SET_NW_TOS, SET_TP_SRC, SET_TP_DST, ENQUEUE] [|openflow]"},
        },
        show);
}

TEST(OpenflowPrinter, CheckedSweepEveryMessage)
{
    CHECKED_SWEEP();
    // The list mixes fixed bodies, embedded frames, matches, actions and ports, so the cuts fall
    // in many kinds of field.
    for (const char *msg : {error, features, packet_in, packet_out, flow_mod, flow_removed, port_status, stats_request, flow_stats_request, aggregate_reply}) {
        bytes f = eth_ipv4(6, {10, 0, 0, 1}, {10, 0, 0, 2}, tcp(40000, 6653, 1, 0, 0x18, 8192, {}, from_hex(msg)));
        // Starts at 54, the first payload byte, so the Ethernet, IPv4 and TCP headers are whole at
        // each cut; -vv makes the printer read the most fields.
        std::vector<std::string> cuts = print_every_cut(DLT_EN10MB, f, "-n -vv", 54);
        // Leaves out the last text, the uncut one. Writing i + 1 on the left also keeps an empty
        // result from wrapping below zero.
        for (size_t i = 0; i + 1 < cuts.size(); ++i)
            EXPECT_TRUE(has_truncation_mark(cuts[i])) << msg << " cut at " << i << ": " << cuts[i];
    }
}

} // namespace
