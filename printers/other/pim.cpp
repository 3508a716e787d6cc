// PIM (RFC 7761): a one-line summary of the common header.
//
// Header: version and type (4 bits each, 1), reserved (1), checksum (2);
// the message body follows.
#include "printers/other/pim.h"

void print_pim(dissect_context *ctx, const uint8_t *p, unsigned length, uint16_t checksum)
{
    if (!bytes_available(ctx, p, 4)) {
        PRINT(" [|pim]");
        return;
    }
    unsigned vt = get_u8(p);
    PRINT("PIMv%u, type %u, length %u", vt >> 4, vt & 0x0f, length);
    if (ctx->verbose && bytes_available(ctx, p, length))
        PRINT(", cksum 0x%04x (%s)", unsigned(get_be16(p + 2)), checksum == 0 ? "correct" : "incorrect");
    if (!ctx->no_default_dump && length > 4)
        ctx->default_print(ctx, p + 4, length - 4);
}
