// EIGRP (RFC 7868): a one-line summary of the fixed header.
//
// Header: version (1), opcode (1), checksum (2), flags (4), sequence (4),
// acknowledgement (4), autonomous system (4); TLVs follow.
#include "printers/other/eigrp.h"

#include "dissect/cursor.h"

void print_eigrp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (mark_truncated(ctx, p, 20, "eigrp"))
        return;
    PRINT("EIGRP v%u, opcode %u, flags 0x%08x, seq %u, ack %u, AS %u, length %u", unsigned(get_u8(p)),
          unsigned(get_u8(p + 1)), get_be32(p + 4), get_be32(p + 8), get_be32(p + 12), get_be32(p + 16), length);
    if (length > 20)
        print_default_dump(ctx, p + 20, length - 20);
}
