// AHCP (the ad-hoc configuration protocol): a one-line summary.
//
// Header: magic 43 (1), version (1); version 1 goes on with the message
// type (1), options (1), nonce (4), body length (2).
#include "printers/other/ahcp.h"

#include "dissect/cursor.h"

namespace {

constexpr unsigned ahcp_magic = 43;

constexpr value_name_table ahcp_type_names[] = {
    {0, "Discover"},
    {1, "Offer"},
    {2, "Request"},
    {3, "Ack"},
    {4, "Nack"},
    {5, "Release"},
    {0, nullptr},
};

} // namespace

void print_ahcp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (mark_truncated(ctx, p, 2, "ahcp"))
        return;
    if (get_u8(p) != ahcp_magic) {
        PRINT("AHCP, bad magic %u, length %u", unsigned(get_u8(p)), length);
        return;
    }
    unsigned version = get_u8(p + 1);
    PRINT("AHCP Version %u", version);
    if (version == 1) {
        if (mark_truncated(ctx, p + 2, 1, "ahcp"))
            return;
        PRINT(" %s", value_name(ahcp_type_names, "unknown-%u", get_u8(p + 2)));
    }
    PRINT(", length %u", length);
}
