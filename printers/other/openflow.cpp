// OpenFlow (the ONF switch protocol, TCP ports 6633 and 6653): each
// message opens with an 8-byte header: version (1), type (1), length (2),
// transaction id (4).  The summary shows the first header; the message
// bodies are dumped.
#include "printers/other/openflow.h"

#include "dissect/cursor.h"

void print_openflow(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    PRINT(": OpenFlow");
    if (length < 8 || !bytes_available(ctx, p, 8)) {
        PRINT(" [|openflow]");
        return;
    }
    PRINT(" version %u, type %u, length %u, xid 0x%08x", get_u8(p), get_u8(p + 1), get_be16(p + 2),
          get_be32(p + 4));
    if (length > 8)
        print_default_dump(ctx, p + 8, length - 8);
}
