// AODV (RFC 3561): a one-line summary of the message type.
//
// Every message starts with its type (1); route requests and replies carry
// a hop count in byte 3.
#include "printers/other/aodv.h"

#include "dissect/cursor.h"

namespace {

constexpr value_name_table aodv_type_names[] = {
    {1, "rreq"},
    {2, "rrep"},
    {3, "rerr"},
    {4, "rrep-ack"},
    {16, "extension"},
    {0, nullptr},
};

} // namespace

void print_aodv(dissect_context *ctx, const uint8_t *p, unsigned length, int is_ipv6)
{
    if (mark_truncated(ctx, p, 1, "aodv"))
        return;
    unsigned type = get_u8(p);
    const char *name = value_name_or_null(aodv_type_names, type);
    if (name != nullptr)
        PRINT("aodv%s %s, length %u", is_ipv6 ? "6" : "", name, length);
    else
        PRINT("aodv%s type %u, length %u", is_ipv6 ? "6" : "", type, length);
    if ((type == 1 || type == 2) && bytes_available(ctx, p + 3, 1))
        PRINT(", hops %u", unsigned(get_u8(p + 3)));
}
