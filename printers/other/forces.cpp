// ForCES protocol messages (RFC 5810), as carried over SCTP.
//
// Common header (24 bytes): version (high nibble of byte 0), message type
// (byte 1), length in 32-bit words (bytes 2-3), source ID (4-7),
// destination ID (8-11), correlator (12-19), flags (20-23); TLVs follow.
// The summary names the version, the type and the IDs; the TLVs are dumped.
#include "printers/other/forces.h"

#include "dissect/cursor.h"

namespace {

constexpr unsigned forces_header_length = 24;

constexpr value_name_table forces_message_names[] = {
    {0x01, "AssociationSetup"},
    {0x02, "AssociationTeardown"},
    {0x03, "Config"},
    {0x04, "Query"},
    {0x05, "EventNotification"},
    {0x06, "PacketRedirect"},
    {0x0f, "Heartbeat"},
    {0x11, "AssociationSetupResponse"},
    {0x13, "ConfigResponse"},
    {0x14, "QueryResponse"},
    {0, nullptr},
};

} // namespace

void print_forces(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (length < forces_header_length || !bytes_available(ctx, p, forces_header_length)) {
        PRINT(" [|forces]");
        return;
    }
    PRINT("ForCES v%u, %s, length %u, src 0x%08x, dst 0x%08x", unsigned(get_u8(p) >> 4),
          value_name(forces_message_names, "type 0x%02x", get_u8(p + 1)), unsigned(get_be16(p + 2)) * 4,
          get_be32(p + 4), get_be32(p + 8));
    if (length > forces_header_length)
        print_default_dump(ctx, p + forces_header_length, length - forces_header_length);
}
