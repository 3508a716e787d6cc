// IPv6 mobility header (RFC 6275), next header 135 (and 62 of old).
//
// Header: payload protocol (1), header length in 8-byte units not counting
// the first 8 (1), MH type (1), reserved (1), checksum (2); message data.
#include "printers/other/mobility.h"

#include "dissect/cursor.h"

int print_mobility(dissect_context *ctx, const uint8_t *p, const uint8_t * /*ip6_header*/)
{
    if (mark_truncated(ctx, p, 6, "MOBILITY"))
        return -1;
    unsigned hlen = (unsigned(get_u8(p + 1)) + 1) * 8;
    PRINT("mobility: type %u, length %u", unsigned(get_u8(p + 2)), hlen);
    if (hlen > 6)
        print_default_dump(ctx, p + 6, hlen - 6);
    return int(hlen);
}
