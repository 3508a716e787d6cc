// IPv6 mobility header (RFC 6275), next header 135 (and 62 of old).
//
// Header: payload protocol (1), header length in 8-byte units not counting
// the first 8 (1), MH type (1), reserved (1), checksum (2); message data.
#include "printers/other/mobility.h"

int print_mobility(dissect_context *ctx, const uint8_t *p, const uint8_t * /*ip6_header*/)
{
    if (!bytes_available(ctx, p, 6)) {
        PRINT(" [|MOBILITY]");
        return -1;
    }
    unsigned hlen = (unsigned(get_u8(p + 1)) + 1) * 8;
    PRINT("mobility: type %u, length %u", unsigned(get_u8(p + 2)), hlen);
    if (!ctx->no_default_dump && hlen > 6)
        ctx->default_print(ctx, p + 6, hlen - 6);
    return int(hlen);
}
