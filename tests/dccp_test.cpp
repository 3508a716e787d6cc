// DCCP printer: packet types with their fields, acknowledgement numbers of
// both sizes, checksum coverage, options, and the length and capture checks.
#include "printers/transport/dccp.h"
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// DCCP header from port 5001 to 6001: the generic header (24- or 48-bit
// sequence number by x), then rest (acknowledgement subheader, fields,
// options).  The data offset covers everything unless given.
bytes dccp(unsigned type, bool x, uint64_t seq, const bytes &rest, int data_offset = -1, unsigned byte5 = 0)
{
    // The generic header takes 16 bytes with x and 12 without. The fields go in wire order, so the
    // offsets used elsewhere, such as 6 for the checksum, hold for both forms.
    bytes b;
    put16(b, 5001);
    put16(b, 6001);
    unsigned basic = x ? 16 : 12;
    // The data offset counts 4-byte words and the division rounds down: 8 bytes of rest after a
    // 16-byte header give 6, while 2 bytes give 4 and stay outside the offset. Options passed in
    // rest therefore need a length that is a multiple of four to be covered whole.
    put8(b, data_offset < 0 ? unsigned(basic + rest.size()) / 4 : unsigned(data_offset));
    // CCVal is the high half of this byte and CsCov the low half, so 0x21 means CCVal 2 and CsCov
    // 1.
    put8(b, byte5);
    // The checksum must be zero while the sum is taken; v4() and the IPv6 test fill it in
    // afterwards.
    put16(b, 0);
    // The type sits above the X bit: type 12 with X set gives 0x19.
    put8(b, type << 1 | (x ? 1 : 0));
    if (x) {
        // The long form has a reserved byte before its 48-bit number, split here into 16 high and
        // 32 low bits.
        put8(b, 0);
        put16(b, unsigned(seq >> 32));
        put32(b, uint32_t(seq));
    } else {
        put8(b, unsigned(seq >> 16));
        put16(b, unsigned(seq & 0xffff));
    }
    put_bytes(b, rest);
    return b;
}

// 48-bit acknowledgement subheader, then more.
bytes ack48(uint64_t ack, const bytes &more = {})
{
    // Eight bytes before more: two reserved, then the number split 16 and 32, so 0x123456789abc is
    // written as 0x1234 and 0x56789abc.
    bytes b;
    put16(b, 0);
    put16(b, unsigned(ack >> 32));
    put32(b, uint32_t(ack));
    put_bytes(b, more);
    return b;
}

const bytes ip_src = {10, 0, 0, 1};
const bytes ip_dst = {10, 0, 0, 2};

// Ethernet + IPv4 + segment with a checksum over the first `covered` bytes
// (all of them by default).
bytes v4(bytes seg, size_t covered = ~size_t(0))
{
    bytes ip = ipv4(33, {10, 0, 0, 1}, {10, 0, 0, 2}, unsigned(seg.size()));
    // A segment under 8 bytes has no complete checksum field to write.
    if (seg.size() >= 8) {
        // The pseudo-header sum repeats the addresses given to ipv4() as 16-bit halves, then adds
        // protocol 33 and the segment length. Changing an address above means changing it here
        // too, or the verdicts turn to incorrect. The length is that of the whole segment even
        // when covered is smaller.
        uint32_t sum = 0x0a00 + 0x0001 + 0x0a00 + 0x0002 + 33 + uint32_t(seg.size());
        set16(seg, 6, test_checksum(seg.data(), covered < seg.size() ? covered : seg.size(), sum));
    }
    // The result has the segment at offset 34, after 14 bytes of Ethernet and 20 of IPv4; the
    // capture lengths and checksum offsets below rely on this.
    bytes f = ether(0x0800);
    put_bytes(f, ip);
    put_bytes(f, seg);
    return f;
}

// What the printer writes without -v before the packet type. The port numbers are the ones dccp()
// puts in.
const std::string head = "IP 10.0.0.1.5001 > 10.0.0.2.6001: DCCP ";

// The -v lines of a frame from v4() up to the packet type.
std::string verbose_head(const bytes &frame, const char *verdict = "(correct)", unsigned cscov = 0)
{
    // The checksum is copied from the frame, so the comparison rests on the verdict and not on a
    // constant. The IP length is the frame less its 14 Ethernet bytes: a frame of 70 prints 56.
    char text[256];
    snprintf(text, sizeof text,
             "IP (tos 0x0, ttl 64, id 1, offset 0, flags [DF], proto DCCP (33), length %zu)\n    "
             "10.0.0.1.5001 > 10.0.0.2.6001: DCCP (CCVal 0, CsCov %u, cksum 0x%02x%02x %s) ",
             frame.size() - 14, cscov, frame[34 + 6], frame[34 + 7], verdict);
    return text;
}

struct dccp_case {
    const char *name;
    bytes frame;
    const char *options;
    std::string expected;
};

TEST(Dccp, PacketTypes)
{
    bytes service = from_hex("0000002a");
    // The types that acknowledge are given 8 bytes after the generic header even when X is clear.
    // The short forms hold a reserved byte, a 24-bit number (0xabcdef is 11259375) and four zero
    // bytes, and under -vv those zeros are not expected as options. A Reset has its code in the
    // byte after these 8.
    dccp_case cases[] = {
        {"data: name only", v4(dccp(2, true, 5, {})), "-n", head + "DCCP-Data "},
        {"request: service code", v4(dccp(0, true, 5, service)), "-n", head + "DCCP-Request (service=42) "},
        {"response: service after the ack subheader", v4(dccp(1, true, 5, ack48(7, service))), "-n",
         head + "DCCP-Response (service=42) (ack=7) "},
        {"ack with a 48-bit number", v4(dccp(3, true, 5, ack48(0x123456789abcULL))), "-n",
         head + "DCCP-Ack (ack=20015998343868) "},
        {"data ack with short sequence numbers",
         v4(dccp(4, false, 5, from_hex("00 abcdef 00000000"))), "-n", head + "DCCP-DataAck (ack=11259375) "},
        {"close request", v4(dccp(5, true, 5, ack48(1))), "-n", head + "DCCP-CloseReq (ack=1) "},
        {"close", v4(dccp(6, true, 5, ack48(1))), "-n", head + "DCCP-Close (ack=1) "},
        {"sync", v4(dccp(8, true, 5, ack48(1))), "-n", head + "DCCP-Sync (ack=1) "},
        {"sync ack", v4(dccp(9, true, 5, ack48(1))), "-n", head + "DCCP-SyncAck (ack=1) "},
        {"reset code", v4(dccp(7, true, 5, ack48(2, from_hex("03 000000")))), "-n",
         head + "DCCP-Reset (code=no_connection) (ack=2) "},
        {"reset code past the table", v4(dccp(7, true, 5, ack48(2, from_hex("0e 000000")))), "-n",
         head + "DCCP-Reset (code=invalid) (ack=2) "},
        {"unknown type", v4(dccp(12, true, 5, ack48(3))), "-n", head + "unknown-type-12 (ack=3) "},
        {"-vv adds the 48-bit sequence number", v4(dccp(2, true, 0x010000000002ULL, {})), "-vv -n", ""},
        {"-vv with a 24-bit sequence number", v4(dccp(3, false, 0xfffffe, from_hex("00 000001 00000000"))),
         "-vv -n", ""},
    };
    // These two texts contain the checksum of their own frame, so they can be set only once the
    // table is built. The indices are positions in the table: a row inserted above them shifts
    // both.
    cases[12].expected = verbose_head(cases[12].frame) + "DCCP-Data seq 1099511627778";
    cases[13].expected = verbose_head(cases[13].frame) + "DCCP-Ack (ack=1) seq 16777214";
    for (const dccp_case &c : cases)
        EXPECT_EQ(print_packet(DLT_EN10MB, c.frame, c.options), c.expected) << c.name;
}

TEST(Dccp, ChecksumCoverage)
{
    bytes payload(20, 0x55);
    // The payload is appended after dccp() returns, and the data offset of 4 words ends the header
    // at byte 16. CsCov 1 covers the header and no payload, which matches the 16 bytes summed by
    // v4() below.
    bytes seg = dccp(2, true, 5, {}, 4, 0x21); // CCVal 2, CsCov 1: the header only
    put_bytes(seg, payload);
    bytes partial = v4(seg, 16);
    std::string text = print_packet(DLT_EN10MB, partial, "-v -n");
    EXPECT_NE(text.find("(CCVal 2, CsCov 1, cksum 0x"), std::string::npos) << text;
    EXPECT_NE(text.find(" (correct)) DCCP-Data "), std::string::npos) << text;

    // Summed over everything, the same field is wrong for CsCov 1, and a
    // full sum is wrong when only the header is covered.
    EXPECT_NE(print_packet(DLT_EN10MB, v4(seg), "-v -n").find("(incorrect -> 0x"), std::string::npos);
    // CsCov 0 covers the whole segment, here 16 bytes of header and 20 of payload.
    bytes whole = v4(dccp(2, true, 5, payload, 4));
    EXPECT_EQ(print_packet(DLT_EN10MB, whole, "-v -n"), verbose_head(whole) + "DCCP-Data ");
    bytes wrong = whole;
    // One bit of the stored checksum changes and the data does not, so the value the printer
    // should offer is the one that stood there before.
    wrong[34 + 6] ^= 0x01;
    uint16_t should = uint16_t(whole[34 + 6] << 8 | whole[34 + 7]);
    char verdict[64];
    snprintf(verdict, sizeof verdict, "(incorrect -> 0x%04x)", unsigned(should));
    EXPECT_EQ(print_packet(DLT_EN10MB, wrong, "-v -n"), verbose_head(wrong, verdict) + "DCCP-Data ");

    // A coverage past the end is lowered to the length.
    bytes big = dccp(2, true, 5, payload, 4, 0x0f);
    // CsCov 15 asks for the header plus 14 words, 16 + 56 = 72 bytes, while the segment has 36.
    // v4() sums those 36, and the verdict must agree.
    bytes over = v4(big);
    EXPECT_EQ(print_packet(DLT_EN10MB, over, "-v -n"), verbose_head(over, "(correct)", 15) + "DCCP-Data ");

    // Not all captured: no checksum at all.
    EXPECT_EQ(print_packet(DLT_EN10MB, whole, "-v -n", unsigned(whole.size()) - 1),
              "IP (tos 0x0, ttl 64, id 1, offset 0, flags [DF], proto DCCP (33), length 56)\n    "
              "10.0.0.1.5001 > 10.0.0.2.6001: DCCP (CCVal 0, CsCov 0, ) DCCP-Data ");
}

TEST(Dccp, QuietLengths)
{
    bytes payload(6, 0);
    // With -q the number is the segment length less the header length that the data offset gives:
    // 22 - 16 = 6.
    EXPECT_EQ(print_packet(DLT_EN10MB, v4(dccp(2, true, 5, payload, 4)), "-q -n"),
              "IP 10.0.0.1.5001 > 10.0.0.2.6001: DCCP 6");
    // An offset of 8 words claims 32 bytes of header in a segment of 22, so the difference is
    // printed as a negative number, -10, with a note.
    EXPECT_EQ(print_packet(DLT_EN10MB, v4(dccp(2, true, 5, payload, 8)), "-q -n"),
              "IP 10.0.0.1.5001 > 10.0.0.2.6001: DCCP -10 [bad hdr length 32 - too long, > 22]");
}

// -vv text of an X-set Request (service 42) whose options are opts, with
// the data offset covering them unless given.
std::string request_options(const bytes &opts, int data_offset = -1, unsigned caplen = ~0u)
{
    // The service code fills the four bytes after the 16-byte header, which puts the first option
    // at 14 + 20 + 20 = 54 in the frame.
    bytes rest = from_hex("0000002a");
    put_bytes(rest, opts);
    bytes frame = v4(dccp(0, true, 1, rest, data_offset));
    std::string text = print_packet(DLT_EN10MB, frame, "-vv -n", caplen);
    // Sequence number 1 makes "seq 1" the last text before the options, and the 5 skipped is its
    // length. If it is missing the whole output is returned, so a failed comparison shows what was
    // printed.
    size_t at = text.find("seq 1");
    return at == std::string::npos ? text : text.substr(at + 5);
}

TEST(Dccp, Options)
{
    // Types below 32 are a single byte, so 0x1f prints as Option 31 and the walk moves on by one.
    // From 32 up a length byte follows that counts the type and itself: "29 06" leaves four bytes,
    // 0x64 = 100. A length of 2 lets the walk continue even where the option needs more, as with
    // confirm_l, whereas 0 or 1 cannot cover the two leading bytes and ends the list.
    struct {
        const char *hex;
        const char *expected;
    } cases[] = {
        {"00 01 02 03", " <nop, mandatory, slowreceiver, Option 3>"},
        {"20 05 01 02 03 22 03 0c 21 02 00 00", " <change_l ccid 2 3, change_r, confirm_l optlen too short, nop, nop>"},
        {"23 04 09 01", " <confirm_r check data checksum 1>"},
        {"24 04 abcd 26 02 27 03 ff 28 03 00", " <initcookie 0xabcd, ack_vector0, ack_vector1 0xff, data_dropped 0x00>"},
        {"25 04 01 02", " <ndp_count 1 2>"},
        {"29 06 00000064 2a 0a 00000001 00000002 2a 03 01 00",
         " <timestamp 100, timestamp_echo, timestamp_echo, nop>"},
        {"2b 04 0100 2b 06 00010000 2b 05 000000 00",
         " <elapsed_time 256, elapsed_time 65536, elapsed_time optlen != 4 or 6, nop>"},
        {"2c 06 01020304 00 00", " <data_checksum 01020304, nop, nop>"},
        {"80 04 0102 c0 06 00000005 81 02 1f 00 00 00",
         " <CCID option 128 258, CCID option 192 5, CCID option 129, Option 31, nop, nop, nop>"},
        {"32 02 00 00", " <Option 50, nop, nop>"},
        // Errors end the list.
        {"00 24 01 00", " <nop, initcookie optlen too short>"},
        {"82 00 00 00", " <CCID option 130 optlen too short>"},
        {"00 24 08 0102 0000", " <nop, initcookie optlen goes past header length>"},
        {"00 00 90 09 0102 0000", " <nop, nop, CCID option 144 optlen goes past header length>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(request_options(from_hex(c.hex)), c.expected) << c.hex;

    // The options are walked over what the data offset covers, whatever
    // follows it, and only over what was captured.
    EXPECT_EQ(request_options(from_hex("00 00 00 00 29 06 00000001"), 6), " <nop, nop, nop, nop>");
    // Eight bytes: a nop at 0, a 6-byte timestamp at 1 and a nop at 7.
    bytes opts = from_hex("00 29 06 00000001 00");
    unsigned frame_length = 14 + 20 + 20 + unsigned(opts.size());
    // Cutting 7, 6 or 2 bytes leaves the nop alone, the nop with the timestamp's type, or all but
    // the timestamp's last byte. The output is the same for the three, since an option is not
    // printed in part.
    for (unsigned cut : {7u, 6u, 2u})
        EXPECT_EQ(request_options(opts, -1, frame_length - cut), " <nop, [|dccp]>") << cut;
    EXPECT_EQ(request_options(opts, -1, frame_length - 8), " <[|dccp]>");
    EXPECT_EQ(request_options(from_hex("00 00 00 2c"), -1, 14 + 20 + 20 + 3), " <nop, nop, nop, [|dccp]>");
}

TEST(Dccp, LengthAndCaptureChecks)
{
    // 24 bytes, 16 of header and 8 of acknowledgement subheader; the rows below shorten it either
    // on the wire or in the capture.
    bytes ack = dccp(3, true, 5, ack48(9));
    // The missing counts are measured against the fixed size of each type. A Response needs 16 + 8
    // + 4 = 28 bytes and has 24, so 4 are missing; the Reset with X clear needs 12 + 8 + 4 = 24
    // and has 18, so 6 are missing. Bytes absent on the wire give such a count, while bytes absent
    // from the capture give [|dccp] or, for the acknowledgement number, nothing.
    dccp_case cases[] = {
        {"first 12 bytes not captured", v4(ack), "-n", "IP [Invalid packet|dccp]"},
        {"X set and shorter than its 16-byte header", v4(bytes(ack.begin(), ack.begin() + 14)), "-n",
         "IP truncated-dccp - 2 bytes missing!"},
        {"X set, 16 bytes on the wire, 14 captured", v4(bytes(ack.begin(), ack.begin() + 16)), "-n",
         "IP [|dccp]"},
        {"request without its service code", v4(dccp(0, true, 5, {})), "-n",
         head + "truncated-DCCP-Request - 4 bytes missing!"},
        {"ack without its subheader", v4(dccp(3, true, 5, from_hex("0000"))), "-n",
         head + "truncated-DCCP-Ack - 6 bytes missing!"},
        {"response shorter than its fields", v4(dccp(1, true, 5, ack48(1))), "-n",
         head + "truncated-DCCP-Response - 4 bytes missing!"},
        {"reset shorter than its fields", v4(dccp(7, false, 5, from_hex("00 000001 0000"))), "-n",
         head + "truncated-DCCP-Reset - 6 bytes missing!"},
        {"ack subheader not captured: no ack, no marker", v4(ack), "-n", head + "DCCP-Ack "},
        {"reset code not captured", v4(dccp(7, true, 5, ack48(2, from_hex("03 000000")))), "-n",
         head + "[|dccp]"},
        {"service code not captured", v4(dccp(0, true, 5, from_hex("0000002a"))), "-n", head + "[|dccp]"},
    };
    // Paired with the rows above by position, so the two lists must change together. ~0u stands
    // for the whole frame; the others add the 14 and 20 bytes of outer headers to the segment
    // bytes kept, such as 11 of the 12 that the generic header needs.
    const unsigned caplens[] = {14 + 20 + 11, ~0u, 14 + 20 + 14, ~0u, ~0u, ~0u, ~0u,
                                14 + 20 + 16 + 7, 14 + 20 + 16 + 8, 14 + 20 + 16 + 3};
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        EXPECT_EQ(print_packet(DLT_EN10MB, cases[i].frame, cases[i].options, caplens[i]), cases[i].expected)
            << cases[i].name;
    // A Request with 48-bit sequence numbers whose datagram ends two bytes
    // into the service code: the count is of the bytes missing.
    EXPECT_EQ(print_packet(DLT_EN10MB, from_hex("02fc0000000502fc0000000108004500002600014000402126b40a0000010a000002"
                                                 "138917710500000001000001020304050000")),
              head + "truncated-DCCP-Request - 2 bytes missing!");
}

// Calls print_dccp on an exact-size copy, framed as the print handler
// frames a packet, for lengths the IP printers never hand on.
std::string direct_dccp(const bytes &ip, const bytes &seg, unsigned length)
{
    dissect_context *ctx = harness_context();
    apply_options(ctx, "-n");
    // The IP header goes in front because print_dccp also receives a pointer to it. Pointers into
    // copy may be taken only after put_bytes, which can move the storage.
    bytes copy = ip;
    put_bytes(copy, seg);
    ctx->packet_start = copy.data();
    ctx->snapend = copy.data() + copy.size();
#ifdef PACSIFT_CHECKED
    // In checked builds this global must point to the context during the call; it is cleared
    // straight after.
    checked_context = ctx;
#endif
    // length is passed apart from the size of seg, which is how a caller claims fewer bytes than
    // are there.
    print_dccp(ctx, copy.data() + ip.size(), copy.data(), length);
#ifdef PACSIFT_CHECKED
    checked_context = nullptr;
#endif
    std::string text;
    char buffer[4096];
    size_t n;
    // Output is taken in pieces until none is left, so text longer than the buffer is not cut.
    while ((n = output_take(buffer, sizeof buffer)) != 0)
        text.append(buffer, n);
    return text;
}

TEST(Dccp, LengthBelowGenericHeader)
{
    // With X clear the generic header is exactly 12 bytes: a length of 8 lacks 4, and 12 is the
    // smallest that prints.
    bytes seg = dccp(2, false, 5, {});
    bytes ip = ipv4(33, {10, 0, 0, 1}, {10, 0, 0, 2}, unsigned(seg.size()));
    EXPECT_EQ(direct_dccp(ip, seg, 8), "truncated-dccp - 4 bytes missing!");
    EXPECT_EQ(direct_dccp(ip, seg, 12), "10.0.0.1.5001 > 10.0.0.2.6001: DCCP DCCP-Data ");
}

TEST(Dccp, OverIpv6WithChecksum)
{
    bytes a = from_hex("2001 0db8 0000 0000 0000 0000 0000 0001");
    bytes b = from_hex("2001 0db8 0000 0000 0000 0000 0000 0002");
    bytes seg = dccp(3, true, 5, ack48(9));
    bytes ip = ipv6(33, a, b, unsigned(seg.size()));
    // seg still has a zero checksum when this sum is computed. It must be stored before seg is
    // copied into the frame, and the expected text reads it back from seg.
    set16(seg, 6, pseudo_checksum(ip, seg, 33));
    bytes f = ether(0x86dd);
    put_bytes(f, ip);
    put_bytes(f, seg);
    char expected[256];
    snprintf(expected, sizeof expected,
             "IP6 (hlim 64, next-header DCCP (33) payload length: 24) 2001:db8::1.5001 > 2001:db8::2.6001: DCCP "
             "(CCVal 0, CsCov 0, cksum 0x%02x%02x (correct)) DCCP-Ack (ack=9) ",
             seg[6], seg[7]);
    EXPECT_EQ(print_packet(DLT_EN10MB, f, "-v -n"), expected);
}

} // namespace
