// Realtek remote control protocol (ethertype 0x8899).  Called with the
// Ethernet header in front: destination (6), source (6), type (2), then
// the protocol byte (1) and the opcode byte (1: bit 7 reply, bits 6-0 the
// operation).  The rest is dumped.
#include "printers/other/rrcp.h"

#include "dissect/cursor.h"
#include "names/names.h"

namespace {

constexpr value_name_table rrcp_opcode_names[] = {
    {0, "hello"},
    {1, "get"},
    {2, "set"},
    {0, nullptr},
};

} // namespace

void print_rrcp(dissect_context *ctx, const uint8_t *eth, unsigned length)
{
    constexpr unsigned rrcp_header = 14 + 2;
    if (ctx->packet_start == nullptr || eth < ctx->packet_start || length < rrcp_header ||
        !bytes_available(ctx, eth, rrcp_header)) {
        PRINT(" [|rrcp]");
        return;
    }
    const char *src = mac48_to_name(ctx, get_span(eth + 6, 6));
    const char *dst = mac48_to_name(ctx, get_span(eth, 6));
    uint8_t opcode = get_u8(eth + 15);
    PRINT("%s > %s, RRCP-0x%02x %s %s, length %u", src, dst, get_u8(eth + 14),
          value_name(rrcp_opcode_names, "opcode-0x%02x", opcode & 0x7f), (opcode & 0x80) ? "reply" : "query",
          length);
    print_default_dump(ctx, eth + rrcp_header, length - rrcp_header);
}
