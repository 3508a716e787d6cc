// OSPFv3 (RFC 5340): a one-line summary of the common header.
//
// Header: version (1), type (1), packet length (2), router id (4), area
// id (4), checksum (2), instance id (1), reserved (1); the body follows.
#include "printers/other/ospf6.h"

void print_ospf6(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (!bytes_available(ctx, p, 16)) {
        PRINT(" [|ospf3]");
        return;
    }
    uint32_t router = get_be32(p + 4);
    uint32_t area = get_be32(p + 8);
    PRINT("OSPFv%u, type %u, length %u, router %u.%u.%u.%u, area %u.%u.%u.%u, instance %u", unsigned(get_u8(p)),
          unsigned(get_u8(p + 1)), unsigned(get_be16(p + 2)), router >> 24, (router >> 16) & 0xff,
          (router >> 8) & 0xff, router & 0xff, area >> 24, (area >> 16) & 0xff, (area >> 8) & 0xff, area & 0xff,
          unsigned(get_u8(p + 14)));
    if (!ctx->no_default_dump && length > 16)
        ctx->default_print(ctx, p + 16, length - 16);
}
