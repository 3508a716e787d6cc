// MPLS LSP ping and traceroute (RFC 8029): a one-line summary of the fixed
// header.
//
// Header, 32 bytes: version (2), global flags (2), message type (1), reply
// mode (1), return code (1), return subcode (1), sender's handle (4),
// sequence number (4), time stamps sent and received (8 each); TLVs follow.
#include "printers/other/lspping.h"

#include "dissect/cursor.h"

namespace {

constexpr unsigned lspping_header_length = 32;

constexpr value_name_table lspping_message_names[] = {
    {1, "MPLS Echo Request"},
    {2, "MPLS Echo Reply"},
    {0, nullptr},
};

} // namespace

void print_lspping(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (mark_truncated(ctx, p, lspping_header_length, "LSP-PING"))
        return;
    PRINT("LSP-PINGv%u, msg-type: %s, length: %u", unsigned(get_be16(p)),
          value_name(lspping_message_names, "unknown (%u)", get_u8(p + 4)), length);
    if (ctx->verbose)
        PRINT("\n\t  reply-mode %u, return-code %u, subcode %u, handle 0x%08x, seq %u", unsigned(get_u8(p + 5)),
              unsigned(get_u8(p + 6)), unsigned(get_u8(p + 7)), get_be32(p + 8), get_be32(p + 12));
}
