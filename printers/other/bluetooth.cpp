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
// 13-0).  Commands and events print by name (Bluetooth Core, Vol 4 Part
// E, 7; the error codes of Vol 1 Part F); with -v, the parameters of the
// flow-control events (Command Complete and Command Status, with the opcode
// they answer and its status), Disconnection Complete and the LE Meta
// event's subevent.  Other parameters and the data are dumped.
#include "printers/other/bluetooth.h"

#include "dissect/cursor.h"

namespace {

// This is also the value handed back to the caller as the link header length. The H4 type byte is
// not part of it, hence the "+ 1" wherever the type must be present or stepped over.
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

// The key is the top six bits of an opcode: 0x0406 >> 10 is 1, Link Control, and 0x2001 >> 10 is
// 8, LE Controller.
constexpr value_name_table hci_ogf_names[] = {
    {0x01, "Link Control"},   {0x02, "Link Policy"}, {0x03, "Controller and Baseband"},
    {0x04, "Informational"},  {0x05, "Status Parameters"}, {0x06, "Testing"},
    {0x08, "LE Controller"},  {0x3f, "Vendor"},      {0, nullptr},
};

// The keys are whole opcodes, group bits included, so OCF 0x14 in group 3 is listed as 3 << 10 |
// 0x14 = 0x0c14. A command absent from the table still prints its number, OGF and OCF.
constexpr value_name_table hci_command_names[] = {
    {0x0401, "Inquiry"}, {0x0402, "Inquiry Cancel"}, {0x0405, "Create Connection"}, {0x0406, "Disconnect"},
    {0x0409, "Accept Connection Request"}, {0x040a, "Reject Connection Request"},
    {0x040b, "Link Key Request Reply"}, {0x040c, "Link Key Request Negative Reply"},
    {0x040d, "PIN Code Request Reply"}, {0x0411, "Authentication Requested"},
    {0x0413, "Set Connection Encryption"}, {0x0419, "Remote Name Request"},
    {0x041b, "Read Remote Supported Features"}, {0x041d, "Read Remote Version Information"},
    {0x042b, "IO Capability Request Reply"}, {0x042c, "User Confirmation Request Reply"},
    {0x0803, "Sniff Mode"}, {0x0804, "Exit Sniff Mode"}, {0x0809, "Role Discovery"}, {0x080b, "Switch Role"},
    {0x080d, "Write Link Policy Settings"}, {0x080f, "Write Default Link Policy Settings"},
    {0x0c01, "Set Event Mask"}, {0x0c03, "Reset"}, {0x0c05, "Set Event Filter"}, {0x0c13, "Write Local Name"},
    {0x0c14, "Read Local Name"}, {0x0c16, "Write Connection Accept Timeout"}, {0x0c18, "Write Page Timeout"},
    {0x0c1a, "Write Scan Enable"}, {0x0c1e, "Write Inquiry Scan Activity"}, {0x0c23, "Read Class of Device"},
    {0x0c24, "Write Class of Device"}, {0x0c33, "Host Buffer Size"}, {0x0c45, "Write Inquiry Mode"},
    {0x0c52, "Write Extended Inquiry Response"}, {0x0c56, "Write Simple Pairing Mode"},
    {0x0c58, "Read Inquiry Response Transmit Power Level"}, {0x0c63, "Set Event Mask Page 2"},
    {0x0c6d, "Write LE Host Support"}, {0x0c7a, "Write Secure Connections Host Support"},
    {0x1001, "Read Local Version Information"}, {0x1002, "Read Local Supported Commands"},
    {0x1003, "Read Local Supported Features"}, {0x1004, "Read Local Extended Features"},
    {0x1005, "Read Buffer Size"}, {0x1009, "Read BD_ADDR"}, {0x1405, "Read RSSI"},
    {0x2001, "LE Set Event Mask"}, {0x2002, "LE Read Buffer Size"}, {0x2003, "LE Read Local Supported Features"},
    {0x2005, "LE Set Random Address"}, {0x2006, "LE Set Advertising Parameters"},
    {0x2008, "LE Set Advertising Data"}, {0x2009, "LE Set Scan Response Data"},
    {0x200a, "LE Set Advertising Enable"}, {0x200b, "LE Set Scan Parameters"}, {0x200c, "LE Set Scan Enable"},
    {0x200d, "LE Create Connection"}, {0x200e, "LE Create Connection Cancel"},
    {0x200f, "LE Read Filter Accept List Size"}, {0x2010, "LE Clear Filter Accept List"},
    {0x2011, "LE Add Device To Filter Accept List"}, {0x2013, "LE Connection Update"},
    {0x2016, "LE Read Remote Features"}, {0x2018, "LE Rand"}, {0x2019, "LE Enable Encryption"},
    {0x201c, "LE Read Supported States"}, {0x2022, "LE Set Data Length"}, {0x2031, "LE Set Default PHY"},
    {0x2041, "LE Set Extended Scan Parameters"}, {0x2042, "LE Set Extended Scan Enable"},
    {0, nullptr},
};

constexpr value_name_table hci_event_names[] = {
    {0x01, "Inquiry Complete"}, {0x02, "Inquiry Result"}, {0x03, "Connection Complete"},
    {0x04, "Connection Request"}, {0x05, "Disconnection Complete"}, {0x06, "Authentication Complete"},
    {0x07, "Remote Name Request Complete"}, {0x08, "Encryption Change"},
    {0x0b, "Read Remote Supported Features Complete"}, {0x0c, "Read Remote Version Information Complete"},
    {0x0e, "Command Complete"}, {0x0f, "Command Status"}, {0x10, "Hardware Error"}, {0x12, "Role Change"},
    {0x13, "Number Of Completed Packets"}, {0x14, "Mode Change"}, {0x16, "PIN Code Request"},
    {0x17, "Link Key Request"}, {0x18, "Link Key Notification"}, {0x1b, "Max Slots Change"},
    {0x22, "Inquiry Result with RSSI"}, {0x23, "Read Remote Extended Features Complete"},
    {0x2c, "Synchronous Connection Complete"}, {0x2f, "Extended Inquiry Result"},
    {0x30, "Encryption Key Refresh Complete"}, {0x31, "IO Capability Request"},
    {0x32, "IO Capability Response"}, {0x33, "User Confirmation Request"}, {0x36, "Simple Pairing Complete"},
    {0x3e, "LE Meta"}, {0xff, "Vendor"}, {0, nullptr},
};

// These codes are numbered apart from the event codes: 0x01 is LE Connection Complete here but
// Inquiry Complete in hci_event_names, so the two tables cannot be merged.
constexpr value_name_table hci_le_subevent_names[] = {
    {0x01, "LE Connection Complete"}, {0x02, "LE Advertising Report"}, {0x03, "LE Connection Update Complete"},
    {0x04, "LE Read Remote Features Complete"}, {0x05, "LE Long Term Key Request"},
    {0x07, "LE Data Length Change"}, {0x0a, "LE Enhanced Connection Complete"}, {0x0c, "LE PHY Update Complete"},
    {0x0d, "LE Extended Advertising Report"}, {0, nullptr},
};

// One table serves both the status fields and the reason of a Disconnection Complete. Key 0 is the
// real entry "Success", so a lookup must not take a zero key for the end.
constexpr value_name_table hci_status_names[] = {
    {0x00, "Success"}, {0x01, "Unknown HCI Command"}, {0x02, "Unknown Connection Identifier"},
    {0x03, "Hardware Failure"}, {0x04, "Page Timeout"}, {0x05, "Authentication Failure"},
    {0x06, "PIN or Key Missing"}, {0x07, "Memory Capacity Exceeded"}, {0x08, "Connection Timeout"},
    {0x0c, "Command Disallowed"}, {0x12, "Invalid HCI Command Parameters"},
    {0x13, "Remote User Terminated Connection"}, {0x16, "Connection Terminated By Local Host"},
    {0x3e, "Connection Failed to be Established"}, {0, nullptr},
};

// These are the events whose parameters are decoded. A new one needs a case in
// print_hci_event_parameters as well, or it still ends up in the plain dump.
enum : uint8_t { EVENT_DISCONNECTION_COMPLETE = 0x05, EVENT_COMMAND_COMPLETE = 0x0e, EVENT_COMMAND_STATUS = 0x0f,
                 EVENT_LE_META = 0x3e };

// Prints no separator before or after, since callers place the opcode at different points of a
// line. For 0x0c03 it gives Reset, OGF 0x03 and OCF 0x003.
void print_hci_opcode(dissect_context *ctx, uint16_t opcode)
{
    PRINT("opcode %s (0x%04x), OGF %s (0x%02x), OCF 0x%03x", value_name(hci_command_names, "Unknown", opcode),
          opcode, value_name(hci_ogf_names, "Unknown", opcode >> 10u), opcode >> 10u, opcode & 0x3ffu);
}

void print_hci_status(dissect_context *ctx, unsigned status)
{
    PRINT("status %s (0x%02x)", value_name(hci_status_names, "Unknown", status), status);
}

// Tells the caller what is left to do: after event_cut the marker is already out and nothing more
// is printed, after event_decoded the cursor stands at any leftover bytes, and after
// event_not_decoded nothing was read or printed, so the ordinary dump applies.
enum event_outcome : uint8_t { event_cut, event_decoded, event_not_decoded };

// The parameters of the events decoded under -v.
event_outcome print_hci_event_parameters(dissect_context *ctx, unsigned code, cursor &c)
{
    // Each case reads a group of fields first, tests for truncation once, and only then prints the
    // group. That order keeps values from an overrun read out of the output.
    switch (code) {
    case EVENT_COMMAND_COMPLETE: {
        // Parameters 01 03 0c 00 decode as one command packet, opcode 0x0c03 (Reset) and status
        // 0x00 (Success).
        unsigned packets = c.u8();
        uint16_t opcode = c.le16();
        if (print_truncated(ctx, c, "bluetooth"))
            return event_cut;
        PRINT("\n\t  command packets %u, ", packets);
        print_hci_opcode(ctx, opcode);
        // Most return parameters start with the status; a no-op has none.
        if (opcode != 0 && c.declared_left() != 0) {
            // The status is read only when the event declares a further byte, so an event that
            // ends after its opcode is not reported as cut.
            unsigned status = c.u8();
            if (print_truncated(ctx, c, "bluetooth"))
                return event_cut;
            PRINT(", ");
            print_hci_status(ctx, status);
        }
        return event_decoded;
    }
    case EVENT_COMMAND_STATUS: {
        // The status comes first here, whereas Command Complete puts it after the opcode.
        // Parameters 00 01 05 04 mean Success, one command packet and opcode 0x0405 (Create
        // Connection).
        unsigned status = c.u8();
        unsigned packets = c.u8();
        uint16_t opcode = c.le16();
        if (print_truncated(ctx, c, "bluetooth"))
            return event_cut;
        PRINT("\n\t  ");
        print_hci_status(ctx, status);
        PRINT(", command packets %u, ", packets);
        print_hci_opcode(ctx, opcode);
        return event_decoded;
    }
    case EVENT_DISCONNECTION_COMPLETE: {
        unsigned status = c.u8();
        // Only the low 12 bits are the connection handle. The mask is applied when printing, so
        // 0x2040 would show as handle 64.
        unsigned handle = c.le16();
        unsigned reason = c.u8();
        if (print_truncated(ctx, c, "bluetooth"))
            return event_cut;
        PRINT("\n\t  ");
        print_hci_status(ctx, status);
        PRINT(", handle %u, reason %s (0x%02x)", handle & 0xfffu, value_name(hci_status_names, "Unknown", reason),
              reason);
        return event_decoded;
    }
    case EVENT_LE_META: {
        unsigned subevent = c.u8();
        if (print_truncated(ctx, c, "bluetooth"))
            return event_cut;
        // The name is printed before the longer body is read, so a capture cut inside the body
        // still shows which subevent it was.
        PRINT("\n\t  subevent %s (0x%02x)", value_name(hci_le_subevent_names, "Unknown", subevent), subevent);
        // Both connection subevents share one layout, except that 0x0a carries 12 more bytes after
        // the peer address. Past the subevent code the first needs 18 bytes and the second 30.
        if (subevent == 0x01 || subevent == 0x0a) {
            unsigned status = c.u8();
            unsigned handle = c.le16();
            unsigned role = c.u8();
            unsigned address_type = c.u8();
            // This points into the packet itself and must not be read before the truncation test
            // below has passed.
            const uint8_t *address = c.span(6);
            if (subevent == 0x0a)
                c.skip(12); // local and peer resolvable private addresses
            // Units: interval 1.25 ms, supervision timeout 10 ms.
            unsigned interval = c.le16();
            unsigned latency = c.le16();
            unsigned timeout = c.le16();
            unsigned accuracy = c.u8();
            if (print_truncated(ctx, c, "bluetooth"))
                return event_cut;
            PRINT(", ");
            print_hci_status(ctx, status);
            // BD_ADDR goes least significant byte first.
            PRINT(", handle %u, role %s, peer %s %02x:%02x:%02x:%02x:%02x:%02x", handle & 0xfffu,
                  role == 0 ? "central" : role == 1 ? "peripheral" : "Unknown",
                  address_type == 0 ? "public" : address_type == 1 ? "random" : "other", get_u8(address + 5),
                  get_u8(address + 4), get_u8(address + 3), get_u8(address + 2), get_u8(address + 1),
                  get_u8(address));
            // Interval and timeout are printed as raw counts, not as times: an interval of 24
            // stands for 30 ms and a timeout of 72 for 720 ms.
            PRINT(", interval %u, latency %u, supervision timeout %u, clock accuracy %u", interval, latency, timeout,
                  accuracy);
        }
        // Other subevents get only their name here; their remaining bytes stay in the cursor,
        // where the caller dumps them under -vv.
        return event_decoded;
    }
    default:
        return event_not_decoded;
    }
}

// Bytes of each packet type's own header after the H4 type byte.
unsigned h4_header_length(uint8_t type)
{
    // These sizes must cover what print_h4_header reads for the same type, because the caller
    // checks the capture against them. Zero means a type with no known header.
    switch (type) {
    case H4_COMMAND: return 3;
    case H4_ACL: return 4;
    case H4_SCO: return 3;
    case H4_EVENT: return 2;
    case H4_ISO: return 4;
    default: return 0;
    }
}

// Here q points just past the H4 type byte. Nothing is checked in this function, so the caller
// must already have found h4_header_length(type) bytes there.
void print_h4_header(dissect_context *ctx, uint8_t type, const uint8_t *q)
{
    switch (type) {
    case H4_COMMAND: {
        PRINT(", ");
        print_hci_opcode(ctx, get_le16(q));
        PRINT(", parameter length %u", unsigned(get_u8(q + 2)));
        break;
    }
    case H4_ACL: {
        // One 16-bit word holds three fields: 0x2040 splits into handle 64, pb 2 and bc 0.
        uint16_t handle = get_le16(q);
        PRINT(", handle %u, pb %u, bc %u, data length %u", handle & 0xfffu, (handle >> 12) & 3u, handle >> 14u,
              unsigned(get_le16(q + 2)));
        break;
    }
    case H4_SCO:
        // The four bits above the handle are masked off and not shown.
        PRINT(", handle %u, data length %u", get_le16(q) & 0xfffu, unsigned(get_u8(q + 2)));
        break;
    case H4_EVENT:
        PRINT(", event %s (0x%02x), parameter length %u", value_name(hci_event_names, "Unknown", get_u8(q)),
              unsigned(get_u8(q)), unsigned(get_u8(q + 1)));
        break;
    case H4_ISO:
        // The length has only 14 bits, so the top two must be masked off or they would inflate it.
        PRINT(", handle %u, data length %u", get_le16(q) & 0xfffu, get_le16(q + 2) & 0x3fffu);
        break;
    default:
        break;
    }
}

} // namespace

// Prints one packet in stages: direction and type, then the type's own header, then either decoded
// event parameters or a dump. The result is the pseudo-header length, smaller only when the
// capture ends inside the pseudo-header.
unsigned print_bluetooth_hci_h4_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    unsigned caplen = h->caplen;
    // Limiting caplen to what the buffer still holds lets every later size test, and the final
    // dump, depend on this one number.
    if (caplen > bytes_left(ctx, p))
        caplen = unsigned(bytes_left(ctx, p));
    if (caplen < pseudo_header_length + 1) {
        PRINT("[|bluetooth]");
        // A capture of 2 bytes returns 2, so the result never exceeds what was captured; one of
        // exactly 4 bytes returns 4 but still lacks the type byte.
        return caplen < pseudo_header_length ? caplen : pseudo_header_length;
    }
    // The word is big-endian, so the direction bit sits in its last byte, at p + 3.
    const bool received = (get_be32(p) & 1) != 0;
    const uint8_t type = get_u8(p + pseudo_header_length);
    // The length shown is that of the whole packet as recorded by libpcap, which can be larger
    // than the captured part used for the checks.
    PRINT("Bluetooth HCI %s %s, length %u", received ? "received" : "sent",
          value_name(h4_type_names, "packet type %u", type), h->len);
    unsigned offset = pseudo_header_length + 1;
    const unsigned own = h4_header_length(type);
    // An unknown type has no header to print, so offset stays just past the type byte and
    // everything from there is dumped.
    if (own != 0) {
        if (caplen < offset + own) {
            PRINT(" [|bluetooth]");
            return pseudo_header_length;
        }
        print_h4_header(ctx, type, p + offset);
        // From here offset marks the first parameter or data byte. For an event the code is then
        // at offset - 2 and the parameter length at offset - 1, and the block below relies on both
        // positions.
        offset += own;
    }
    if (type == H4_EVENT && ctx->verbose > 0) {
        // The parameters as the event's own length gives them.
        cursor c = make_cursor(ctx, p + offset, get_u8(p + offset - 1));
        switch (print_hci_event_parameters(ctx, get_u8(p + offset - 2), c)) {
        // The truncation marker has already been printed, so a dump is left out.
        case event_cut:
            return pseudo_header_length;
        case event_decoded:
            // Return parameters past those decoded, under -vv.
            if (ctx->verbose > 1 && c.remaining() != 0)
                print_unknown_data(ctx, c.pos(), "\n\t  ", int(c.remaining()));
            return pseudo_header_length;
        // Leaves the switch, not the function, so events without a decoder share the dump below
        // with the other packet types.
        case event_not_decoded:
            break;
        }
    }
    // The dump is bounded by the capture and not by the length in the packet's header, so bytes
    // beyond the declared data appear too. With nothing after the header it is left out.
    if (caplen > offset)
        print_default_dump(ctx, p + offset, caplen - offset);
    return pseudo_header_length;
}
