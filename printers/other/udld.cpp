// Cisco unidirectional link detection (SNAP OUI 0x00000c, pid 0x0111):
// version (bits 7-5) and opcode (bits 4-0), flags (1), checksum (2), then
// TLVs, which are dumped.
#include "printers/other/udld.h"

#include "dissect/cursor.h"

namespace {

constexpr value_name_table udld_code_names[] = {
    {0, "Reserved"},
    {1, "Probe message"},
    {2, "Echo message"},
    {3, "Flush message"},
    {0, nullptr},
};

} // namespace

void print_udld(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    constexpr unsigned udld_header = 4;
    if (length < udld_header || !bytes_available(ctx, p, udld_header)) {
        PRINT(" [|udld]");
        return;
    }
    uint8_t first = get_u8(p);
    PRINT("UDLDv%u, Code %s (%x), Flags 0x%02x, length %u", first >> 5,
          value_name(udld_code_names, "Reserved", first & 0x1f), first & 0x1f, get_u8(p + 1), length);
    print_default_dump(ctx, p + udld_header, length - udld_header);
}
