// ETSI EN 302 636-4-1 GeoNetworking (ethertypes 0x8947 and the old 0x0707).
// Basic header, 4 bytes: version (bits 7-4) and next header (bits 3-0),
// reserved, lifetime, remaining hop limit.  The source is the link address
// of the Ethernet header in front; the rest is dumped.
#include "printers/other/geonet.h"

#include "dissect/cursor.h"
#include "names/names.h"

void print_geonet(dissect_context *ctx, const uint8_t *eth, const uint8_t *p, unsigned length)
{
    constexpr unsigned basic_header = 4;
    if (ctx->packet_start == nullptr || eth < ctx->packet_start || !bytes_available(ctx, eth, 14)) {
        PRINT(" [|geonet]");
        return;
    }
    PRINT("GeoNet src:%s; ", mac48_to_name(ctx, get_span(eth + 6, 6)));
    if (length < basic_header || !bytes_available(ctx, p, basic_header)) {
        PRINT(" [|geonet]");
        return;
    }
    uint8_t first = get_u8(p);
    PRINT("v:%u NH:%u, RHL:%u, length %u", first >> 4, first & 0xf, get_u8(p + 3), length);
    print_default_dump(ctx, p + basic_header, length - basic_header);
}
