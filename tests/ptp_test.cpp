// PTP version 2 on ethertype 0x88f7 and UDP ports 319 and 320: messages
// sent by two ptp4l instances (layer 2 with end-to-end delay, UDP with
// peer delay, software time stamps) and the management messages of pmc;
// a Signaling message with unicast negotiation TLVs built by hand and
// checked against tshark; bad lengths and a truncation sweep.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const bytes announce = from_hex("011b1900000002000000880188f70b020040000000000000000000000000000000000200"
                                "00fffe0088010001000005ff0000000000000000000000250064f8feffff80020000fffe0088010000a0");
const bytes sync_message = from_hex("011b1900000002000000880188f70002002c0000020000000000000000000000000002000"
                            "0fffe0088010001000000fe00000000000000000000");
const bytes follow_up = from_hex("011b1900000002000000880188f70802002c000000000000000000000000000000000200"
                                 "00fffe0088010001000002fe00006b37a9410b7057cc");
const bytes delay_req = from_hex("011b1900000002000000880288f70102002c000000000000000000000000000000000200"
                                 "00fffe00880200010000017f00000000000000000000");
const bytes delay_resp = from_hex("011b1900000002000000880188f709020036000000000000000000000000000000000200"
                                  "00fffe00880100010000030000006b37a94232d65ff3020000fffe0088020001");
const bytes management_get = from_hex(
    "011b1900000002000000880288f70d020048000000000000000000000000000000000200"
    "00fffe00880200010000047fffffffffffffffffffff01010000000100142001000000000000000000000000000000000000");
const bytes pdelay_req = from_hex(
    "01005e00006b020000008801080045000052263240000111b0fcc0000201e000006b013f013f003ea2bc02020036000000000000"
    "00000000000000000000020000fffe00880100010000057f0000000000000000000000000000000000000000");
const bytes pdelay_resp = from_hex(
    "01005e00006b020000008802080045000052963d4000011140f0c0000202e000006b013f013f003ea2bd03020036000002000000"
    "00000000000000000000020000fffe00880200010000057f00006b37a94f0e68e21d020000fffe0088010001");
const bytes pdelay_follow_up = from_hex(
    "01005e00006b020000008802080045000052963e4000011140efc0000202e000006b01400140003ea2bd0a020036000000000000"
    "00000000000000000000020000fffe00880200010000057f00006b37a94f0e6ac643020000fffe0088010001");
const bytes signaling = from_hex("02000000880102000000880288f70c020042000004000000000000000000000000000200"
                                 "00fffe00880200010007057f020000fffe008801000100040006b0010000012c0005000800fe0000012c0001");

const std::string announce_verbose =
    "PTPv2, Announce, domain 0, source 020000.fffe.008801-1, seq 0, length 64"
    "\n\ttransport specific 0, minor version 0, message length 64, flags [none] (0x0000)"
    "\n\tcorrection 0.000 ns, control 5, log message interval -1"
    "\n\torigin timestamp 0.000000000, current UTC offset 37"
    "\n\tgrandmaster priority1 100, clock class 248, accuracy unknown (0xfe), offset scaled log variance 0xffff, "
    "priority2 128"
    "\n\tgrandmaster identity 020000.fffe.008801, steps removed 0, time source internal oscillator (0xa0)";

} // namespace

TEST(Ptp, LayerTwoEndToEnd)
{
    run_cases({
        {"announce", announce, "-n", "PTPv2, Announce, domain 0, source 020000.fffe.008801-1, seq 0, length 64"},
        {"announce -v", announce, "-v -n", announce_verbose},
        {"sync -v", sync_message, "-v -n",
         "PTPv2, Sync, domain 0, source 020000.fffe.008801-1, seq 0, length 44"
         "\n\ttransport specific 0, minor version 0, message length 44, flags [two step] (0x0200)"
         "\n\tcorrection 0.000 ns, control 0, log message interval -2"
         "\n\torigin timestamp 0.000000000"},
        {"follow up -v", follow_up, "-v -n",
         "PTPv2, Follow_Up, domain 0, source 020000.fffe.008801-1, seq 0, length 44"
         "\n\ttransport specific 0, minor version 0, message length 44, flags [none] (0x0000)"
         "\n\tcorrection 0.000 ns, control 2, log message interval -2"
         "\n\tprecise origin timestamp 1798809921.191911884"},
        {"delay request", delay_req, "-n", "PTPv2, Delay_Req, domain 0, source 020000.fffe.008802-1, seq 0, length 44"},
        {"delay response -v", delay_resp, "-v -n",
         "PTPv2, Delay_Resp, domain 0, source 020000.fffe.008801-1, seq 0, length 54"
         "\n\ttransport specific 0, minor version 0, message length 54, flags [none] (0x0000)"
         "\n\tcorrection 0.000 ns, control 3, log message interval 0"
         "\n\treceive timestamp 1798809922.852910067"
         "\n\trequesting port 020000.fffe.008802-1"},
        {"management GET -vv", management_get, "-vv -n",
         "PTPv2, Management, domain 0, source 020000.fffe.008802-1, seq 0, length 72"
         "\n\ttransport specific 0, minor version 0, message length 72, flags [none] (0x0000)"
         "\n\tcorrection 0.000 ns, control 4, log message interval 127"
         "\n\ttarget port ffffff.ffff.ffffff-65535, starting boundary hops 1, boundary hops 1, action GET (0)"
         "\n\tMANAGEMENT (0x0001), length 20: CURRENT_DATA_SET (0x2001)"
         "\n\t  0x0000:  0000 0000 0000 0000 0000 0000 0000 0000"
         "\n\t  0x0010:  0000"},
        {"signaling -v", signaling, "-v -n",
         "PTPv2, Signaling, domain 0, source 020000.fffe.008802-1, seq 7, length 66"
         "\n\ttransport specific 0, minor version 0, message length 66, flags [unicast] (0x0400)"
         "\n\tcorrection 0.000 ns, control 5, log message interval 127"
         "\n\ttarget port 020000.fffe.008801-1"
         "\n\tREQUEST_UNICAST_TRANSMISSION (0x0004), length 6: message type Announce (11), log inter message "
         "period 1, duration 300s"
         "\n\tGRANT_UNICAST_TRANSMISSION (0x0005), length 8: message type Sync (0), log inter message period -2, "
         "duration 300s, renewal invited"},
    });
}

TEST(Ptp, UdpPeerDelay)
{
    run_cases({
        {"peer delay request", pdelay_req, "-n",
         "319: PTPv2, Pdelay_Req, domain 0, source 020000.fffe.008801-1, seq 0, length 54"},
        {"peer delay response -v", pdelay_resp, "-v -n",
         "319: PTPv2, Pdelay_Resp, domain 0, source 020000.fffe.008802-1, seq 0, length 54"
         "\n\ttransport specific 0, minor version 0, message length 54, flags [two step] (0x0200)"
         "\n\tcorrection 0.000 ns, control 5, log message interval 127"
         "\n\trequest receipt timestamp 1798809935.241754653"
         "\n\trequesting port 020000.fffe.008801-1"},
        {"peer delay follow up on port 320 -v", pdelay_follow_up, "-v -n",
         "320: PTPv2, Pdelay_Resp_Follow_Up, domain 0, source 020000.fffe.008802-1, seq 0, length 54"
         "\n\ttransport specific 0, minor version 0, message length 54, flags [none] (0x0000)"
         "\n\tcorrection 0.000 ns, control 5, log message interval 127"
         "\n\tresponse origin timestamp 1798809935.241878595"
         "\n\trequesting port 020000.fffe.008801-1"},
    }, "224.0.0.107.");
}

TEST(Ptp, OddAndBadMessages)
{
    bytes longer = sync_message;
    longer[16] = 0x00, longer[17] = 0x40; // message length 64 in a 44-byte frame
    bytes v1 = sync_message;
    v1[15] = 0x01;
    bytes corrected = follow_up;
    corrected[27] = 0x01, corrected[28] = 0x80; // 0x18000: 1.5 ns
    bytes tlv_past_end = signaling;
    tlv_past_end[14 + 46] = 0x00, tlv_past_end[14 + 47] = 0x40;
    run_cases({
        {"message length beyond the frame", longer, "-v -n",
         "PTPv2, Sync, domain 0, source 020000.fffe.008801-1, seq 0, length 44"
         "\n\ttransport specific 0, minor version 0, message length 64, flags [two step] (0x0200)"
         "\n\tcorrection 0.000 ns, control 0, log message interval -2 [bad length 64]"},
        {"version 1 only named", v1, "-v -n", "PTPv1, length 44"},
        {"correction with a fraction", corrected, "-v -n",
         "PTPv2, Follow_Up, domain 0, source 020000.fffe.008801-1, seq 0, length 44"
         "\n\ttransport specific 0, minor version 0, message length 44, flags [none] (0x0000)"
         "\n\tcorrection 1.500 ns, control 2, log message interval -2"
         "\n\tprecise origin timestamp 1798809921.191911884"},
        {"TLV longer than the message", tlv_past_end, "-v -n",
         "PTPv2, Signaling, domain 0, source 020000.fffe.008802-1, seq 7, length 66"
         "\n\ttransport specific 0, minor version 0, message length 66, flags [unicast] (0x0400)"
         "\n\tcorrection 0.000 ns, control 5, log message interval 127"
         "\n\ttarget port 020000.fffe.008801-1"
         "\n\tREQUEST_UNICAST_TRANSMISSION (0x0004), length 64 [bad length 64]"},
    });
}

// Every cut of the Announce: the summary lacks its identifiers while the
// header is cut, the marker ends every cut text, the whole frame has none.
TEST(Ptp, TruncationSweep)
{
    std::vector<std::string> texts = print_every_cut(DLT_EN10MB, announce, "-v -n", 14);
    for (unsigned i = 0; i + 1 < texts.size(); ++i) {
        EXPECT_TRUE(texts[i].ends_with(" [|ptp]")) << 14 + i << ": " << texts[i];
        if (14 + i >= 14 + 34) {
            EXPECT_EQ(announce_verbose.compare(0, 75, texts[i], 0, 75), 0) << texts[i];
        }
    }
    EXPECT_EQ(texts.back(), announce_verbose);
}
