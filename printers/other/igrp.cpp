// IGRP: a one-line summary of the update header.
//
// Header: version and opcode (4 bits each, 1), edition (1), autonomous
// system (2), interior, system and exterior route counts (2 each),
// checksum (2); the route entries follow.
#include "printers/other/igrp.h"

#include "dissect/cursor.h"

void print_igrp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (mark_truncated(ctx, p, 12, "igrp"))
        return;
    unsigned vo = get_u8(p);
    PRINT("IGRP version %u, opcode %u, edition %u, AS %u, routes %u/%u/%u, length %u", vo >> 4, vo & 0x0f,
          unsigned(get_u8(p + 1)), unsigned(get_be16(p + 2)), unsigned(get_be16(p + 4)), unsigned(get_be16(p + 6)),
          unsigned(get_be16(p + 8)), length);
    if (length > 12)
        print_default_dump(ctx, p + 12, length - 12);
}
