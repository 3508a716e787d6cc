// OSI network layer PDUs (ISO 8473 CLNP, ISO 9542 ES-IS, ISO 10589 IS-IS):
// the first byte is the network layer protocol identifier, the second the
// header length indicator.  The PDU is dumped after the summary.
#include "printers/other/osi.h"

#include "names/names.h"

void print_osi(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen)
{
    if (length < 2 || caplen < 2 || !bytes_available(ctx, p, 2)) {
        PRINT(" [|osi]");
        return;
    }
    uint8_t nlpid = get_u8(p);
    PRINT("OSI NLPID %s (0x%02x), hdr length %u, length %u", value_name(nlpid_names, "unknown", nlpid), nlpid,
          get_u8(p + 1), length);
    if (!ctx->no_default_dump)
        ctx->default_print(ctx, p, caplen < length ? caplen : length);
}
