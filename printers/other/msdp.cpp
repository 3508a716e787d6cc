// MSDP, the Multicast Source Discovery Protocol (RFC 3618, TCP port 639):
// a stream of TLVs, each a type (1) and a length (2) that counts the
// 3-byte header.  The summary shows the first TLV header; the TLVs are
// dumped.
#include "printers/other/msdp.h"

#include "dissect/cursor.h"

void print_msdp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    PRINT(": MSDP");
    if (length < 3 || !bytes_available(ctx, p, 3)) {
        PRINT(" [|msdp]");
        return;
    }
    PRINT(" type %u, length %u", get_u8(p), get_be16(p + 1));
    if (length > 3)
        print_default_dump(ctx, p + 3, length - 3);
}
