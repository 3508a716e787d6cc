// Cisco dynamic trunking protocol (SNAP OUI 0x00000c, pid 0x2004): version
// (1), then TLVs of type (2), length (2, header included) and value, which
// are dumped.
#include "printers/other/dtp.h"

#include "dissect/cursor.h"

void print_dtp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (length < 1 || !bytes_available(ctx, p, 1)) {
        PRINT(" [|dtp]");
        return;
    }
    PRINT("DTPv%u, length %u", get_u8(p), length);
    print_default_dump(ctx, p + 1, length - 1);
}
