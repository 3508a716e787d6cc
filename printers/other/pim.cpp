// PIM (RFC 7761): a one-line summary of the common header.
//
// Header: version and type (4 bits each, 1), reserved (1), checksum (2);
// the message body follows.
#include "printers/other/pim.h"

#include "dissect/cursor.h"

void print_pim(dissect_context *ctx, const uint8_t *p, unsigned length, uint16_t checksum)
{
    if (mark_truncated(ctx, p, 4, "pim"))
        return;
    unsigned vt = get_u8(p);
    PRINT("PIMv%u, type %u, length %u", vt >> 4, vt & 0x0f, length);
    if (ctx->verbose && bytes_available(ctx, p, length))
        PRINT(", cksum 0x%04x (%s)", unsigned(get_be16(p + 2)), checksum == 0 ? "correct" : "incorrect");
    if (length > 4)
        print_default_dump(ctx, p + 4, length - 4);
}
