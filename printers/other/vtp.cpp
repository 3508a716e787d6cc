// Cisco VLAN trunking protocol (SNAP OUI 0x00000c, pid 0x2003): version (1),
// message code (1), then code-specific fields, which are dumped.
#include "printers/other/vtp.h"

#include "dissect/cursor.h"

namespace {

constexpr value_name_table vtp_message_names[] = {
    {1, "Summary advertisement"},
    {2, "Subset advertisement"},
    {3, "Advertisement request"},
    {4, "Join message"},
    {0, nullptr},
};

} // namespace

void print_vtp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (length < 2 || !bytes_available(ctx, p, 2)) {
        PRINT(" [|vtp]");
        return;
    }
    uint8_t code = get_u8(p + 1);
    PRINT("VTPv%u, Message %s (0x%02x), length %u", get_u8(p),
          value_name(vtp_message_names, "Unknown message type", code), code, length);
    print_default_dump(ctx, p + 2, length - 2);
}
