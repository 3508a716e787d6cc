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
    // The fields are decoded as far as they were captured, whatever the
    // UDP length says.
    cursor c = make_capture_cursor(ctx, p);
    unsigned version = c.u8();
    if (print_truncated(ctx, c, "hsrp", marker_tight))
        return;
    PRINT("HSRPv%d", int(version));
    if (version != 0)
        return;
    unsigned op = c.u8();
    if (print_truncated(ctx, c, "hsrp", marker_tight))
        return;
    PRINT("-");
    PRINT("%s ", index_name(hsrp_op_names, hsrp_op_count, "unknown (%d)", int(op)));
    PRINT("%d: ", int(length));
    unsigned state = c.u8();
    if (print_truncated(ctx, c, "hsrp", marker_tight))
        return;
    PRINT("state=%s ", value_name(hsrp_state_names, "Unknown (%d)", state));
    unsigned hello_time = c.u8();
    unsigned hold_time = c.u8();
    unsigned priority = c.u8();
    unsigned group = c.u8();
    if (print_truncated(ctx, c, "hsrp", marker_tight))
        return;
    PRINT("group=%d ", int(group));
    unsigned reserved = c.u8();
    if (print_truncated(ctx, c, "hsrp", marker_tight))
        return;
    if (reserved != 0)
        PRINT("[reserved=%d!] ", int(reserved));
    const uint8_t *auth = c.span(hsrp_auth_length);
    const uint8_t *address = c.span(4);
    if (print_truncated(ctx, c, "hsrp", marker_tight))
        return;
    PRINT("addr=%s", ipv4_to_name(ctx, address));
    if (!ctx->verbose)
        return;
    PRINT(" hellotime=");
    print_duration(ctx, int32_t(hello_time));
    PRINT(" holdtime=");
    print_duration(ctx, int32_t(hold_time));
    PRINT(" priority=%d", int(priority));
    PRINT(" auth=\"");
    print_counted_string(ctx, auth, hsrp_auth_length, ctx->snapend);
    PRINT("\"");
}
