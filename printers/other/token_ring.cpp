// IEEE 802.5 token ring, with the source-routing information of IEEE
// 802.1D annex C.
//
// Header (14 bytes): access control (1), frame control (1), destination
// (6), source (6).  Bit 7 of the first source byte announces a routing
// field after the header: byte 0 bits 7-5 broadcast type, bits 4-0 the
// field length R (these 2 bytes included); byte 1 bit 7 direction, bits
// 6-4 largest frame; then (R - 2) / 2 route segments, each a 12-bit ring
// and a 4-bit bridge number.  Frame control 01xxxxxx marks an LLC frame.
#include "printers/other/token_ring.h"

#include "dissect/cursor.h"
#include "names/names.h"
#include "printers/printers.h"

namespace {

constexpr const char *token_ring_broadcast_names[] = {
    "Non-Broadcast", "Non-Broadcast", "Non-Broadcast", "Non-Broadcast",
    "All-routes", "All-routes", "Single-route", "Single-route",
};
constexpr const char *token_ring_direction_names[] = {"Forward", "Backward"};
constexpr const char *token_ring_largest_frame_names[] = {
    "516", "1500", "2052", "4472", "8144", "11407", "17800", "??",
};

constexpr unsigned token_ring_header_length = 14;
constexpr unsigned token_ring_dst = 2;
constexpr unsigned token_ring_src = 8;
constexpr uint8_t token_ring_route_bit = 0x80;

void print_token_ring_header(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    const char *src = mac48_to_name(ctx, get_span(p + token_ring_src, 6));
    const char *dst = mac48_to_name(ctx, get_span(p + token_ring_dst, 6));
    if (ctx->verbose)
        PRINT("%02x %02x %s %s %d: ", get_u8(p), get_u8(p + 1), src, dst, int(length));
    else
        PRINT("%s %s %d: ", src, dst, int(length));
}

// Name functions and the LLC printer read the addresses from the packet,
// so the routing bit of the source is cleared in place while the frame
// prints and set again afterwards.
struct route_bit_clear {
    uint8_t *byte = nullptr;
    explicit route_bit_clear(const uint8_t *src, bool routed)
    {
        if (!routed)
            return;
        byte = const_cast<uint8_t *>(src);
        *byte = uint8_t(*byte & ~token_ring_route_bit);
    }
    ~route_bit_clear()
    {
        if (byte != nullptr)
            *byte = uint8_t(*byte | token_ring_route_bit);
    }
    route_bit_clear(const route_bit_clear &) = delete;
    route_bit_clear &operator=(const route_bit_clear &) = delete;
};

void print_route(dissect_context *ctx, const uint8_t *rif, unsigned rif_length)
{
    const uint16_t control = get_be16(rif);
    const int segments = (int(rif_length) - 2) / 2;
    if (ctx->verbose) {
        PRINT("%s ", token_ring_broadcast_names[get_u8(rif) >> 5]);
        PRINT("%s", token_ring_direction_names[get_u8(rif + 1) >> 7]);
        for (int i = 0; i < segments; ++i) {
            const uint16_t segment = get_be16(rif + 2 + 2 * i);
            PRINT(" [%d:%d]", segment >> 4, segment & 0x0f);
        }
    } else {
        PRINT("rt = %x", control);
        for (int i = 0; i < segments; ++i)
            PRINT(":%x", get_be16(rif + 2 + 2 * i));
    }
    PRINT(" (%s) ", token_ring_largest_frame_names[(get_u8(rif + 1) >> 4) & 0x07]);
}

} // namespace

unsigned print_token_ring(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen)
{
    if (caplen < token_ring_header_length || !bytes_available(ctx, p, token_ring_header_length)) {
        PRINT("%s", "[|token-ring]");
        return token_ring_header_length;
    }
    const bool routed = (get_u8(p + token_ring_src) & token_ring_route_bit) != 0;
    const bool llc = (get_u8(p + 1) & 0xc0) == 0x40;
    route_bit_clear clear(p + token_ring_src, routed);
    unsigned header = token_ring_header_length;

    if (ctx->link_header)
        print_token_ring_header(ctx, p, length);
    if (routed) {
        if (caplen < token_ring_header_length + 2 || !bytes_available(ctx, p + header, 2)) {
            PRINT("[|token-ring]");
            return token_ring_header_length;
        }
        const unsigned rif_length = get_u8(p + header) & 0x1f;
        header += rif_length;
        if (caplen < header || !bytes_available(ctx, p + token_ring_header_length, rif_length)) {
            PRINT("[|token-ring]");
            return header;
        }
        print_route(ctx, p + token_ring_header_length, rif_length);
    }

    const unsigned rest = length > header ? length - header : 0;
    if (llc) {
        print_llc(ctx, p + header, rest, caplen - header, p + token_ring_src, p + token_ring_dst);
        return header;
    }
    if (!ctx->link_header)
        print_token_ring_header(ctx, p, length);
    print_default_dump(ctx, p + header, caplen - header);
    return header;
}

unsigned print_token_ring_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    return print_token_ring(ctx, p, h->len, h->caplen);
}
