// Frame-relay (Q.922) address text for the link-address formatter.
//
// Address (2, 3 or 4 bytes; bit 0 of each byte is EA, 1 on the last):
//   byte 0: DLCI high 6 bits (7-2), C/R, EA 0
//   byte 1: DLCI next 4 bits (7-4), FECN, BECN, DE, EA
//   byte 2: EA 0: 7 more DLCI bits, byte 3 is the last; the last byte adds
//           6 DLCI bits (7-2) and the D/C indicator.
#include "names/names.h"

#include <cstdio>

// 1 with the DLCI for a valid address, 0 for an invalid one, -1 when the
// address is not captured or longer than length.
static int q922_dlci(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned *dlci)
{
    if (length < 1 || !bytes_available(ctx, p, 1))
        return -1;
    uint8_t b0 = get_u8(p);
    if ((b0 & 0x01) != 0)
        return 0;
    if (length < 2 || !bytes_available(ctx, p + 1, 1))
        return -1;
    uint8_t b1 = get_u8(p + 1);
    unsigned value = unsigned(b0 & 0xfc) << 2 | b1 >> 4;
    if ((b1 & 0x01) != 0) {
        *dlci = value;
        return 1;
    }
    if (length < 3 || !bytes_available(ctx, p + 2, 1))
        return -1;
    uint8_t last = get_u8(p + 2);
    if ((last & 0x01) == 0) {
        value = value << 7 | last >> 1;
        if (length < 4 || !bytes_available(ctx, p + 3, 1))
            return -1;
        last = get_u8(p + 3);
        if ((last & 0x01) == 0)
            return 0;
    }
    *dlci = value << 6 | last >> 2;
    return 1;
}

const char *q922_string(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    static char buf[16];
    unsigned dlci;
    buf[0] = '\0';
    if (q922_dlci(ctx, p, length, &dlci) == 1)
        snprintf(buf, sizeof buf, "DLCI %u", dlci);
    return buf;
}
