// OLSR (RFC 3626): a one-line summary of the packet header and its first
// message.
//
// Packet header: length (2), sequence number (2); each message then starts
// with its type (1), validity time (1) and size (2).
#include "printers/other/olsr.h"

#include "dissect/cursor.h"

namespace {

constexpr unsigned olsr_packet_header_length = 4;

constexpr value_name_table olsr_message_names[] = {
    {1, "Hello"},
    {2, "TC"},
    {3, "MID"},
    {4, "HNA"},
    {201, "Hello-LQ"},
    {202, "TC-LQ"},
    {0, nullptr},
};

} // namespace

void print_olsr(dissect_context *ctx, const uint8_t *p, unsigned length, int is_ipv6)
{
    if (mark_truncated(ctx, p, olsr_packet_header_length, "olsr"))
        return;
    PRINT("OLSRv%d, seq 0x%04x, length %u", is_ipv6 ? 6 : 4, unsigned(get_be16(p + 2)), length);
    if (length > olsr_packet_header_length && bytes_available(ctx, p + olsr_packet_header_length, 1))
        PRINT(", first message %s",
              value_name(olsr_message_names, "type-%u", get_u8(p + olsr_packet_header_length)));
}
