// vat and vt audio (the LBL audio tools' headers), RTP version 1 and version 2
// (RFC 1889/3550) and RTCP (RFC 3550) as seen in UDP payloads.
//
// vat: a little-endian 16-bit tag first; a tag with bits of 0xF060 set is
// vt (sequence in bits 9-0, flags above); else two big-endian words: word 0
// holds the conference id (15-0), the format (20-16), a marker (23) and
// flags (29-24), word 1 the time stamp.
// RTP: word 0 version (31-30), then for version 1 option (23), marker (22)
// and payload type (21-16), for version 2 extension (28), marker (23) and
// payload type (22-16), and the sequence number (15-0) in both; word 1 the
// time stamp, word 2 the SSRC.  Version 1 options are words whose bits 23-16
// give their length in words and bit 31 ends the list; a version 2
// extension header gives its length in words less one in its low half.
// RTCP: count (bits 4-0 of byte 0), packet type (byte 1), length in words
// less one (bytes 2-3), SSRC (4-7); sender reports add the NTP and RTP time
// stamps and the packet and octet counts (8-27); 24-byte report blocks
// follow sender and receiver reports.
#include "printers/transport/rtp.h"

#include "dissect/cursor.h"

namespace {

constexpr unsigned RTCP_SR = 200;
constexpr unsigned RTCP_RR = 201;
constexpr unsigned RTCP_SDES = 202;
constexpr unsigned RTCP_BYE = 203;

constexpr unsigned rtcp_header_length = 8;
constexpr unsigned rtcp_sender_info_end = 28;
constexpr unsigned rtcp_report_block_length = 24;

// True when the n bytes at offset off of the payload were captured.
bool payload_has(const dissect_context *ctx, const uint8_t *payload, size_t off, size_t n)
{
    size_t have = bytes_left(ctx, payload);
    return off <= have && n <= have - off;
}

// True when the n bytes at offset off from cp lie before end and were
// captured.
bool rtcp_fits(const dissect_context *ctx, const uint8_t *cp, size_t off, size_t n, const uint8_t *end)
{
    size_t room = cp < end ? size_t(end - cp) : 0;
    return off <= room && n <= room - off && payload_has(ctx, cp, off, n);
}

// One reception report block.
void print_rtcp_report_block(dissect_context *ctx, const uint8_t *b)
{
    if (ctx->verbose)
        PRINT(" %u", get_be32(b));
    PRINT(" %ul %us %uj @%.2f+%.2f", get_be32(b + 4) & 0xffffff, get_be32(b + 8), get_be32(b + 12),
          double(get_be32(b + 16)) / 65536.0, double(get_be32(b + 20)) / 65536.0);
}

} // namespace

void print_vat(dissect_context *ctx, const uint8_t *payload, const uint8_t *udp_header)
{
    if (mark_truncated(ctx, payload, 2, "vat"))
        return;
    unsigned udp_length = get_be16(udp_header + 4);
    unsigned tag = get_le16(payload);
    if (tag & 0xf060) {
        PRINT("udp/vt %u %d / %d", udp_length - 8, int(tag & 0x3ff), int(tag >> 10));
        return;
    }
    if (mark_truncated(ctx, payload, 8, "vat"))
        return;
    uint32_t w0 = get_be32(payload);
    uint32_t w1 = get_be32(payload + 4);
    PRINT("udp/vat %u c%d %u%s", uint32_t(udp_length - 16), int(w0 & 0xffff), w1, (w0 & 0x800000) ? "*" : "");
    if (w0 & 0x1f0000)
        PRINT(" f%d", int((w0 >> 16) & 0x1f));
    if (w0 & 0x3f000000)
        PRINT(" s%d", int((w0 >> 24) & 0x3f));
}

void print_rtp(dissect_context *ctx, const uint8_t *payload, unsigned length, const uint8_t *udp_header)
{
    if (mark_truncated(ctx, payload, 8, "rtp"))
        return;
    uint32_t w0 = get_be32(payload);
    uint32_t w1 = get_be32(payload + 4);
    int data_len = int(get_be16(udp_header + 4)) - 16;
    int words_left = int(length / 4) - 2;
    const char *name;
    bool option = false, extension = false, marker;
    unsigned payload_type;
    size_t cursor; // byte offset into the payload
    if ((w0 >> 30) == 1) {
        name = "rtpv1";
        option = (w0 & 0x800000) != 0;
        payload_type = (w0 >> 16) & 0x3f;
        marker = (w0 & 0x400000) != 0;
        cursor = 8;
    } else {
        name = "rtp";
        extension = (w0 & 0x10000000) != 0;
        payload_type = (w0 >> 16) & 0x7f;
        marker = (w0 & 0x800000) != 0;
        data_len -= 4;
        words_left -= 1;
        cursor = 12;
    }
    PRINT("udp/%s %d c%d %s%s %d %u", name, data_len, int(payload_type), (option || extension) ? "+" : "",
          marker ? "*" : "", int(w0 & 0xffff), w1);
    if (!ctx->verbose)
        return;
    if (mark_truncated(ctx, payload + 8, 4, "rtp"))
        return;
    PRINT(" %u", get_be32(payload + 8));
    if (option) {
        uint32_t word;
        do {
            if (!payload_has(ctx, payload, cursor, 4)) {
                PRINT(" [|rtp]");
                return;
            }
            word = get_be32(payload + cursor);
            int option_words = int((word >> 16) & 0xff);
            if (option_words == 0 || option_words > words_left) {
                PRINT(" !opt");
                return;
            }
            cursor += size_t(option_words) * 4;
            words_left -= option_words;
        } while ((word & 0x80000000) == 0);
    }
    if (extension) {
        if (!payload_has(ctx, payload, cursor, 4)) {
            PRINT(" [|rtp]");
            return;
        }
        int extension_words = int(get_be16(payload + cursor + 2)) + 1;
        if (extension_words > words_left) {
            PRINT(" !ext");
            return;
        }
        cursor += size_t(extension_words) * 4;
    }
    if (payload_type == 31) {
        // H.261: the first half of its header word.
        if (!payload_has(ctx, payload, cursor, 2)) {
            PRINT(" [|rtp]");
            return;
        }
        PRINT(" 0x%04x", unsigned(get_be16(payload + cursor)));
    }
}

const uint8_t *print_rtcp(dissect_context *ctx, const uint8_t *cp, const uint8_t *data_end)
{
    if (!rtcp_fits(ctx, cp, 0, rtcp_header_length, data_end)) {
        PRINT(" [|rtcp]");
        return data_end;
    }
    unsigned pkt_len = (unsigned(get_be16(cp + 2)) + 1) * 4;
    unsigned count = get_u8(cp) & 0x1f;
    unsigned type = get_u8(cp + 1);
    size_t blocks = 0; // offset of the first report block, 0 for none
    switch (type) {
    case RTCP_SR:
        PRINT(" sr");
        if (pkt_len != count * rtcp_report_block_length + rtcp_sender_info_end)
            PRINT(" [%d]", int(pkt_len));
        if (ctx->verbose)
            PRINT(" %u", get_be32(cp + 4));
        if (!rtcp_fits(ctx, cp, 0, rtcp_sender_info_end, data_end)) {
            PRINT(" [|rtcp]");
            return data_end;
        }
        PRINT(" @%.2f %u %up %ub", double(get_be32(cp + 8)) + double(get_be32(cp + 12)) / 4294967296.0,
              get_be32(cp + 16), get_be32(cp + 20), get_be32(cp + 24));
        blocks = rtcp_sender_info_end;
        break;
    case RTCP_RR:
        PRINT(" rr");
        if (pkt_len != count * rtcp_report_block_length + rtcp_header_length)
            PRINT(" [%d]", int(pkt_len));
        if (ctx->verbose)
            PRINT(" %u", get_be32(cp + 4));
        blocks = rtcp_header_length;
        break;
    case RTCP_SDES:
        PRINT(" sdes %d", int(pkt_len));
        if (ctx->verbose)
            PRINT(" %u", get_be32(cp + 4));
        break;
    case RTCP_BYE:
        PRINT(" bye %d", int(pkt_len));
        if (ctx->verbose)
            PRINT(" %u", get_be32(cp + 4));
        break;
    default:
        PRINT(" type-0x%x %d", type, int(pkt_len));
        break;
    }
    if (blocks != 0) {
        if (count > 1)
            PRINT(" c%d", int(count));
        for (unsigned i = 0; i < count; ++i) {
            size_t off = blocks + size_t(i) * rtcp_report_block_length;
            if (!rtcp_fits(ctx, cp, off, rtcp_report_block_length, data_end)) {
                PRINT(" [|rtcp]");
                return data_end;
            }
            print_rtcp_report_block(ctx, cp + off);
        }
    }
    if (cp >= data_end || pkt_len >= size_t(data_end - cp))
        return data_end;
    return cp + pkt_len;
}
