// IPsec authentication header, AH (RFC 4302), and IP payload compression
// header, IPComp (RFC 3173).  Nothing is verified or decompressed.
//
// AH: next header (0), payload length in 32-bit words minus 2 (1),
// reserved (2-3), SPI (4-7), sequence number (8-11), integrity check value
// up to 8 + 4 * length; the protected header follows.
// IPComp: next header (0), flags (1), compression parameter index (2-3),
// then the compressed payload.
#include "printers/other/ah_ipcomp.h"

#include "dissect/cursor.h"

int print_ah(dissect_context *ctx, const uint8_t *p)
{
    if (mark_truncated(ctx, p, 8, "AH", marker_tight))
        return -1;
    int sumlen = int(get_u8(p + 1)) * 4;
    PRINT("AH(spi=0x%08x", get_be32(p + 4));
    if (ctx->verbose)
        PRINT(",sumlen=%d", sumlen);
    if (mark_truncated(ctx, p + 8, 4, "AH", marker_tight))
        return -1;
    PRINT(",seq=0x%x", get_be32(p + 8));
    if (!bytes_available(ctx, p, size_t(8 + sumlen)))
        PRINT("[truncated]");
    PRINT("): ");
    return 8 + sumlen;
}

int print_ipcomp(dissect_context *ctx, const uint8_t *p)
{
    // The index is shown only when more than 8 bytes were captured from
    // the header on.
    if (bytes_left(ctx, p) > 8)
        PRINT("IPComp(cpi=0x%04x)", unsigned(get_be16(p + 2)));
    else
        PRINT("[|IPCOMP]");
    return -1;
}
