// LMP, the link management protocol (RFC 4204): a one-line summary of the
// common header.
//
// Common header, 8 bytes: version in the high nibble (1), reserved (1),
// flags (1), message type (1), length (2), reserved (2); objects follow.
#include "printers/other/lmp.h"

#include "dissect/cursor.h"

namespace {

constexpr unsigned lmp_header_length = 8;

constexpr value_name_table lmp_message_names[] = {
    {1, "Config"},
    {2, "Config ACK"},
    {3, "Config NACK"},
    {4, "Hello"},
    {5, "Begin Verify"},
    {6, "Begin Verify ACK"},
    {7, "Begin Verify NACK"},
    {8, "End Verify"},
    {9, "End Verify ACK"},
    {10, "Test"},
    {11, "Test Status Success"},
    {12, "Test Status Failure"},
    {13, "Test Status ACK"},
    {14, "Link Summary"},
    {15, "Link Summary ACK"},
    {16, "Link Summary NACK"},
    {17, "Channel Status"},
    {18, "Channel Status ACK"},
    {19, "Channel Status Request"},
    {20, "Channel Status Response"},
    {0, nullptr},
};

} // namespace

void print_lmp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (mark_truncated(ctx, p, lmp_header_length, "LMP"))
        return;
    PRINT("LMPv%u, msg-type: %s, Flags: 0x%02x, length: %u", unsigned(get_u8(p) >> 4),
          value_name(lmp_message_names, "unknown, type: %u", get_u8(p + 3)), unsigned(get_u8(p + 2)),
          unsigned(get_be16(p + 4)));
    if (length > lmp_header_length)
        print_default_dump(ctx, p + lmp_header_length, length - lmp_header_length);
}
