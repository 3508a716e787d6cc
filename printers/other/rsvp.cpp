// RSVP (RFC 2205): a one-line summary of the common header.
//
// Header: version and flags (4 bits each, 1), message type (1),
// checksum (2), send TTL (1), reserved (1), length (2); objects follow.
#include "printers/other/rsvp.h"

#include "dissect/cursor.h"

void print_rsvp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (mark_truncated(ctx, p, 8, "rsvp"))
        return;
    PRINT("RSVPv%u, msg-type %u, ttl %u, length %u", unsigned(get_u8(p) >> 4), unsigned(get_u8(p + 1)),
          unsigned(get_u8(p + 4)), unsigned(get_be16(p + 6)));
    if (length > 8)
        print_default_dump(ctx, p + 8, length - 8);
}
