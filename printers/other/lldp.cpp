// IEEE 802.1AB link layer discovery protocol (ethertype 0x88cc): a list of
// TLVs, each a 2-byte header (type in bits 15-9, length in bits 8-0) and
// its value.  The summary names the first TLV's type; the TLVs are dumped.
#include "printers/other/lldp.h"

void print_lldp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    PRINT("LLDP, length %u", length);
    if (length < 2 || !bytes_available(ctx, p, 2)) {
        PRINT(" [|LLDP]");
        return;
    }
    uint16_t tlv = get_be16(p);
    PRINT(", first TLV type %u, length %u", tlv >> 9, tlv & 0x1ff);
    if (!ctx->no_default_dump)
        ctx->default_print(ctx, p, length);
}
