// The LBL shared whiteboard (wb): a one-line summary of the packet header.
//
// Header, 12 bytes: source id (4), time stamp (4), version (2), packet type
// (1), flags (1); the type's body follows.
#include "printers/other/wb.h"

#include "dissect/cursor.h"

namespace {

constexpr unsigned wb_header_length = 12;

constexpr value_name_table wb_type_names[] = {
    {0, "drawop"},
    {1, "id"},
    {2, "rreq"},
    {3, "rrep"},
    {4, "kill"},
    {5, "preq"},
    {6, "prep"},
    {0, nullptr},
};

} // namespace

void print_wb(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (mark_truncated(ctx, p, wb_header_length, "wb"))
        return;
    PRINT(" wb-%s", value_name(wb_type_names, "%u", get_u8(p + 10)));
    PRINT(" src %u ts %u, length %u", get_be32(p), get_be32(p + 4), length);
}
