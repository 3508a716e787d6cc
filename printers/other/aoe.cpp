// ATA over Ethernet (ethertype 0x88a2): version and flags (1: version in
// bits 7-4), error (1), major (2), minor (1), command (1), tag (4).  The
// command's argument is dumped.
#include "printers/other/aoe.h"

#include "dissect/cursor.h"

namespace {

constexpr value_name_table aoe_command_names[] = {
    {0, "Issue ATA Command"},
    {1, "Query Config Information"},
    {2, "Mac Mask List"},
    {3, "Reserve/Release"},
    {0, nullptr},
};

} // namespace

void print_aoe(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    constexpr unsigned aoe_header = 10;
    if (length < aoe_header || !bytes_available(ctx, p, aoe_header)) {
        PRINT(" [|aoe]");
        return;
    }
    uint8_t command = get_u8(p + 5);
    PRINT("AoE v%u, Major %u, Minor %u, Command %s (%u), length %u", get_u8(p) >> 4, get_be16(p + 2),
          get_u8(p + 4), value_name(aoe_command_names, "Unknown", command), command, length);
    print_default_dump(ctx, p + aoe_header, length - aoe_header);
}
