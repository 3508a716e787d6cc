// IEEE 802.3ah multi-point control protocol (ethertype 0x8808): opcode (2)
// and timestamp (4) common to every message; the message body is dumped.
#include "printers/other/mpcp.h"

#include "dissect/cursor.h"

namespace {

constexpr value_name_table mpcp_opcode_names[] = {
    {2, "Gate"},
    {3, "Report"},
    {4, "Register Request"},
    {5, "Register"},
    {6, "Register ACK"},
    {0, nullptr},
};

} // namespace

void print_mpcp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    constexpr unsigned mpcp_header = 6;
    if (length < mpcp_header || !bytes_available(ctx, p, mpcp_header)) {
        PRINT(" [|mpcp]");
        return;
    }
    uint16_t opcode = get_be16(p);
    PRINT("MPCP, Opcode %s, length %u", value_name(mpcp_opcode_names, "Unknown (%u)", opcode), length);
    if (ctx->verbose)
        PRINT("\n\tTimestamp 0x%08x", get_be32(p + 2));
    print_default_dump(ctx, p + mpcp_header, length - mpcp_header);
}
