// Minimal encapsulation within IP (RFC 2004), protocol 55.
//
// Header: protocol (1), S bit and reserved (1), checksum (2), original
// destination (4), original source (4, only with the S bit); the inner
// datagram's payload follows.
#include "printers/other/mobileip.h"

#include "dissect/cursor.h"
#include "names/names.h"

void print_mobile_ip(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (mark_truncated(ctx, p, 8, "mobile"))
        return;
    bool has_source = (get_u8(p + 1) & 0x80) != 0;
    unsigned hlen = has_source ? 12 : 8;
    PRINT("mobile: proto %u", unsigned(get_u8(p)));
    if (has_source) {
        if (mark_truncated(ctx, p + 8, 4, "mobile"))
            return;
        PRINT(", %s", ipv4_to_name(ctx, get_span(p + 8, 4)));
    }
    PRINT(" > %s, length %u", ipv4_to_name(ctx, get_span(p + 4, 4)), length);
    if (length > hlen)
        print_default_dump(ctx, p + hlen, length - hlen);
}
