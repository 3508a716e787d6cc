// HSRP, the Hot Standby Router Protocol, version 0 (RFC 2281), on UDP
// port 1985.
//
// Message: version 0, op code 1, state 2, hello time in seconds 3, hold
// time in seconds 4, priority 5, group 6, reserved 7, 8 bytes of
// authentication text 8-15, virtual IPv4 address 16-19.
#include "printers/other/hsrp.h"

#include "dissect/cursor.h"
#include "names/names.h"

namespace {

constexpr const char *hsrp_op_names[] = {"hello", "coup", "resign"};
constexpr int hsrp_op_count = int(sizeof hsrp_op_names / sizeof hsrp_op_names[0]);

constexpr value_name_table hsrp_state_names[] = {
    {0, "initial"},
    {1, "learn"},
    {2, "listen"},
    {4, "speak"},
    {8, "standby"},
    {16, "active"},
    {0, nullptr},
};

constexpr unsigned hsrp_auth_length = 8;

} // namespace

void print_hsrp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (mark_truncated(ctx, p, 1, "hsrp", marker_tight))
        return;
    PRINT("HSRPv%d", int(get_u8(p)));
    if (get_u8(p) != 0)
        return;
    if (mark_truncated(ctx, p + 1, 1, "hsrp", marker_tight))
        return;
    PRINT("-");
    PRINT("%s ", index_name(hsrp_op_names, hsrp_op_count, "unknown (%d)", int(get_u8(p + 1))));
    PRINT("%d: ", int(length));
    if (mark_truncated(ctx, p + 2, 1, "hsrp", marker_tight))
        return;
    PRINT("state=%s ", value_name(hsrp_state_names, "Unknown (%d)", get_u8(p + 2)));
    if (mark_truncated(ctx, p + 6, 1, "hsrp", marker_tight))
        return;
    PRINT("group=%d ", int(get_u8(p + 6)));
    if (mark_truncated(ctx, p + 7, 1, "hsrp", marker_tight))
        return;
    if (get_u8(p + 7) != 0)
        PRINT("[reserved=%d!] ", int(get_u8(p + 7)));
    if (mark_truncated(ctx, p + 16, 4, "hsrp", marker_tight))
        return;
    PRINT("addr=%s", ipv4_to_name(ctx, get_span(p + 16, 4)));
    if (!ctx->verbose)
        return;
    PRINT(" hellotime=");
    print_duration(ctx, get_u8(p + 3));
    PRINT(" holdtime=");
    print_duration(ctx, get_u8(p + 4));
    PRINT(" priority=%d", int(get_u8(p + 5)));
    PRINT(" auth=\"");
    int cut = print_counted_string(ctx, p + 8, hsrp_auth_length, ctx->snapend);
    PRINT("\"");
    if (cut)
        PRINT("[|hsrp]");
}
