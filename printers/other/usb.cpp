// Linux usbmon: one USB request block event per packet.
//
// Header in the capturing host's byte order, 48 bytes (type 189) or 64
// bytes (type 220, the memory-mapped form): URB id (8), event type (1: 'S'
// submit, 'C' complete, 'E' error), transfer type (1: 0 isochronous, 1
// interrupt, 2 control, 3 bulk), endpoint (1, bit 7 set for IN), device
// address (1), bus (2), setup flag (1, 0 when the setup packet is present),
// data flag (1, 0 when data follows), seconds (8), microseconds (4), status
// (4), URB length (4), data length (4), setup packet or isochronous error
// count and descriptor count (8); the 64-byte form adds interval (4), start
// frame (4), transfer flags (4) and the number of isochronous descriptors
// (4), whose 16-byte entries come before the data.  The setup packet itself
// is little-endian: request type (1), request (1), value (2), index (2),
// length (2).
#include "printers/other/usb.h"

#include "dissect/cursor.h"
#include "printers/other/encap_link.h"

namespace {

constexpr unsigned usb_header_length = 48;
constexpr unsigned usb_mmapped_header_length = 64;
constexpr unsigned iso_descriptor_length = 16;
constexpr uint8_t transfer_isochronous = 0;
constexpr uint8_t transfer_control = 2;

constexpr value_name_table usb_event_names[] = {
    {'S', "submit"},
    {'C', "complete"},
    {'E', "error"},
    {0, nullptr},
};

constexpr value_name_table usb_transfer_names[] = {
    {0, "isochronous"},
    {1, "interrupt"},
    {2, "control"},
    {3, "bulk"},
    {0, nullptr},
};

unsigned print_usb(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p, bool mmapped)
{
    unsigned caplen = h->caplen;
    if (caplen > bytes_left(ctx, p))
        caplen = unsigned(bytes_left(ctx, p));
    const unsigned header = mmapped ? usb_mmapped_header_length : usb_header_length;
    if (caplen < header) {
        PRINT("[|usb]");
        return caplen;
    }
    const uint8_t event = get_u8(p + 8);
    const uint8_t transfer = get_u8(p + 9);
    const uint8_t endpoint = get_u8(p + 10);
    PRINT("USB %s %s, bus %u, device %u, endpoint %u %s", value_name(usb_event_names, "event 0x%02x", event),
          value_name(usb_transfer_names, "transfer %u", transfer), unsigned(get_host16(p + 12)),
          unsigned(get_u8(p + 11)), endpoint & 0x7fu, (endpoint & 0x80) ? "in" : "out");
    if (event != 'S')
        PRINT(", status %d", int32_t(get_host32(p + 28)));
    PRINT(", urb length %u, data length %u", get_host32(p + 32), get_host32(p + 36));
    if (transfer == transfer_control && event == 'S' && get_u8(p + 14) == 0)
        PRINT(", setup 0x%02x 0x%02x 0x%04x 0x%04x %u", unsigned(get_u8(p + 40)), unsigned(get_u8(p + 41)),
              unsigned(get_le16(p + 42)), unsigned(get_le16(p + 44)), unsigned(get_le16(p + 46)));

    unsigned taken = header;
    if (mmapped && transfer == transfer_isochronous) {
        // The descriptor count is the packet's word: bound it by the capture.
        uint32_t descriptors = get_host32(p + 60);
        unsigned room = (caplen - header) / iso_descriptor_length;
        if (descriptors > room) {
            PRINT(" [|usb]");
            return caplen;
        }
        taken += descriptors * iso_descriptor_length;
    }
    if (caplen > taken)
        print_default_dump(ctx, p + taken, caplen - taken);
    return taken;
}

} // namespace

unsigned print_usb_linux_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    return print_usb(ctx, h, p, false);
}

unsigned print_usb_linux_mmapped_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    return print_usb(ctx, h, p, true);
}
