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

constexpr value_name_table usb_status_names[] = {
    {0, "OK"},
    {uint32_t(-2), "ENOENT"},
    {uint32_t(-18), "EXDEV"},
    {uint32_t(-32), "EPIPE"},
    {uint32_t(-71), "EPROTO"},
    {uint32_t(-104), "ECONNRESET"},
    {uint32_t(-108), "ESHUTDOWN"},
    {uint32_t(-110), "ETIMEDOUT"},
    {uint32_t(-115), "EINPROGRESS"},
    {0, nullptr},
};

// USB 2.0 table 9-4, the standard requests.
constexpr value_name_table usb_request_names[] = {
    {0, "GET_STATUS"},         {1, "CLEAR_FEATURE"},      {3, "SET_FEATURE"},    {5, "SET_ADDRESS"},
    {6, "GET_DESCRIPTOR"},     {7, "SET_DESCRIPTOR"},     {8, "GET_CONFIGURATION"}, {9, "SET_CONFIGURATION"},
    {10, "GET_INTERFACE"},     {11, "SET_INTERFACE"},     {12, "SYNCH_FRAME"},   {0, nullptr},
};

// USB 2.0 table 9-5 and the later descriptor types.
constexpr value_name_table usb_descriptor_names[] = {
    {1, "DEVICE"},    {2, "CONFIGURATION"}, {3, "STRING"}, {4, "INTERFACE"}, {5, "ENDPOINT"},
    {6, "DEVICE_QUALIFIER"}, {7, "OTHER_SPEED_CONFIGURATION"}, {8, "INTERFACE_POWER"}, {15, "BOS"},
    {0, nullptr},
};

constexpr const char *usb_request_kinds[] = {"standard", "class", "vendor", "reserved"};

constexpr value_name_table usb_recipient_names[] = {
    {0, "device"}, {1, "interface"}, {2, "endpoint"}, {3, "other"}, {0, nullptr},
};

constexpr unsigned setup_offset = 40;

// The 8-byte setup packet of a control submission (USB 2.0 9.3).
void print_usb_setup(dissect_context *ctx, const uint8_t *s)
{
    const unsigned request_type = get_u8(s);
    const unsigned request = get_u8(s + 1);
    const unsigned value = get_le16(s + 2);
    const unsigned kind = (request_type >> 5) & 3;
    PRINT("\n\t  setup: request type 0x%02x [%s, %s, %s]", request_type,
          (request_type & 0x80) ? "device-to-host" : "host-to-device", usb_request_kinds[kind],
          value_name(usb_recipient_names, "recipient %u", request_type & 0x1f));
    if (kind == 0)
        PRINT(", request %s (%u)", value_name(usb_request_names, "Unknown", request), request);
    else
        PRINT(", request %u", request);
    if (kind == 0 && (request == 6 || request == 7))
        PRINT(", descriptor %s (%u) index %u", value_name(usb_descriptor_names, "Unknown", value >> 8), value >> 8,
              value & 0xff);
    else
        PRINT(", value 0x%04x", value);
    PRINT(", index %u, length %u", unsigned(get_le16(s + 4)), unsigned(get_le16(s + 6)));
}

// A setup or data flag: 0 when the setup packet or the data is there, else
// the character usbmon gives the reason by ('-' not relevant, '<' incoming
// data not yet there, '>' ...).
void print_usb_flag(dissect_context *ctx, uint8_t flag)
{
    if (flag == 0)
        PRINT("0 (present)");
    else if (flag >= 0x20 && flag < 0x7f)
        PRINT("'%c'", flag);
    else
        PRINT("0x%02x", unsigned(flag));
}

// The header fields a line each, under -v.
void print_usb_fields(dissect_context *ctx, const uint8_t *hdr, bool mmapped)
{
    const uint8_t event = get_u8(hdr + 8);
    const uint8_t transfer = get_u8(hdr + 9);
    const uint8_t setup_flag = get_u8(hdr + 14);
    const uint8_t data_flag = get_u8(hdr + 15);
    const int32_t status = int32_t(get_host32(hdr + 28));
    PRINT("\n\t  URB id 0x%016llx, event %s ('%c'), transfer %s (%u), endpoint 0x%02x, device %u, bus %u",
          static_cast<unsigned long long>(get_host64(hdr)), value_name(usb_event_names, "Unknown", event),
          event >= 0x20 && event < 0x7f ? event : '.', value_name(usb_transfer_names, "Unknown", transfer),
          unsigned(transfer), unsigned(get_u8(hdr + 10)), unsigned(get_u8(hdr + 11)), unsigned(get_host16(hdr + 12)));
    PRINT("\n\t  setup flag ");
    print_usb_flag(ctx, setup_flag);
    PRINT(", data flag ");
    print_usb_flag(ctx, data_flag);
    PRINT(", time %llu.%06u, status %d (%s), urb length %u, data length %u",
          static_cast<unsigned long long>(get_host64(hdr + 16)), get_host32(hdr + 24), status,
          value_name(usb_status_names, "Unknown", uint32_t(status)), get_host32(hdr + 32), get_host32(hdr + 36));
    if (setup_flag == 0)
        print_usb_setup(ctx, hdr + setup_offset);
    else if (transfer == transfer_isochronous)
        PRINT("\n\t  isochronous errors %d, descriptors %d", int32_t(get_host32(hdr + 40)),
              int32_t(get_host32(hdr + 44)));
    if (mmapped)
        PRINT("\n\t  interval %d, start frame %d, transfer flags 0x%08x, descriptors %u",
              int32_t(get_host32(hdr + 48)), int32_t(get_host32(hdr + 52)), get_host32(hdr + 56),
              get_host32(hdr + 60));
}

unsigned print_usb(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p, bool mmapped)
{
    const unsigned header = mmapped ? usb_mmapped_header_length : usb_header_length;
    cursor c = make_capture_cursor(ctx, p);
    if (h->caplen < header || !c.has(header)) {
        PRINT("[|usb]");
        const size_t captured = bytes_left(ctx, p);
        return unsigned(captured < h->caplen ? captured : h->caplen);
    }
    const uint8_t *hdr = c.span(header);
    const uint8_t event = get_u8(hdr + 8);
    const uint8_t transfer = get_u8(hdr + 9);
    const uint8_t endpoint = get_u8(hdr + 10);
    PRINT("USB %s %s, bus %u, device %u, endpoint %u %s", value_name(usb_event_names, "event 0x%02x", event),
          value_name(usb_transfer_names, "transfer %u", transfer), unsigned(get_host16(hdr + 12)),
          unsigned(get_u8(hdr + 11)), endpoint & 0x7fu, (endpoint & 0x80) ? "in" : "out");
    if (event != 'S')
        PRINT(", status %d", int32_t(get_host32(hdr + 28)));
    PRINT(", urb length %u, data length %u", get_host32(hdr + 32), get_host32(hdr + 36));
    if (ctx->verbose > 0) {
        print_usb_fields(ctx, hdr, mmapped);
    } else if (transfer == transfer_control && event == 'S' && get_u8(hdr + 14) == 0) {
        PRINT(", setup 0x%02x 0x%02x 0x%04x 0x%04x %u", unsigned(get_u8(hdr + 40)), unsigned(get_u8(hdr + 41)),
              unsigned(get_le16(hdr + 42)), unsigned(get_le16(hdr + 44)), unsigned(get_le16(hdr + 46)));
    }

    unsigned taken = header;
    if (mmapped && transfer == transfer_isochronous) {
        // The descriptor count is the packet's word: each descriptor is
        // read through the cursor, so the count cannot run past the capture.
        const uint32_t descriptors = get_host32(hdr + 60);
        for (uint32_t i = 0; i < descriptors; ++i) {
            const uint8_t *d = c.span(iso_descriptor_length);
            if (d == nullptr) {
                PRINT(" [|usb]");
                const size_t captured = bytes_left(ctx, p);
                return unsigned(captured < h->caplen ? captured : h->caplen);
            }
            if (ctx->verbose > 0)
                PRINT("\n\t  descriptor %u: status %d (%s), offset %u, length %u", i, int32_t(get_host32(d)),
                      value_name(usb_status_names, "Unknown", get_host32(d)), get_host32(d + 4), get_host32(d + 8));
            taken += iso_descriptor_length;
        }
    }
    const size_t captured = bytes_left(ctx, p);
    const unsigned caplen = unsigned(captured < h->caplen ? captured : h->caplen);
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
