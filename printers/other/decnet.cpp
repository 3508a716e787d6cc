// DECnet Phase IV on Ethernet (ethertype 0x6003): the routing layer's
// 2-byte little-endian packet length, optional padding (first byte with
// bit 7 set, pad count in the low 7 bits), then the routing flags byte.
// Only that much is decoded; the rest is dumped.
#include "printers/other/decnet.h"

#include "dissect/cursor.h"

void print_decnet(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen)
{
    if (length < 3 || caplen < 3 || !bytes_available(ctx, p, 3)) {
        PRINT(" [|decnet]");
        return;
    }
    unsigned pktlen = get_le16(p);
    unsigned at = 2;
    uint8_t flags = get_u8(p + at);
    if (flags & 0x80) {
        at += flags & 0x7f;
        if (at >= length || at >= caplen || !bytes_available(ctx, p + at, 1)) {
            PRINT(" [|decnet]");
            return;
        }
        flags = get_u8(p + at);
    }
    PRINT("DECnet, pktlen %u, flags 0x%02x, length %u", pktlen, flags, length);
    print_default_dump(ctx, p + at + 1, length - at - 1);
}
