// L2TP printer: the header flags, ids and sequence numbers, the length
// checks, data messages handed to PPP, every AVP value form with hidden,
// vendor and unknown attributes, damaged and short AVPs, and truncation.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const unsigned all = ~0u;
constexpr unsigned headers = 14 + 20 + 8;

constexpr unsigned T = 0x8000, L = 0x4000, S = 0x0800, O = 0x0200, P = 0x0100;

bytes text_bytes(const char *s) { return bytes(s, s + strlen(s)); }

// A header of version 2 with the fields its flags call for; the Length
// field is filled with the message's real length by finish().
struct header_fields {
    unsigned flags = T | L | S;
    unsigned tunnel = 1, session = 2, ns = 3, nr = 4;
    bytes offset_padding;
    unsigned version = 2;
};

bytes header(const header_fields &h)
{
    bytes b;
    put16(b, h.flags | h.version);
    if (h.flags & L)
        put16(b, 0);
    put16(b, h.tunnel);
    put16(b, h.session);
    if (h.flags & S) {
        put16(b, h.ns);
        put16(b, h.nr);
    }
    if (h.flags & O) {
        put16(b, unsigned(h.offset_padding.size()));
        put_bytes(b, h.offset_padding);
    }
    return b;
}

bytes message(const header_fields &h, const bytes &body = {}, int length_field = -1)
{
    bytes b = header(h);
    put_bytes(b, body);
    if (h.flags & L)
        set16(b, 2, length_field < 0 ? unsigned(b.size()) : unsigned(length_field));
    return b;
}

// An AVP; the length is the real one unless given.
bytes avp(unsigned type, const bytes &value, unsigned flags = 0x8000, unsigned vendor = 0, int length = -1)
{
    bytes b;
    put16(b, flags | (length < 0 ? unsigned(value.size() + 6) : unsigned(length)));
    put16(b, vendor);
    put16(b, type);
    put_bytes(b, value);
    return b;
}

bytes join(const std::vector<bytes> &parts)
{
    bytes b;
    for (const bytes &p : parts)
        put_bytes(b, p);
    return b;
}

// The text after the UDP endpoints of msg sent to port 1701, with
// `captured` bytes of the message captured.
std::string show(const bytes &msg, unsigned captured = all, const char *options = "-n", unsigned sport = 1701,
                 unsigned dport = 1701)
{
    bytes f = eth_ipv4(17, {10, 0, 0, 1}, {10, 0, 0, 2}, udp(sport, dport, msg));
    std::string text = print_packet(DLT_EN10MB, f, options, captured == all ? all : headers + captured);
    std::string mark = "10.0.0.1." + std::to_string(sport) + " > 10.0.0.2." + std::to_string(dport) + ": ";
    size_t at = text.find(mark);
    return at == std::string::npos ? "<no UDP line> " + text : text.substr(at + mark.size());
}

const char sccrq_head[] = " l2tp:[TLS](1/2)Ns=3,Nr=4";

// The AVP text of a control message holding just this AVP.
std::string avp_text(const bytes &a)
{
    std::string text = show(message({}, a));
    return text.rfind(sccrq_head, 0) == 0 ? text.substr(strlen(sccrq_head)) : "<no header> " + text;
}

TEST(L2tp, Header)
{
    // a bare acknowledgement, from either port, whatever -v says
    EXPECT_EQ(show(message({})), " l2tp:[TLS](1/2)Ns=3,Nr=4 ZLB");
    EXPECT_EQ(show(message({}), all, "-v -n", 40000, 1701), " l2tp:[TLS](1/2)Ns=3,Nr=4 ZLB");
    EXPECT_EQ(show(message({}), all, "-n", 1701, 40000), " l2tp:[TLS](1/2)Ns=3,Nr=4 ZLB");
    // every flag letter in order; the priority bit and ignored bits change nothing else
    header_fields every;
    every.flags = T | L | S | O | P | 0x3000;
    every.offset_padding = {0xee, 0xee};
    every.tunnel = 65535;
    EXPECT_EQ(show(message(every)), " l2tp:[TLSOP](65535/2)Ns=3,Nr=4 ZLB");
    // version 1 and other versions stop before the flags
    header_fields l2f;
    l2f.version = 1;
    EXPECT_EQ(show(message(l2f)), " l2f:");
    l2f.version = 3;
    EXPECT_EQ(show(message(l2f)), " Unknown Version, neither L2F(1) nor L2TP(2)");
    l2f.version = 0;
    EXPECT_EQ(show(message(l2f)), " Unknown Version, neither L2F(1) nor L2TP(2)");
}

TEST(L2tp, LengthChecks)
{
    bytes body = avp(0, {0, 1});
    // a Length field beyond the UDP payload
    EXPECT_EQ(show(message({}, body, 30)), " l2tp:[TLS](1/2)Ns=3,Nr=4 Length 30 larger than packet");
    // a Length field shorter than the header
    EXPECT_EQ(show(message({}, body, 10)), " l2tp:[TLS](1/2)Ns=3,Nr=4 Length 10 smaller than header length");
    // a Length field shorter than the payload ends the AVPs there
    EXPECT_EQ(show(message({}, join({body, body}), 20)), " l2tp:[TLS](1/2)Ns=3,Nr=4 *MSGTYPE(SCCRQ)");
    // an offset larger than the message
    header_fields padded;
    padded.flags = T | L | O;
    padded.offset_padding = bytes(4, 0);
    bytes m = message(padded);
    set16(m, 8, 40);
    EXPECT_EQ(show(m), " l2tp:[TLO](1/2) Length 14 smaller than header length");
    // without L the UDP length is the message length
    header_fields bare;
    bare.flags = T;
    EXPECT_EQ(show(message(bare, body)), " l2tp:[T](1/2) No length");
    bare.flags = T | S;
    EXPECT_EQ(show(message(bare)), " l2tp:[TS](1/2)Ns=3,Nr=4 No length");
    // a datagram that ends inside the header
    bare.flags = 0;
    bytes cut = message(bare);
    cut.resize(4);
    EXPECT_EQ(show(cut), " l2tp:[](1/ [|l2tp]");
}

TEST(L2tp, DataMessages)
{
    // an LCP Echo-Request in the tunnel, after the padding of an offset
    bytes lcp = from_hex("ff03 c021 09 07 0008 00000001");
    header_fields data;
    data.flags = L | O;
    data.offset_padding = {0xaa, 0xbb, 0xcc};
    const std::string echo = "{LCP, Echo-Request (0x09), id 7, length 10}";
    EXPECT_EQ(show(message(data, lcp)), " l2tp:[LO](1/2) " + echo);
    // the same with no flags at all, and an empty frame
    data.flags = 0;
    EXPECT_EQ(show(message(data, lcp)), " l2tp:[](1/2) " + echo);
    EXPECT_EQ(show(message(data)), " l2tp:[](1/2) {[|ppp]}");
    // padding that was not captured reaches PPP as a truncated frame
    data.flags = L | O;
    data.offset_padding = bytes(8, 0);
    EXPECT_EQ(show(message(data, lcp), 12), " l2tp:[LO](1/2) {[|ppp]}");
}

TEST(L2tp, AvpValues)
{
    const struct {
        bytes avp;
        const char *text;
    } rows[] = {
        {avp(0, {0, 1}), " *MSGTYPE(SCCRQ)"},
        {avp(0, {0, 16}), " *MSGTYPE(SLI)"},
        {avp(0, {0, 5}), " *MSGTYPE(MSGTYPE-#5)"},
        {avp(1, {0, 2}), " *RESULT_CODE(2)"},
        {avp(1, {0, 2, 0, 6}), " *RESULT_CODE(2/6)"},
        {avp(1, from_hex("0002 0006 627965")), " *RESULT_CODE(2/6 bye)"},
        {avp(2, {1, 0}), " *PROTO_VER(1.0)"},
        {avp(3, {0, 0, 0, 3}), " *FRAMING_CAP(AS)"},
        {avp(19, {0xff, 0xff, 0xff, 0x01}), " *FRAMING_TYPE(S)"},
        {avp(4, {0, 0, 0, 2}), " *BEARER_CAP(A)"},
        {avp(18, {0, 0, 0, 3}), " *BEARER_TYPE(AD)"},
        {avp(18, {0, 0, 0, 0}), " *BEARER_TYPE()"},
        {avp(5, from_hex("0011223344556677")), " *TIE_BREAKER(0011223344556677)"},
        {avp(6, {0x01, 0x02}, 0), " FIRM_VER(258)"},
        {avp(9, {0xff, 0xff}), " *ASSND_TUN_ID(65535)"},
        {avp(10, {0, 4}), " *RECV_WIN_SIZE(4)"},
        {avp(14, {0, 9}), " *ASSND_SESS_ID(9)"},
        {avp(7, text_bytes("lac")), " *HOST_NAME(lac)"},
        {avp(8, text_bytes("Acme"), 0), " VENDOR_NAME(Acme)"},
        {avp(21, text_bytes("555")), " *CALLED_NUMBER(555)"},
        {avp(22, text_bytes("123")), " *CALLING_NUMBER(123)"},
        {avp(23, text_bytes("x")), " *SUB_ADDRESS(x)"},
        {avp(30, text_bytes("bob")), " *PROXY_AUTH_NAME(bob)"},
        {avp(37, text_bytes("g1")), " *PRIVATE_GRP_ID(g1)"},
        {avp(11, {0xde, 0xad}), " *CHALLENGE(dead)"},
        {avp(26, {0x01}), " *INI_RECV_LCP(01)"},
        {avp(27, {0x02, 0x03}), " *LAST_SENT_LCP(0203)"},
        {avp(28, {}), " *LAST_RECV_LCP()"},
        {avp(31, {0xab}), " *PROXY_AUTH_CHAL(ab)"},
        {avp(33, {0xcd}), " *PROXY_AUTH_RESP(cd)"},
        {avp(36, {0x12, 0x34}), " *RANDOM_VECTOR(1234)"},
        {avp(12, {0, 16, 0x0a}), " *Q931_CC(16, 0a)"},
        {avp(12, from_hex("0010 0a 6f6b")), " *Q931_CC(16, 0a ok)"},
        {avp(13, from_hex("00112233445566778899aabbccddeeff")), " *CHALLENGE_RESP(00112233445566778899aabbccddeeff)"},
        {avp(15, {0xff, 0xff, 0xff, 0xff}), " *CALL_SER_NUM(4294967295)"},
        {avp(16, {0, 0, 0x25, 0x80}), " *MINIMUM_BPS(9600)"},
        {avp(17, {0, 1, 0, 0}), " *MAXIMUM_BPS(65536)"},
        {avp(24, {0, 0, 0, 1}), " *TX_CONN_SPEED(1)"},
        {avp(25, {0, 0, 0, 2}), " *PHY_CHANNEL_ID(2)"},
        {avp(38, {0, 0, 0, 3}), " *RX_CONN_SPEED(3)"},
        {avp(20, {0, 0}), " *PACKET_PROC_DELAY(obsolete)"},
        {avp(29, {0, 2}), " *PROXY_AUTH_TYPE(CHAP)"},
        {avp(29, {0, 5}), " *PROXY_AUTH_TYPE(MS-CHAPv1)"},
        {avp(29, {0, 9}), " *PROXY_AUTH_TYPE(AuthType-#9)"},
        {avp(32, {0xff, 7}), " *PROXY_AUTH_ID(7)"},
        {avp(34, from_hex("0000 00000001 00000002 00000003 00000004 00000005 00000006")),
         " *CALL_ERRORS(CRCErr=1 FrameErr=2 HardOver=3 BufOver=4 Timeout=5 AlignErr=6 )"},
        {avp(35, from_hex("0000 ffffffff 0000000a")), " *ACCM(send=ffffffff recv=0000000a )"},
        {avp(46, from_hex("0001 c021 01")), " *PPP_DISCON_CC(0001, c021 at peer)"},
        {avp(46, from_hex("0002 8021 07 6e6f")), " *PPP_DISCON_CC(0002, 8021 Direction-#7 no)"},
        // attributes without a value form, named or not
        {avp(39, {}), " *SEQ_REQUIRED()"},
        {avp(40, {1, 2}), " *AVP-#40()"},
        {avp(47, {1, 2}), " *AVP-#47()"},
        // hidden: the name, then ??? in place of the value
        {avp(7, text_bytes("secret"), 0xc000), " *?HOST_NAME(?\?\?)"},
        {avp(0, {0, 1}, 0x4000), " ?MSGTYPE(?\?\?)"},
        // a vendor's attribute: numbers and the value in hex
        {avp(1, {1, 2}, 0, 9), " VENDOR0009:ATTR0001(0102)"},
        {avp(0x1234, {}, 0xc000, 0xabcd), " *?VENDORabcd:ATTR1234()"},
        // values too short for their fixed fields
        {avp(0, {1}), " *MSGTYPE(|...)"},
        {avp(1, {0, 2, 0}), " *RESULT_CODE(2|...)"},
        {avp(3, {0, 0, 3}), " *FRAMING_CAP(|...)"},
        {avp(5, bytes(7, 0)), " *TIE_BREAKER(|...)"},
        {avp(12, {0, 1}), " *Q931_CC(|...)"},
        {avp(13, bytes(15, 0)), " *CHALLENGE_RESP(|...)"},
        {avp(32, {0}), " *PROXY_AUTH_ID(|...)"},
        {avp(34, bytes(25, 0)), " *CALL_ERRORS(|...)"},
        {avp(35, bytes(9, 0)), " *ACCM(|...)"},
        {avp(46, bytes(4, 0)), " *PPP_DISCON_CC(|...)"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(avp_text(r.avp), r.text);
    // characters print as they are
    EXPECT_EQ(avp_text(avp(7, {'a', 0x01, 0xe9})), std::string(" *HOST_NAME(a\x01\xe9)"));
}

TEST(L2tp, AvpWalk)
{
    // an SCCRQ: each AVP after a blank, in order
    bytes sccrq = join({avp(0, {0, 1}), avp(2, {1, 0}), avp(3, {0, 0, 0, 3}), avp(7, text_bytes("lns")),
                        avp(8, text_bytes("v"), 0), avp(9, {0, 7})});
    EXPECT_EQ(show(message({}, sccrq)), std::string(sccrq_head) +
                                            " *MSGTYPE(SCCRQ) *PROTO_VER(1.0) *FRAMING_CAP(AS) *HOST_NAME(lns)"
                                            " VENDOR_NAME(v) *ASSND_TUN_ID(7)");
    // a short value does not stop the walk
    EXPECT_EQ(avp_text(join({avp(0, {1}), avp(9, {0, 7})})), " *MSGTYPE(|...) *ASSND_TUN_ID(7)");
    // damaged AVPs end it: a length below 6, beyond the message, a lone byte
    bytes ok = avp(0, {0, 2});
    const struct {
        bytes body;
        const char *text;
    } rows[] = {
        {join({ok, avp(9, {0, 7}, 0x8000, 0, 5)}), " *MSGTYPE(SCCRP) |..."},
        {join({ok, avp(9, {0, 7}, 0x8000, 0, 0)}), " *MSGTYPE(SCCRP) |..."},
        {join({ok, avp(9, {0, 7}, 0x8000, 0, 17), ok}), " *MSGTYPE(SCCRP) |..."},
        {join({avp(9, {0, 7}, 0x8000, 0, 1023), ok}), " |..."},
        {join({ok, {0x80}}), " *MSGTYPE(SCCRP) |..."},
    };
    for (const auto &r : rows)
        EXPECT_EQ(avp_text(r.body), r.text);
}

TEST(L2tp, Truncation)
{
    bytes body = join({avp(0, {0, 1}), avp(7, text_bytes("lac"))});
    bytes m = message({}, body);
    const struct {
        unsigned captured;
        std::string text;
    } rows[] = {
        {0, " [|l2tp]"},
        {1, " [|l2tp]"},
        {3, " l2tp:[TLS] [|l2tp]"},
        {5, " l2tp:[TLS] [|l2tp]"},
        {7, " l2tp:[TLS](1/ [|l2tp]"},
        {9, " l2tp:[TLS](1/2) [|l2tp]"},
        {11, " l2tp:[TLS](1/2)Ns=3, [|l2tp]"},
        {12, " l2tp:[TLS](1/2)Ns=3,Nr=4 |..."},
        {19, " l2tp:[TLS](1/2)Ns=3,Nr=4 |..."},
        {20, " l2tp:[TLS](1/2)Ns=3,Nr=4 *MSGTYPE(SCCRQ) |..."},
        {28, " l2tp:[TLS](1/2)Ns=3,Nr=4 *MSGTYPE(SCCRQ) |..."},
        {29, " l2tp:[TLS](1/2)Ns=3,Nr=4 *MSGTYPE(SCCRQ) *HOST_NAME(lac)"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(show(m, r.captured), r.text) << r.captured;
    // the offset size itself not captured
    header_fields padded;
    padded.flags = L | O;
    padded.offset_padding = {0};
    EXPECT_EQ(show(message(padded, {0xff, 0x03}), 8), " l2tp:[LO](1/2) [|l2tp]");

    // every captured length of messages using each value form
    bytes every = join({avp(0, {0, 1}), avp(1, from_hex("0002 0006 627965")), avp(2, {1, 0}), avp(3, {0, 0, 0, 3}),
                        avp(4, {0, 0, 0, 3}), avp(5, bytes(8, 1)), avp(6, {0, 1}), avp(7, text_bytes("h")),
                        avp(11, {1, 2}), avp(12, from_hex("0010 0a 6f6b")), avp(13, bytes(16, 2)),
                        avp(15, {0, 0, 0, 1}), avp(20, {}), avp(29, {0, 2}), avp(32, {0, 1}),
                        avp(34, bytes(26, 3)), avp(35, bytes(10, 4)), avp(46, from_hex("0001 c021 01 6e")),
                        avp(40, {}), avp(7, {1}, 0xc000), avp(1, {1, 2}, 0, 9), avp(0, {1})});
    header_fields data;
    data.flags = L | S | O;
    data.offset_padding = {1, 2};
    for (const bytes &msg : {message({}, every), message(data, from_hex("ff03 c021 09 07 0008 00000001"))}) {
        std::string whole = show(msg);
        EXPECT_EQ(whole.find("[|"), std::string::npos) << whole;
        for (unsigned n = 0; n < msg.size(); ++n)
            EXPECT_NE(show(msg, n).find_first_of("[|"), std::string::npos) << n;
    }
}

} // namespace
