// IEEE 802.3 slow protocols (ethertype 0x8809): the subtype byte selects
// LACP (1), the marker protocol (2) or link OAM (3); LACP and marker carry a
// version byte next.  The PDU body is dumped.
#include "printers/other/slow.h"

namespace {

constexpr value_name_table slow_subtype_names[] = {
    {1, "LACP"},
    {2, "Marker Protocol"},
    {3, "OAM"},
    {0, nullptr},
};

} // namespace

void print_slow_protocols(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (length < 2 || !bytes_available(ctx, p, 2)) {
        PRINT(" [|slow]");
        return;
    }
    uint8_t subtype = get_u8(p);
    const char *name = value_name(slow_subtype_names, "unknown", subtype);
    if (subtype == 1 || subtype == 2)
        PRINT("%sv%u, length %u", name, get_u8(p + 1), length);
    else
        PRINT("Slow Protocols, subtype %s (%u), length %u", name, subtype, length);
    if (!ctx->no_default_dump)
        ctx->default_print(ctx, p + 2, length - 2);
}
