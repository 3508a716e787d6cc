// PGM (RFC 3208): a one-line summary of the common header.
//
// Header: source port (2), destination port (2), type (1), options (1),
// checksum (2), global source id (6), TSDU length (2); the type's own
// header follows.
#include "printers/other/pgm.h"

#include "dissect/cursor.h"

void print_pgm(dissect_context *ctx, const uint8_t *p, unsigned length, const uint8_t * /*ip_header*/)
{
    if (mark_truncated(ctx, p, 16, "pgm"))
        return;
    PRINT("PGM, %u > %u, type %u, tsdu %u, length %u", unsigned(get_be16(p)), unsigned(get_be16(p + 2)),
          unsigned(get_u8(p + 4)), unsigned(get_be16(p + 14)), length);
    if (length > 16)
        print_default_dump(ctx, p + 16, length - 16);
}
