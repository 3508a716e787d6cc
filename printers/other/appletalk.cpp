// AppleTalk on Ethernet (EtherTalk phase 2).
// DDP long header, 13 bytes: hop count and length (2: hops in bits 13-10,
// length in bits 9-0), checksum (2), destination network (2), source
// network (2), destination node (1), source node (1), destination socket
// (1), source socket (1), DDP type (1).
// AARP: hardware type (2), protocol type (2), hardware address length (1),
// protocol address length (1), function (2), then the addresses.
#include "printers/other/appletalk.h"

#include "dissect/cursor.h"

namespace {

constexpr value_name_table aarp_function_names[] = {
    {1, "request"},
    {2, "reply"},
    {3, "probe"},
    {0, nullptr},
};

} // namespace

void print_atalk_ddp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    constexpr unsigned ddp_header = 13;
    if (length < ddp_header || !bytes_available(ctx, p, ddp_header)) {
        PRINT(" [|ddp]");
        return;
    }
    PRINT("%u.%u.%u > %u.%u.%u: ddp %u, length %u", get_be16(p + 6), get_u8(p + 9), get_u8(p + 11),
          get_be16(p + 4), get_u8(p + 8), get_u8(p + 10), get_u8(p + 12), length);
    print_default_dump(ctx, p + ddp_header, length - ddp_header);
}

void print_aarp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    constexpr unsigned aarp_header = 8;
    if (length < aarp_header || !bytes_available(ctx, p, aarp_header)) {
        PRINT(" [|aarp]");
        return;
    }
    uint16_t function = get_be16(p + 6);
    const char *name = value_name_or_null(aarp_function_names, function);
    if (name != nullptr)
        PRINT("AARP %s, length %u", name, length);
    else
        PRINT("AARP function %u, length %u", function, length);
    print_default_dump(ctx, p + aarp_header, length - aarp_header);
}
