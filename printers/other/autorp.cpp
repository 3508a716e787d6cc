// Cisco Auto-RP (rendezvous-point discovery for PIM sparse mode), UDP port
// 496: RP announcements to 224.0.1.39 and mappings to 224.0.1.40.
//
// Header, 8 bytes: version (high nibble, 1) and type
// (low nibble) (1), RP count (1), hold time in seconds (2), reserved (4).
// Each RP: address (4), PIM version in the low 2 bits (1), group count
// (1), then per group: the negative-prefix bit in bit 0 (1), mask length
// (1), group prefix (4).
#include "printers/other/autorp.h"

#include "dissect/cursor.h"
#include "names/names.h"

namespace {

constexpr value_name_table autorp_type_names[] = {
    {1, "RP-Announcement"},
    {2, "RP-Mapping"},
    {0, nullptr},
};

constexpr value_name_table pim_version_names[] = {
    {0, "Unknown"},
    {1, "PIMv1"},
    {2, "PIMv2"},
    {3, "PIMv1 and PIMv2"},
    {0, nullptr},
};

} // namespace

void print_autorp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    cursor c = make_cursor(ctx, p, length);
    unsigned first = c.u8();
    unsigned rp_count = c.u8();
    unsigned holdtime = c.be16();
    c.skip(4);
    if (print_truncated(ctx, c, "autorp"))
        return;
    PRINT("Auto-RP v%u, %s, %u RPs, holdtime %us", first >> 4,
          value_name(autorp_type_names, "Unknown (%u)", first & 0x0f), rp_count, holdtime);
    // The first RP an operator looks for.
    if (rp_count > 0 && c.has(4)) {
        cursor peek = c;
        PRINT(", RP %s", ipv4_to_name(ctx, peek.span(4)));
    }
    PRINT(", length %u", length);
    if (ctx->verbose == 0)
        return;
    for (unsigned i = 0; i < rp_count; ++i) {
        const uint8_t *rp = c.span(4);
        unsigned pim = c.u8() & 3;
        unsigned group_count = c.u8();
        if (print_truncated(ctx, c, "autorp"))
            return;
        PRINT("\n\t  RP %s, %s (%u), %u groups", ipv4_to_name(ctx, rp), value_name(pim_version_names, "", pim), pim,
              group_count);
        for (unsigned g = 0; g < group_count; ++g) {
            unsigned sign = c.u8() & 1;
            unsigned mask = c.u8();
            const uint8_t *prefix = c.span(4);
            if (print_truncated(ctx, c, "autorp"))
                return;
            PRINT("\n\t    %s%s/%u", sign ? "deny " : "", ipv4_to_name(ctx, prefix), mask);
        }
    }
    if (!c.empty() && ctx->verbose > 1 && c.has(c.declared_left()))
        print_unknown_data(ctx, c.pos(), "\n\t  ", int(c.declared_left()));
}
