// The lightweight resolver protocol (lwres) of BIND 9's lwresd: a one-line
// summary of the packet header.
//
// Header, 28 bytes: length (4), version (2), flags (2, 0x0001 a response),
// serial (4), opcode (4), result (4), receive buffer length (4), auth type
// (2), auth length (2).
#include "printers/other/lwres.h"

#include "dissect/cursor.h"

namespace {

constexpr unsigned lwres_header_length = 28;

constexpr value_name_table lwres_opcode_names[] = {
    {0x00000000, "noop"},
    {0x00010001, "getaddrsbyname"},
    {0x00010002, "getnamebyaddr"},
    {0x00010003, "getrdatabyname"},
    {0, nullptr},
};

} // namespace

void print_lwres(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (mark_truncated(ctx, p, lwres_header_length, "lwres"))
        return;
    unsigned flags = get_be16(p + 6);
    PRINT(" lwres v%u%s %s serial %u", unsigned(get_be16(p + 4)), (flags & 1) ? " response" : "",
          value_name(lwres_opcode_names, "opcode-0x%x", get_be32(p + 12)), get_be32(p + 8));
    if (flags & 1)
        PRINT(" result %u", get_be32(p + 16));
    PRINT(", length %u", length);
}
