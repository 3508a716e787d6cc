// Cisco HDLC framing and SLARP, the Serial Line ARP of Cisco routers.
//
// Header (4 bytes): address (0x0f unicast, 0x8f broadcast), control (not
// printed), protocol (2 bytes, ethertype values).
//
// SLARP (protocol 0x8035), big-endian: code (4 bytes: 0 request, 1 reply,
// 2 keepalive); a reply carries address (4) and mask (4); a keepalive
// carries my sequence seen (4), your sequence seen (4), reliability (2)
// and, in packets of at least 18 bytes, the link uptime in milliseconds
// (4, at offset 14).
#include "printers/link/chdlc.h"

#include "dissect/cursor.h"
#include "names/names.h"
#include "printers/network/mpls.h"
#include "printers/other/osi.h"
#include "printers/printers.h"

namespace {

constexpr value_name_table chdlc_address_names[] = {
    {0x0f, "unicast"},
    {0x8f, "bcast"},
    {0, nullptr},
};

constexpr unsigned chdlc_header_length = 4;
constexpr unsigned slarp_min_length = 14;
constexpr unsigned slarp_uptime_length = 18;

enum : uint32_t { slarp_request = 0, slarp_reply = 1, slarp_keepalive = 2 };

void print_slarp(dissect_context *ctx, const uint8_t *s, unsigned length)
{
    const unsigned l = length - chdlc_header_length;
    PRINT("SLARP (length: %u), ", l);
    if (l < slarp_min_length || !bytes_available(ctx, s, slarp_min_length)) {
        PRINT("[|slarp]");
        return;
    }
    const uint32_t code = get_be32(s);
    switch (code) {
    case slarp_request:
        PRINT("request");
        break;
    case slarp_reply:
        PRINT("reply %s/%s", ipv4_to_name(ctx, get_span(s + 4, 4)), ipv4_to_name(ctx, get_span(s + 8, 4)));
        break;
    case slarp_keepalive:
        PRINT("keepalive: mineseen=0x%08x, yourseen=0x%08x, reliability=0x%04x", get_be32(s + 4),
              get_be32(s + 8), get_be16(s + 12));
        if (l >= slarp_uptime_length) {
            if (mark_truncated(ctx, s + 14, 4, "slarp", marker_tight))
                return;
            const uint32_t sec = get_be32(s + 14) / 1000;
            PRINT(", link uptime=%ud%uh%um%us", sec / 86400, (sec / 3600) % 24, (sec / 60) % 60, sec % 60);
        }
        break;
    default:
        PRINT("0x%02x unknown", code);
        if (ctx->verbose <= 1)
            print_unknown_data(ctx, s + 4, "\n\t", int(length - 8));
        break;
    }
    if (l > slarp_uptime_length && ctx->verbose)
        PRINT(", (trailing junk: %d bytes)", int(length - 22));
    if (ctx->verbose > 1)
        print_unknown_data(ctx, s + 4, "\n\t", int(length - 8));
}

// OSI PDUs follow the header directly, or after one pad byte when the
// second byte is a network-layer protocol identifier (0x81 CLNP, 0x82
// ES-IS, 0x83 IS-IS).
void print_chdlc_osi(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (bytes_available(ctx, p, 2) && length >= 2) {
        const uint8_t nlpid = get_u8(p + 1);
        if (nlpid >= 0x81 && nlpid <= 0x83) {
            print_osi(ctx, p + 1, length - 1, length - 1);
            return;
        }
    }
    print_osi(ctx, p, length, length);
}

} // namespace

unsigned print_chdlc(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (length < chdlc_header_length || !bytes_available(ctx, p, chdlc_header_length)) {
        PRINT("[|chdlc]");
        return chdlc_header_length;
    }
    const uint16_t protocol = get_be16(p + 2);
    if (ctx->link_header)
        PRINT("%s, ethertype %s (0x%04x), length %u: ", value_name(chdlc_address_names, "0x%02x", get_u8(p)),
              value_name(ethertype_names, "Unknown", protocol), protocol, length);
    const uint8_t *payload = p + chdlc_header_length;
    const unsigned payload_length = length - chdlc_header_length;
    switch (protocol) {
    case 0x0800:
        print_ipv4(ctx, payload, payload_length);
        break;
    case 0x86dd:
        print_ipv6(ctx, payload, payload_length);
        break;
    case 0x8847:
    case 0x8848:
        print_mpls(ctx, payload, payload_length);
        break;
    case 0x8035:
        print_slarp(ctx, payload, length);
        break;
    case 0xfefe:
        print_chdlc_osi(ctx, payload, payload_length);
        break;
    default:
        if (!ctx->link_header)
            PRINT("unknown CHDLC protocol (0x%04x)", protocol);
        break;
    }
    return chdlc_header_length;
}

unsigned print_chdlc_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    if (h->caplen < chdlc_header_length) {
        PRINT("[|chdlc]");
        return h->caplen;
    }
    return print_chdlc(ctx, p, h->len);
}
