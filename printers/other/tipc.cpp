// Transparent inter-process communication (ethertype 0x88ca).  Word 0 of
// the header (big-endian): version in bits 31-29, user in bits 28-25,
// header size in words in bits 24-21, message size in bytes in bits 16-0.
// The rest of the message is dumped.
#include "printers/other/tipc.h"

#include "dissect/cursor.h"

void print_tipc(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen)
{
    if (length < 4 || caplen < 4 || !bytes_available(ctx, p, 4)) {
        PRINT(" [|TIPC]");
        return;
    }
    uint32_t w0 = get_be32(p);
    PRINT("TIPC v%u.0, user %u, hdr size %u, msg size %u, length %u", w0 >> 29, (w0 >> 25) & 0xf,
          ((w0 >> 21) & 0xf) * 4, w0 & 0x1ffff, length);
    print_default_dump(ctx, p + 4, length - 4);
}
