// IEEE 802.1ag connectivity fault management (ethertypes 0x8902 and the
// old 0xabcd).  Common header, 4 bytes: MD level (bits 7-5) and version
// (bits 4-0), opcode, flags, first TLV offset.  The PDU body is dumped.
#include "printers/other/cfm.h"

#include "dissect/cursor.h"

namespace {

constexpr value_name_table cfm_opcode_names[] = {
    {1, "Continuity Check Message"},
    {2, "Loopback Reply"},
    {3, "Loopback Message"},
    {4, "Linktrace Reply"},
    {5, "Linktrace Message"},
    {0, nullptr},
};

} // namespace

void print_cfm(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    constexpr unsigned cfm_header = 4;
    if (length < cfm_header || !bytes_available(ctx, p, cfm_header)) {
        PRINT(" [|cfm]");
        return;
    }
    uint8_t first = get_u8(p);
    uint8_t opcode = get_u8(p + 1);
    PRINT("CFMv%u %s, MD Level %u, length %u", first & 0x1f, value_name(cfm_opcode_names, "unknown", opcode),
          first >> 5, length);
    print_default_dump(ctx, p + cfm_header, length - cfm_header);
}
