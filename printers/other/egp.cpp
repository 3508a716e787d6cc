// EGP (RFC 904): a one-line summary of the common header.
//
// Header: version (1), type (1), code (1), status (1), checksum (2),
// autonomous system (2), sequence number (2); the message body follows.
#include "printers/other/egp.h"

#include "dissect/cursor.h"

void print_egp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (mark_truncated(ctx, p, 10, "egp"))
        return;
    PRINT("EGPv%u, type %u, code %u, AS %u, seq %u, length %u", unsigned(get_u8(p)), unsigned(get_u8(p + 1)),
          unsigned(get_u8(p + 2)), unsigned(get_be16(p + 6)), unsigned(get_be16(p + 8)), length);
    if (length > 10)
        print_default_dump(ctx, p + 10, length - 10);
}
