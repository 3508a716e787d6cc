// Zephyr (the MIT Project Athena notification service): a one-line summary.
//
// A notice is a sequence of NUL-terminated text fields; the first is the
// protocol version ("ZEPH0.2").
#include "printers/other/zephyr.h"

void print_zephyr(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    const uint8_t *end = bytes_left(ctx, p) < length ? ctx->snapend : p + length;
    PRINT("zephyr ");
    if (print_nul_string(ctx, p, end) != 0) {
        PRINT(" [|zephyr]");
        return;
    }
    PRINT(", length %u", length);
}
