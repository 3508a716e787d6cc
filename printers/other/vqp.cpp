// VQP, Cisco's VLAN query protocol: a one-line summary of the header.
//
// Header, 8 bytes: version (1), opcode (1), error code (1), object count
// (1), sequence number (4); the objects follow.
#include "printers/other/vqp.h"

#include "dissect/cursor.h"

namespace {

constexpr unsigned vqp_header_length = 8;

constexpr value_name_table vqp_opcode_names[] = {
    {1, "Request, Join"},
    {2, "Response, Join"},
    {3, "Request, Reconfirm"},
    {4, "Response, Reconfirm"},
    {0, nullptr},
};

} // namespace

void print_vqp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (mark_truncated(ctx, p, vqp_header_length, "VQP"))
        return;
    PRINT("VQPv%u, %s, error %u, seq 0x%08x, items %u, length %u", unsigned(get_u8(p)),
          value_name(vqp_opcode_names, "unknown (%u)", get_u8(p + 1)), unsigned(get_u8(p + 2)), get_be32(p + 4),
          unsigned(get_u8(p + 3)), length);
    if (length > vqp_header_length)
        print_default_dump(ctx, p + vqp_header_length, length - vqp_header_length);
}
