// PPTP printer: the common header at each verbosity, the fields of the
// control messages, result and error code names, text fields, truncation.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const unsigned all = ~0u;

// A control message of the given type: header, then the body bytes.
bytes pptp(unsigned type, const bytes &body, uint32_t cookie = 0x1A2B3C4D, unsigned msg_type = 1)
{
    bytes b;
    put16(b, 12 + body.size());
    put16(b, msg_type);
    put32(b, cookie);
    put16(b, type);
    put16(b, 0);
    put_bytes(b, body);
    return b;
}

bytes text_field(const std::string &s, size_t size)
{
    bytes b(s.begin(), s.end());
    b.resize(size, 0);
    return b;
}

// The text after the TCP line's length; caplen counts from the message.
std::string show(const bytes &msg, const char *options = "-n", unsigned caplen = all)
{
    bytes f = eth_ipv4(6, {10, 0, 0, 1}, {10, 0, 0, 2}, tcp(40000, 1723, 1, 2, 0x18, 100, {}, msg));
    std::string out = print_packet(DLT_EN10MB, f, options, caplen == all ? all : 14 + 20 + 20 + caplen);
    std::string mark = "length " + std::to_string(msg.size());
    size_t at = out.find(mark);
    return at == std::string::npos ? "<no TCP line> " + out : out.substr(at + mark.size());
}

bytes sccrq_body()
{
    bytes b = from_hex("0100 0000 00000003 00000003 0010 0a28");
    put_bytes(b, text_field("gw.example", 64));
    put_bytes(b, text_field("acme", 64));
    return b;
}

TEST(Pptp, HeaderAtEachVerbosity)
{
    bytes m = pptp(1, sccrq_body());
    const char *fields = " PROTO_VER(1.0) FRAME_CAP(AS) BEARER_CAP(DA) MAX_CHAN(16) FIRM_REV(2600)"
                         " HOSTNAME(gw.example) VENDOR(acme)";
    EXPECT_EQ(show(m), std::string(": pptp CTRL_MSGTYPE=SCCRQ") + fields);
    EXPECT_EQ(show(m, "-n -v"), std::string(": pptp Length=156 CTRL-MSG Magic-Cookie=1a2b3c4d CTRL_MSGTYPE=SCCRQ") + fields);
    // A wrong cookie shows both texts, also without -v.
    EXPECT_EQ(show(pptp(5, from_hex("00000007"), 0xdeadbeef)),
              ": pptp UNEXPECTED Magic-Cookie!!(deadbeef) Magic-Cookie=deadbeef CTRL_MSGTYPE=ECHORQ ID(7)");
    EXPECT_EQ(show(pptp(5, from_hex("00000007"), 0x1A2B3C4D, 2), "-n -v"),
              ": pptp Length=16 MGMT-MSG Magic-Cookie=1a2b3c4d CTRL_MSGTYPE=ECHORQ ID(7)");
    EXPECT_EQ(show(pptp(5, from_hex("00000007"), 0x1A2B3C4D, 9), "-n -v"),
              ": pptp Length=16 UNKNOWN-MSG-TYPE Magic-Cookie=1a2b3c4d CTRL_MSGTYPE=ECHORQ ID(7)");
    // Type 20 and type 0: the header only.
    EXPECT_EQ(show(pptp(20, from_hex("00000007"))), ": pptp UNKNOWN_CTRL_MSGTYPE(20)");
    EXPECT_EQ(show(pptp(0, from_hex("00000007"))), ": pptp CTRL_MSGTYPE=NOT_DEFINED");
}

TEST(Pptp, ControlMessages)
{
    bytes sccrp = from_hex("0100 01 00 00000001 00000002 0001 0001");
    put_bytes(sccrp, text_field("h", 64));
    put_bytes(sccrp, text_field("v", 64));
    bytes ocrq = from_hex("0001 0002 0000012c 05f5e100 00000003 00000002 0040 0000 0005 0000");
    put_bytes(ocrq, text_field("5551234", 64));
    put_bytes(ocrq, text_field("", 64));
    bytes icrq = from_hex("0009 000a 00000002 00000004 0003 0004");
    put_bytes(icrq, text_field("123", 64));
    put_bytes(icrq, text_field("4567", 64));
    put_bytes(icrq, text_field("s", 64));
    bytes cdn = from_hex("0021 01 00 0010 0000");
    put_bytes(cdn, text_field("stats", 128));
    const struct {
        unsigned type;
        bytes body;
        const char *options, *expected;
    } rows[] = {
        {2, sccrp, "-n -v", " CTRL_MSGTYPE=SCCRP PROTO_VER(1.0) RESULT_CODE(1:Successful channel establishment)"
                           " ERR_CODE(0:None) FRAME_CAP(A) BEARER_CAP(D) MAX_CHAN(1) FIRM_REV(1) HOSTNAME(h) VENDOR(v)"},
        {2, sccrp, "-n", " CTRL_MSGTYPE=SCCRP PROTO_VER(1.0) RESULT_CODE(1) ERR_CODE(0) FRAME_CAP(A) BEARER_CAP(D)"
                        " MAX_CHAN(1) FIRM_REV(1) HOSTNAME(h) VENDOR(v)"},
        {3, from_hex("02 00 0000"), "-n -v", " CTRL_MSGTYPE=StopCCRQ REASON(2:Stop-Protocol)"},
        {3, from_hex("09 00 0000"), "-n -v", " CTRL_MSGTYPE=StopCCRQ REASON(9:?)"},
        {4, from_hex("02 06 0000"), "-n -v", " CTRL_MSGTYPE=StopCCRP RESULT_CODE(2:General Error) ERR_CODE(6:PAC-Error)"},
        {6, from_hex("00000007 01 09 0000"), "-n -v", " CTRL_MSGTYPE=ECHORP ID(7) RESULT_CODE(1:OK) ERR_CODE(9:?)"},
        {7, ocrq, "-n", " CTRL_MSGTYPE=OCRQ CALL_ID(1) CALL_SER_NUM(2) MIN_BPS(300) MAX_BPS(100000000)"
                       " BEARER_TYPE(Any) FRAME_TYPE(S) RECV_WIN(64) PROC_DELAY(0) PHONE_NO_LEN(5)"
                       " PHONE_NO(5551234) SUB_ADDR()"},
        {8, from_hex("0001 0002 07 00 0000 0000fa00 0010 0000 00000009"), "-n -v",
         " CTRL_MSGTYPE=OCRP CALL_ID(1) PEER_CALL_ID(2) RESULT_CODE(7:Do Not Accept) ERR_CODE(0:None)"
         " CAUSE_CODE(0) CONN_SPEED(64000) RECV_WIN(16) PROC_DELAY(0) PHY_CHAN_ID(9)"},
        {8, from_hex("0001 0002 08 00 0000 0000fa00 0010 0000 00000009"), "-n -v",
         " CTRL_MSGTYPE=OCRP CALL_ID(1) PEER_CALL_ID(2) RESULT_CODE(8:?) ERR_CODE(0:None)"
         " CAUSE_CODE(0) CONN_SPEED(64000) RECV_WIN(16) PROC_DELAY(0) PHY_CHAN_ID(9)"},
        {9, icrq, "-n", " CTRL_MSGTYPE=ICRQ CALL_ID(9) CALL_SER_NUM(10) BEARER_TYPE(D) PHY_CHAN_ID(4)"
                       " DIALED_NO_LEN(3) DIALING_NO_LEN(4) DIALED_NO(123) DIALING_NO(4567) SUB_ADDR(s)"},
        {10, from_hex("0003 0004 03 00 0040 0002 0000"), "-n -v",
         " CTRL_MSGTYPE=ICRP CALL_ID(3) PEER_CALL_ID(4) RESULT_CODE(3:Do Not Accept) ERR_CODE(0:None)"
         " RECV_WIN(64) PROC_DELAY(2)"},
        {11, from_hex("0004 0000 0000fa00 0040 0002 00000003"), "-n",
         " CTRL_MSGTYPE=ICCN PEER_CALL_ID(4) CONN_SPEED(64000) RECV_WIN(64) PROC_DELAY(2) FRAME_TYPE(E)"},
        {11, from_hex("0004 0000 0000fa00 0040 0002 00000007"), "-n",
         " CTRL_MSGTYPE=ICCN PEER_CALL_ID(4) CONN_SPEED(64000) RECV_WIN(64) PROC_DELAY(2) FRAME_TYPE(?)"},
        {12, from_hex("0021 0000"), "-n", " CTRL_MSGTYPE=CCRQ CALL_ID(33)"},
        {13, cdn, "-n -v", " CTRL_MSGTYPE=CDN CALL_ID(33) RESULT_CODE(1:Lost Carrier) ERR_CODE(0:None)"
                          " CAUSE_CODE(16) CALL_STATS(stats)"},
        {14, from_hex("0004 0000 00000001 00000002 00000003 00000004 00000005 00000006"), "-n",
         " CTRL_MSGTYPE=WEN PEER_CALL_ID(4) CRC_ERR(1) FRAMING_ERR(2) HARDWARE_OVERRUN(3) BUFFER_OVERRUN(4)"
         " TIMEOUT_ERR(5) ALIGN_ERR(6)"},
        {15, from_hex("0004 0000 ffffffff 0000000a"), "-n",
         " CTRL_MSGTYPE=SLI PEER_CALL_ID(4) SEND_ACCM(0xffffffff) RECV_ACCM(0x0000000a)"},
        // A result code of a message without a name table prints no name.
        {5, from_hex("00000007"), "-n -v", " CTRL_MSGTYPE=ECHORQ ID(7)"},
    };
    for (const auto &r : rows) {
        std::string out = show(pptp(r.type, r.body), r.options);
        size_t at = out.find(" CTRL_MSGTYPE");
        EXPECT_EQ(at == std::string::npos ? out : out.substr(at), r.expected) << r.type;
    }
}

TEST(Pptp, TextFieldsStopAtTheirSize)
{
    // A hostname without a NUL shows its 64 characters, not the vendor after it.
    bytes body = from_hex("0100 0000 00000001 00000001 0001 0001");
    put_bytes(body, bytes(64, 'h'));
    put_bytes(body, text_field("v", 64));
    std::string out = show(pptp(1, body));
    EXPECT_NE(out.find(" HOSTNAME(" + std::string(64, 'h') + ") VENDOR(v)"), std::string::npos) << out;
}

TEST(Pptp, Truncation)
{
    bytes ocrq = from_hex("0001 0002 0000012c 05f5e100 00000003 00000002 0040 0000 0005 0000");
    put_bytes(ocrq, text_field("5551234", 64));
    put_bytes(ocrq, text_field("", 64));
    bytes m = pptp(7, ocrq);
    EXPECT_EQ(show(m, "-n", 30), ": pptp CTRL_MSGTYPE=OCRQ CALL_ID(1) CALL_SER_NUM(2) MIN_BPS(300) MAX_BPS(100000000)"
                                 " BEARER_TYPE(Any) [|pptp]");
    // A reserved field is tested too.
    EXPECT_EQ(show(m, "-n", 39), ": pptp CTRL_MSGTYPE=OCRQ CALL_ID(1) CALL_SER_NUM(2) MIN_BPS(300) MAX_BPS(100000000)"
                                 " BEARER_TYPE(Any) FRAME_TYPE(S) RECV_WIN(64) PROC_DELAY(0) PHONE_NO_LEN(5) [|pptp]");
    std::string cut_text = show(m, "-n", 104);
    EXPECT_TRUE(cut_text.ends_with(" PHONE_NO_LEN(5) PHONE_NO(5551234) [|pptp]")) << cut_text;
    cut_text = show(m, "-n", 103);
    EXPECT_TRUE(cut_text.ends_with(" PHONE_NO_LEN(5) [|pptp]")) << cut_text;
    EXPECT_EQ(show(m, "-n -v", 1), ": pptp [|pptp]");
    EXPECT_EQ(show(m, "-n -v", 3), ": pptp Length=168 [|pptp]");
    EXPECT_EQ(show(m, "-n", 7), ": pptp [|pptp]");
    EXPECT_EQ(show(m, "-n", 11), ": pptp CTRL_MSGTYPE=OCRQ [|pptp]");
    // Every cut of every message stays inside the capture.
    for (unsigned type = 1; type <= 15; ++type) {
        bytes big = pptp(type, bytes(160, 0x41));
        for (unsigned cut = 0; cut <= big.size(); ++cut)
            show(big, "-n -v", cut);
    }
}

} // namespace
