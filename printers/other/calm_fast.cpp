// ISO 29281 CALM FAST (ethertype 0x1111): the sender is the link address of
// the Ethernet header in front; the FAST PDU itself is dumped.
#include "printers/other/calm_fast.h"

#include "dissect/cursor.h"
#include "names/names.h"

void print_calm_fast(dissect_context *ctx, const uint8_t *eth, const uint8_t *p, unsigned length)
{
    if (ctx->packet_start == nullptr || eth < ctx->packet_start || !bytes_available(ctx, eth, 14)) {
        PRINT(" [|calm fast]");
        return;
    }
    PRINT("CALM FAST src:%s; length %u", mac48_to_name(ctx, get_span(eth + 6, 6)), length);
    print_default_dump(ctx, p, length);
}
