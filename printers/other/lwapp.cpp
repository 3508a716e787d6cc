// LWAPP, the lightweight access point protocol (RFC 5412): one-line
// summaries of control and data messages.
//
// Transport header, 6 bytes: version (bits 7-6), radio id (5-3), control
// (2), fragment (1) and last-fragment (0) flags (1), fragment id (1),
// length (2), status or WLANs (2).  A control message goes on with its
// type (1), sequence number (1), length (2) and session id (4).
#include "printers/other/lwapp.h"

#include "dissect/cursor.h"

namespace {

constexpr unsigned lwapp_ap_ident_length = 6;
constexpr unsigned lwapp_transport_length = 6;
constexpr unsigned lwapp_control_length = 8;

constexpr value_name_table lwapp_message_names[] = {
    {1, "Discovery Request"},
    {2, "Discovery Response"},
    {3, "Join Request"},
    {4, "Join Response"},
    {5, "Join ACK"},
    {6, "Join Confirm"},
    {10, "Configure Request"},
    {11, "Configure Response"},
    {12, "Configure Update Request"},
    {13, "Configure Update Response"},
    {14, "WTP Event Request"},
    {15, "WTP Event Response"},
    {16, "Change State Event Request"},
    {17, "Change State Event Response"},
    {22, "Echo Request"},
    {23, "Echo Response"},
    {0, nullptr},
};

} // namespace

void print_lwapp_control(dissect_context *ctx, const uint8_t *p, unsigned length, int has_ap_ident)
{
    unsigned start = has_ap_ident ? lwapp_ap_ident_length : 0;
    if (mark_truncated(ctx, p, start + lwapp_transport_length, "LWAPP"))
        return;
    const uint8_t *t = p + start;
    unsigned flags = get_u8(t);
    PRINT("LWAPPv%u, %s frame, Radio-id %u, Flags [0x%02x], Frag-id %u, length %u", flags >> 6,
          (flags & 0x04) ? "Control" : "Data", (flags >> 3) & 7, flags & 7, unsigned(get_u8(t + 1)),
          unsigned(get_be16(t + 2)));
    const uint8_t *m = t + lwapp_transport_length;
    if (!(flags & 0x04))
        return;
    if (mark_truncated(ctx, m, lwapp_control_length, "LWAPP"))
        return;
    PRINT(", Msg-type: %s, Seq %u, Msg-len %u, Session 0x%08x",
          value_name(lwapp_message_names, "Unknown (%u)", get_u8(m)), unsigned(get_u8(m + 1)),
          unsigned(get_be16(m + 2)), get_be32(m + 4));
    unsigned used = start + lwapp_transport_length + lwapp_control_length;
    if (length > used)
        print_default_dump(ctx, p + used, length - used);
}

void print_lwapp_data(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (mark_truncated(ctx, p, lwapp_transport_length, "LWAPP"))
        return;
    unsigned flags = get_u8(p);
    PRINT("LWAPPv%u, %s frame, Radio-id %u, Flags [0x%02x], Frag-id %u, length %u", flags >> 6,
          (flags & 0x04) ? "Control" : "Data", (flags >> 3) & 7, flags & 7, unsigned(get_u8(p + 1)),
          unsigned(get_be16(p + 2)));
    if (length > lwapp_transport_length)
        print_default_dump(ctx, p + lwapp_transport_length, length - lwapp_transport_length);
}
