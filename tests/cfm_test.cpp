// CFM and Y.1731 on ethertype 0x8902: CCM with a character-string MAID,
// LBM and LBR, LTM and LTR with their TLVs, DMM, LMM and AIS; bad lengths
// and a truncation sweep.  The frames were built after IEEE 802.1Q clause
// 21 and ITU-T Y.1731 and their fields checked against tshark's decode.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The PDU starts at byte 14, and byte 17 holds the first TLV offset, counted from the byte after
// it. The 83 bytes are 4 of header, 70 of body, two 4-byte status TLVs and the End TLV.
const bytes ccm = from_hex(
    "0180c20000350200000099018902a0018446000004d2000a0406646f6d61696e02046d613031000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000020001020400010100");
// The Sender ID TLV starts at byte 22, so its 16-bit length lies in bytes 23 and 24; BadLengths
// patches the second of them.
const bytes lbm = from_hex("0200000099020200000099018902a003000400000007010008060402000000990103000470696e6700");
// The shortest loopback form: 4 bytes of header, 4 of transaction number and the End TLV, 9 in
// all.
const bytes lbr = from_hex("0200000099010200000099028902a00200040000000700");
const bytes ltm = from_hex("0180c200003d0200000099018902a005801100000009400200000099010200000099020700080000020000"
                           "00990100");
const bytes ltr = from_hex("0200000099010200000099028902a0046006000000093f0108001000000200000099010000000000000000"
                           "0500070102000000990200");
const bytes dmm = from_hex("0180c20000350200000099018902a02f00200000000a00000064000000000000000000000000000000000000"
                           "0000000000000000");
const bytes lmm = from_hex("0180c20000350200000099018902a02b000c00000064000000000000000000");
const bytes ais = from_hex("0180c200003402000000990189028021040000");

// Shared by the CCM -v row and the end of the truncation sweep, so both must see the same text.
// Its first line is also what the CCM row without -v expects. Flags 0x84 carry two things: the
// high bit is RDI and the low bits are interval code 4, one second.
const std::string ccm_verbose = "CFMv0, CCM, MD level 5, MEP 10, seq 1234, interval 1s, RDI, length 83"
                                "\n\tflags [RDI] (0x84), first TLV offset 70"
                                "\n\tMEP ID 10, sequence 1234, interval 1s (4)"
                                "\n\tMD name format character string (4), length 6: domain"
                                "\n\tMA name format character string (2), length 4: ma01"
                                "\n\tTxFCf 0, RxFCb 0, TxFCb 0"
                                "\n\tPort Status (2), length 1: up (2)"
                                "\n\tInterface Status (4), length 1: up (1)"
                                "\n\tEnd (0)";

} // namespace

TEST(Cfm, Messages)
{
    // The lengths in the expected texts are PDU sizes without the 14-byte Ethernet header. LTM,
    // for example, is 4 + 17 + 11 + 1 = 33: header, body, Egress Identifier TLV with its 3-byte
    // header, and End. Rows without -v expect the summary line alone; -vv adds the hex dump of the
    // Data TLV.
    run_cases({
        {"CCM", ccm, "-n", "CFMv0, CCM, MD level 5, MEP 10, seq 1234, interval 1s, RDI, length 83"},
        {"CCM -v", ccm, "-v -n", ccm_verbose},
        {"LBM -vv", lbm, "-vv -n",
         "CFMv0, LBM, MD level 5, transaction 7, length 27"
         "\n\tflags 0x00, first TLV offset 4"
         "\n\tSender ID (1), length 8: chassis id subtype MAC address (4), 02:00:00:00:99:01"
         "\n\tData (3), length 4"
         "\n\t  0x0000:  7069 6e67"
         "\n\tEnd (0)"},
        {"LBR", lbr, "-n", "CFMv0, LBR, MD level 5, transaction 7, length 9"},
        {"LTM -v", ltm, "-v -n",
         "CFMv0, LTM, MD level 5, transaction 9, ttl 64, target 02:00:00:00:99:02, length 33"
         "\n\tflags [UseFDBonly] (0x80), first TLV offset 17"
         "\n\ttransaction 9, TTL 64"
         "\n\toriginal MAC 02:00:00:00:99:01, target MAC 02:00:00:00:99:02"
         "\n\tLTM Egress Identifier (7), length 8: 0/02:00:00:00:99:01"
         "\n\tEnd (0)"},
        {"LTR -v", ltr, "-v -n",
         "CFMv0, LTR, MD level 5, transaction 9, length 40"
         "\n\tflags [FwdYes, TerminalMEP] (0x60), first TLV offset 6"
         "\n\ttransaction 9, reply TTL 63, relay action RlyHit (1)"
         "\n\tLTR Egress Identifier (8), length 16: last 0/02:00:00:00:99:01, next 0/00:00:00:00:00:00"
         "\n\tReply Ingress (5), length 7: action IngOK (1), MAC 02:00:00:00:99:02"
         "\n\tEnd (0)"},
        {"DMM -v", dmm, "-v -n",
         "CFMv0, DMM, MD level 5, length 38"
         "\n\tflags 0x00, first TLV offset 32"
         "\n\tTxTimeStampf 10.000000100"
         "\n\tRxTimeStampf 0.000000000"
         "\n\tTxTimeStampb 0.000000000"
         "\n\tRxTimeStampb 0.000000000"
         "\n\tEnd (0)"},
        {"LMM -v", lmm, "-v -n",
         "CFMv0, LMM, MD level 5, length 17\n\tflags 0x00, first TLV offset 12\n\tTxFCf 100, RxFCf 0, TxFCb 0"
         "\n\tEnd (0)"},
        {"AIS", ais, "-n", "CFMv0, AIS, MD level 4, period 1s, length 5"},
    });
}

TEST(Cfm, BadLengths)
{
    // Each case patches a copy, because the frames are shared constants that the other tests
    // expect unchanged.
    bytes offset_past_end = lbr;
    // Offset 64 points far outside the 9-byte PDU. The summary still has its transaction number,
    // but no TLV may be read.
    offset_past_end[17] = 0x40;
    bytes tlv_past_end = lbm;
    // The Sender ID length grows from 8 to 64 while only 16 bytes follow its header, so the walk
    // has to stop there and the Data TLV is not printed.
    tlv_past_end[24] = 0x40;
    bytes short_offset = ccm;
    // Offset 20 falls right after the names: 4 bytes of sequence, 2 of MEP ID, 8 for "domain" and
    // 6 for "ma01", each name with its 2-byte prefix. The zero padding there reads as an End TLV,
    // which is why the expected text closes with one after the bad length.
    short_offset[17] = 20; // a CCM body needs 70 bytes
    run_cases({
        {"first TLV offset beyond the PDU", offset_past_end, "-v -n",
         "CFMv0, LBR, MD level 5, transaction 7, length 9\n\tflags 0x00, first TLV offset 64 [bad length 64]"},
        {"TLV beyond the PDU", tlv_past_end, "-v -n",
         "CFMv0, LBM, MD level 5, transaction 7, length 27"
         "\n\tflags 0x00, first TLV offset 4"
         "\n\tSender ID (1), length 64 [bad length 64]"},
        {"CCM body cut by its offset", short_offset, "-v -n",
         "CFMv0, CCM, MD level 5, MEP 10, seq 1234, interval 1s, RDI, length 83"
         "\n\tflags [RDI] (0x84), first TLV offset 20"
         "\n\tMEP ID 10, sequence 1234, interval 1s (4) [bad length 20]"
         "\n\tEnd (0)"},
    });
}

// Every cut of the CCM ends in the marker; the whole one has none.
TEST(Cfm, TruncationSweep)
{
    // Cuts start at 14 bytes, so the Ethernet header is complete and the marker comes from the CFM
    // printer.
    std::vector<std::string> texts = print_every_cut(DLT_EN10MB, ccm, "-v -n", 14);
    // Entry i belongs to 14 + i captured bytes, as the failure message shows. The last entry is
    // the whole frame and is left out here.
    for (unsigned i = 0; i + 1 < texts.size(); ++i)
        EXPECT_TRUE(texts[i].ends_with(" [|cfm]")) << 14 + i << ": " << texts[i];
    // The uncut frame must give the full text, so a printer that marked everything as truncated
    // would fail.
    EXPECT_EQ(texts.back(), ccm_verbose);
}
