// Cisco Auto-RP (rendezvous-point discovery for PIM sparse mode): a
// one-line summary.
//
// Header, 8 bytes: version (high nibble) and type (low nibble) (1), RP
// count (1), hold time in seconds (2), reserved (4); the RP mappings follow.
#include "printers/other/autorp.h"

#include "dissect/cursor.h"

namespace {

constexpr unsigned autorp_header_length = 8;

constexpr value_name_table autorp_type_names[] = {
    {1, "RP-Announcement"},
    {2, "RP-Discovery"},
    {0, nullptr},
};

} // namespace

void print_autorp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (mark_truncated(ctx, p, autorp_header_length, "autorp"))
        return;
    unsigned first = get_u8(p);
    PRINT("auto-rp v%u %s, rps %u, holdtime %u, length %u", first >> 4,
          value_name(autorp_type_names, "type-0x%02x", first & 0xf), unsigned(get_u8(p + 1)),
          unsigned(get_be16(p + 2)), length);
    if (length > autorp_header_length)
        print_default_dump(ctx, p + autorp_header_length, length - autorp_header_length);
}
