// IEEE 802.15.4 low-rate wireless MAC frames (the 2003 and 2006 frame
// versions), all fields little-endian.
//
// Frame control (2): frame type (bits 0-2: 0 beacon, 1 data, 2 ack, 3
// command), security enabled (3), frame pending (4), ack request (5), PAN id
// compression (6), destination addressing mode (10-11), frame version
// (12-13), source addressing mode (14-15); an addressing mode is 0 none, 2
// short (2 bytes), 3 extended (8 bytes).  Sequence number (1).  Then the
// destination PAN id (2) and address when its mode is not 0, the source PAN
// id (2) unless the PAN id compression bit says it equals the destination's,
// and the source address.  With -v the frame control field prints on its
// own line with its flags by name, and a MAC command frame's command
// identifier (the first byte after the addresses) by name.  The rest
// (auxiliary security header, payload and FCS, if any) is dumped.
#include "printers/other/ieee802154.h"

#include "dissect/cursor.h"

namespace {

constexpr unsigned fc_and_seq_length = 3;

constexpr value_name_table frame_type_names[] = {
    {0, "Beacon"},
    {1, "Data"},
    {2, "Ack"},
    {3, "Command"},
    {5, "Multipurpose"},
    {6, "Fragment"},
    {7, "Extended"},
    {0, nullptr},
};

constexpr value_name_table frame_control_flag_names[] = {
    {0x08, "security enabled"},
    {0x10, "frame pending"},
    {0x20, "ack request"},
    {0x40, "PAN ID compression"},
    {0, nullptr},
};

constexpr value_name_table addressing_mode_names[] = {
    {0, "none"},
    {1, "reserved"},
    {2, "short"},
    {3, "extended"},
    {0, nullptr},
};

constexpr value_name_table frame_version_names[] = {
    {0, "2003"},
    {1, "2006"},
    {2, "2015"},
    {0, nullptr},
};

// The MAC command identifiers of IEEE 802.15.4-2006, table 82.
constexpr value_name_table mac_command_names[] = {
    {1, "Association Request"},
    {2, "Association Response"},
    {3, "Disassociation Notification"},
    {4, "Data Request"},
    {5, "PAN ID Conflict Notification"},
    {6, "Orphan Notification"},
    {7, "Beacon Request"},
    {8, "Coordinator Realignment"},
    {9, "GTS Request"},
    {0, nullptr},
};

void print_frame_control(dissect_context *ctx, uint16_t fc)
{
    PRINT("\n\t  frame control 0x%04x: type %s (%u), flags [%s], destination mode %s (%u), version %s (%u), "
          "source mode %s (%u)",
          fc, value_name(frame_type_names, "Unknown", fc & 7), fc & 7u,
          (fc & 0x78) != 0 ? flag_names(frame_control_flag_names, "", fc & 0x78) : "none",
          value_name(addressing_mode_names, "Unknown", (fc >> 10) & 3), (fc >> 10) & 3u,
          value_name(frame_version_names, "reserved", (fc >> 12) & 3), (fc >> 12) & 3u,
          value_name(addressing_mode_names, "Unknown", (fc >> 14) & 3), (fc >> 14) & 3u);
}

unsigned address_length(unsigned mode)
{
    return mode == 2 ? 2 : mode == 3 ? 8 : 0;
}

// "pan:address", the address short (4 hex digits) or extended (colon hex,
// most significant byte first).
void print_address(dissect_context *ctx, uint16_t pan, const uint8_t *a, unsigned mode)
{
    if (mode == 2) {
        PRINT("%04x:%04x", pan, unsigned(get_le16(a)));
        return;
    }
    PRINT("%04x:%02x", pan, unsigned(get_u8(a + 7)));
    for (int i = 6; i >= 0; --i)
        PRINT(":%02x", unsigned(get_u8(a + i)));
}

} // namespace

unsigned print_ieee802_15_4_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    unsigned caplen = h->caplen;
    if (caplen > bytes_left(ctx, p))
        caplen = unsigned(bytes_left(ctx, p));
    if (caplen < fc_and_seq_length) {
        PRINT("[|802.15.4]");
        return caplen;
    }
    const uint16_t fc = get_le16(p);
    const unsigned dst_mode = (fc >> 10) & 3;
    const unsigned src_mode = (fc >> 14) & 3;
    const bool pan_compressed = (fc & 0x40) != 0;
    PRINT("IEEE 802.15.4 %s, seq %u", value_name(frame_type_names, "frame type %u", fc & 7),
          unsigned(get_u8(p + 2)));
    if (fc & 0x08)
        PRINT(", secured");
    PRINT(", length %u", h->len);
    if (dst_mode == 1 || src_mode == 1) {
        PRINT(", reserved addressing mode");
        if (ctx->verbose > 0)
            print_frame_control(ctx, fc);
        print_default_dump(ctx, p + fc_and_seq_length, caplen - fc_and_seq_length);
        return fc_and_seq_length;
    }

    unsigned need = fc_and_seq_length;
    if (dst_mode != 0)
        need += 2 + address_length(dst_mode);
    if (src_mode != 0)
        need += (pan_compressed && dst_mode != 0 ? 0 : 2) + address_length(src_mode);
    if (caplen < need) {
        PRINT(" [|802.15.4]");
        return caplen;
    }
    const uint8_t *q = p + fc_and_seq_length;
    uint16_t dst_pan = 0;
    const uint8_t *dst = nullptr;
    if (dst_mode != 0) {
        dst_pan = get_le16(q);
        dst = q + 2;
        q += 2 + address_length(dst_mode);
    }
    uint16_t src_pan = dst_pan;
    const uint8_t *src = nullptr;
    if (src_mode != 0) {
        if (!(pan_compressed && dst_mode != 0)) {
            src_pan = get_le16(q);
            q += 2;
        }
        src = q;
        q += address_length(src_mode);
    }
    if (src != nullptr || dst != nullptr) {
        PRINT(", ");
        if (src != nullptr)
            print_address(ctx, src_pan, src, src_mode);
        else
            PRINT("-");
        PRINT(" > ");
        if (dst != nullptr)
            print_address(ctx, dst_pan, dst, dst_mode);
        else
            PRINT("-");
    }
    if (ctx->verbose > 0)
        print_frame_control(ctx, fc);
    // A command frame without security names its command; its payload
    // and the FCS are dumped with the rest.
    if (ctx->verbose > 0 && (fc & 7) == 3 && (fc & 0x08) == 0) {
        if (caplen <= need) {
            PRINT(" [|802.15.4]");
            return need;
        }
        const unsigned command = get_u8(q);
        PRINT("\n\t  command %s (%u)", value_name(mac_command_names, "Unknown", command), command);
    }
    if (caplen > need)
        print_default_dump(ctx, q, caplen - need);
    return need;
}
