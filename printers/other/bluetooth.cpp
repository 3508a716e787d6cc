// Bluetooth HCI packets as the H4 (UART) transport frames them, behind
// libpcap's 4-byte pseudo-header.
//
// Pseudo-header: direction (4, big-endian: bit 0 set when received by the
// host).  H4 packet type (1): 1 command, 2 ACL data, 3 SCO data, 4 event, 5
// ISO data.  Then, little-endian: a command's opcode (2: OGF bits 15-10, OCF
// bits 9-0) and parameter length (1); ACL data's handle and flags (2:
// handle bits 11-0, packet-boundary flag 13-12, broadcast flag 15-14) and
// data length (2); SCO data's handle (2) and length (1); an event's code (1)
// and parameter length (1); ISO data's handle (2) and length (2, bits
// 13-0).  The parameters and data are dumped.
#include "printers/other/bluetooth.h"

#include "dissect/cursor.h"

namespace {

constexpr unsigned pseudo_header_length = 4;

enum : uint8_t { H4_COMMAND = 1, H4_ACL = 2, H4_SCO = 3, H4_EVENT = 4, H4_ISO = 5 };

constexpr value_name_table h4_type_names[] = {
    {H4_COMMAND, "command"},
    {H4_ACL, "ACL data"},
    {H4_SCO, "SCO data"},
    {H4_EVENT, "event"},
    {H4_ISO, "ISO data"},
    {0, nullptr},
};

// Bytes of each packet type's own header after the H4 type byte.
unsigned h4_header_length(uint8_t type)
{
    switch (type) {
    case H4_COMMAND: return 3;
    case H4_ACL: return 4;
    case H4_SCO: return 3;
    case H4_EVENT: return 2;
    case H4_ISO: return 4;
    default: return 0;
    }
}

void print_h4_header(dissect_context *ctx, uint8_t type, const uint8_t *q)
{
    switch (type) {
    case H4_COMMAND: {
        uint16_t opcode = get_le16(q);
        PRINT(", opcode 0x%04x (OGF 0x%02x, OCF 0x%03x), parameter length %u", opcode, opcode >> 10u,
              opcode & 0x3ffu, unsigned(get_u8(q + 2)));
        break;
    }
    case H4_ACL: {
        uint16_t handle = get_le16(q);
        PRINT(", handle %u, pb %u, bc %u, data length %u", handle & 0xfffu, (handle >> 12) & 3u, handle >> 14u,
              unsigned(get_le16(q + 2)));
        break;
    }
    case H4_SCO:
        PRINT(", handle %u, data length %u", get_le16(q) & 0xfffu, unsigned(get_u8(q + 2)));
        break;
    case H4_EVENT:
        PRINT(", event 0x%02x, parameter length %u", unsigned(get_u8(q)), unsigned(get_u8(q + 1)));
        break;
    case H4_ISO:
        PRINT(", handle %u, data length %u", get_le16(q) & 0xfffu, get_le16(q + 2) & 0x3fffu);
        break;
    default:
        break;
    }
}

} // namespace

unsigned print_bluetooth_hci_h4_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    unsigned caplen = h->caplen;
    if (caplen > bytes_left(ctx, p))
        caplen = unsigned(bytes_left(ctx, p));
    if (caplen < pseudo_header_length + 1) {
        PRINT("[|bluetooth]");
        return caplen < pseudo_header_length ? caplen : pseudo_header_length;
    }
    const bool received = (get_be32(p) & 1) != 0;
    const uint8_t type = get_u8(p + pseudo_header_length);
    PRINT("Bluetooth HCI %s %s, length %u", received ? "received" : "sent",
          value_name(h4_type_names, "packet type %u", type), h->len);
    unsigned offset = pseudo_header_length + 1;
    const unsigned own = h4_header_length(type);
    if (own != 0) {
        if (caplen < offset + own) {
            PRINT(" [|bluetooth]");
            return pseudo_header_length;
        }
        print_h4_header(ctx, type, p + offset);
        offset += own;
    }
    if (caplen > offset)
        print_default_dump(ctx, p + offset, caplen - offset);
    return pseudo_header_length;
}
