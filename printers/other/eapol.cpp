// IEEE 802.1X EAP over LAN (ethertype 0x888e): protocol version (1),
// packet type (1), body length (2); the body is dumped.
#include "printers/other/eapol.h"

namespace {

constexpr value_name_table eapol_type_names[] = {
    {0, "EAP packet"},
    {1, "EAPOL start"},
    {2, "EAPOL logoff"},
    {3, "EAPOL key"},
    {4, "Encapsulated ASF alert"},
    {0, nullptr},
};

} // namespace

void print_eapol(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    constexpr unsigned eapol_header = 4;
    if (length < eapol_header || !bytes_available(ctx, p, eapol_header)) {
        PRINT(" [|eap]");
        return;
    }
    uint8_t type = get_u8(p + 1);
    PRINT("EAPOL v%u, type %s (%u), body length %u, length %u", get_u8(p),
          value_name(eapol_type_names, "unknown", type), type, get_be16(p + 2), length);
    if (!ctx->no_default_dump)
        ctx->default_print(ctx, p + eapol_header, length - eapol_header);
}
