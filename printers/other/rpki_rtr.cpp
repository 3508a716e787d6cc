// The RPKI to router protocol (RFC 6810, version 1 in RFC 8210; TCP port
// 323): PDUs with an 8-byte header: version (1), PDU type (1), session id
// or error code (2), length (4) counting the header.  The summary shows the
// first PDU header; the PDU bodies are dumped.
#include "printers/other/rpki_rtr.h"

#include "dissect/cursor.h"

void print_rpki_rtr(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    PRINT(": RPKI-RTR");
    if (length < 8 || !bytes_available(ctx, p, 8)) {
        PRINT(" [|RPKI-RTR]");
        return;
    }
    PRINT(" version %u, pdu type %u, length %u", get_u8(p), get_u8(p + 1), get_be32(p + 4));
    if (length > 8)
        print_default_dump(ctx, p + 8, length - 8);
}
