// IEEE 802.2 logical link control and the SNAP header (RFC 1042, IEEE 802),
// with the bridged PDUs of RFC 2684 carried in SNAP.
//
// LLC header: DSAP (1: low bit individual/group), SSAP (1: low bit
// command/response), control: one byte for an unnumbered (U) frame, whose
// low two bits are 11; otherwise two bytes read little-endian, an
// information (I) frame when bit 0 is 0, a supervisory (S) frame when the
// low bits are 01.  Two-byte control: send sequence bits 1-7, receive
// sequence bits 9-15, poll/final 0x100, supervisory function bits 2-3.  U
// control: poll/final 0x10, command = control AND 0xef.
// SNAP header: OUI (3), protocol identifier (2).
#include "printers/printers.h"

#include "names/names.h"
#include "printers/application/netbios.h"
#include "printers/link/stp.h"
#include "printers/network/ipx.h"
#include "printers/other/cdp.h"
#include "printers/other/dtp.h"
#include "printers/other/fddi.h"
#include "printers/other/osi.h"
#include "printers/other/token_ring.h"
#include "printers/other/udld.h"
#include "printers/other/vtp.h"

namespace {

// Decodes an IEEE 802.2 header and, when both SAPs agree, hands the payload to a protocol printer
// found by table. print_llc reads the addresses and the control field, tries the row for the SAP,
// and otherwise describes the frame with print_llc_saps and print_llc_frame_type. The SNAP row
// leads to print_snap, which chooses the next printer by OUI and protocol identifier. A result of
// 0 from a printer means the payload was not printed; it travels back up to print_llc, which then
// adds the plain description.
constexpr uint8_t sap_global = 0xff;
// Compared with the whole control byte in print_llc, so a UI frame with the poll bit set (0x13)
// does not match and is printed as a plain LLC frame.
constexpr uint8_t llc_ui = 0x03;
// Compared after the poll/final bit is cleared, so a control byte of 0xbf counts as XID too.
constexpr uint8_t llc_xid = 0xaf;
constexpr uint8_t llc_xid_format = 0x81;

// ---------------------------------------------------------------------------
// Tables.

constexpr value_name_table llc_sap_names[] = {
    {0x00, "Null"},
    {0xff, "Global"},
    {0x02, "802.1B I"},
    {0x03, "802.1B G"},
    {0x06, "IP"},
    {0x04, "SNA"},
    {0x0e, "ProWay NM"},
    {0x42, "STP"},
    {0x4e, "RS511"},
    {0x7e, "ISO8208"},
    {0x8e, "ProWay"},
    {0xaa, "SNAP"},
    {0xe0, "IPX"},
    {0xf0, "NetBeui"},
    {0xfe, "OSI"},
    {0, nullptr},
};

constexpr value_name_table llc_group_names[] = {
    {0, "Individual"},
    {1, "Group"},
    {0, nullptr},
};

// Keys join the command/response bit of the SSAP (1) with the poll/final bit left where it sits:
// 0x10 in a one-byte control, 0x100 in a two-byte one. A U frame response with the bit set looks
// up 0x11 and reads Final.
constexpr value_name_table llc_flag_names[] = {
    {0, "Command"},
    {1, "Response"},
    {0x10, "Poll"},
    {0x11, "Final"},
    {0x100, "Poll"},
    {0x101, "Final"},
    {0, nullptr},
};

// Keyed by the control byte with poll/final cleared, so 0x6f and 0x7f both find sabme.
constexpr value_name_table llc_u_command_names[] = {
    {0x03, "ui"},
    {0xe3, "test"},
    {0xaf, "xid"},
    {0x63, "ua"},
    {0x43, "disc"},
    {0x0f, "dm"},
    {0x6f, "sabme"},
    {0x87, "frmr"},
    {0, nullptr},
};

// Keyed by the two function bits after they are shifted down; 3 has no row and is printed as a
// question mark.
constexpr value_name_table llc_supervisory_names[] = {
    {0, "Receiver Ready"},
    {1, "Receiver not Ready"},
    {2, "Reject"},
    {0, nullptr},
};

constexpr value_name_table cisco_pid_names[] = {
    {0x2000, "CDP"},
    {0x2003, "VTP"},
    {0x2004, "DTP"},
    {0x0111, "UDLD"},
    {0x010b, "PVST"},
    {0x010c, "VLAN Bridge"},
    {0, nullptr},
};

// The 802.4 and 802.6 identifiers have names here but no row in bridged_pid_printers, so
// print_snap returns 0 for them.
constexpr value_name_table bridged_pid_names[] = {
    {1, "Ethernet + FCS"},
    {7, "Ethernet w/o FCS"},
    {2, "802.4 + FCS"},
    {8, "802.4 w/o FCS"},
    {3, "Token Ring + FCS"},
    {9, "Token Ring w/o FCS"},
    {4, "FDDI + FCS"},
    {10, "FDDI w/o FCS"},
    {5, "802.6 + FCS"},
    {11, "802.6 w/o FCS"},
    {14, "BPDU"},
    {0, nullptr},
};

// Holds just the terminator, so a lookup for an unlisted OUI runs as usual and ends in the
// fallback text.
constexpr value_name_table no_pid_names[] = {
    {0, nullptr},
};

// Which table names a SNAP protocol identifier, by OUI; any other OUI uses
// no_pid_names.
struct snap_pid_table_row {
    // The three OUI bytes as one big-endian number, the form print_snap gets from get_be24.
    uint32_t oui;
    const value_name_table *names;
};

constexpr snap_pid_table_row snap_pid_tables[] = {
    {0x000000, ethertype_names},
    {0x0000f8, ethertype_names},
    {0x080007, ethertype_names},
    {0x00000c, cisco_pid_names},
    {0x0080c2, bridged_pid_names},
};

// ---------------------------------------------------------------------------
// LLC hand-offs by SAP.  A printer gets the frame at the DSAP with the
// header length and control already read and returns non-zero when it
// printed the frame; rows with a null printer are not decoded yet and the
// frame is printed as a plain LLC frame.

enum llc_frames : uint8_t { UI_ONLY, I_OR_UI };

using llc_sap_printer = int (*)(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen,
                                unsigned header, uint16_t control);

// print_llc stops at the first row whose SAP matches, so a second row for the same SAP would not
// be reached.
struct llc_sap_row {
    // Must have its low bit clear, because print_llc masks the address with 0xfe before comparing.
    uint8_t sap;
    // I_OR_UI also admits information frames, whose header is 4 bytes; a printer registered that
    // way must use its header argument instead of a fixed 3.
    llc_frames frames;
    llc_sap_printer printer;
};

void print_llc_truncated(dissect_context *ctx, const uint8_t *p, unsigned caplen)
{
    PRINT("[|llc]");
    ctx->default_print(ctx, p, caplen);
}

// The 3 bytes skipped are DSAP, SSAP and a one-byte control, which holds because the row is
// UI_ONLY. A frame that ends with the header gets the truncation marker.
int llc_ipv4(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen, unsigned, uint16_t)
{
    if (length > 3 && caplen > 3)
        print_ipv4(ctx, p + 3, length - 3);
    else
        print_llc_truncated(ctx, p, caplen);
    return 1;
}

// print_llc has already required 3 bytes, so length - 3 cannot wrap, though it can be 0.
int llc_stp(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned, unsigned, uint16_t)
{
    print_stp(ctx, p + 3, length - 3);
    return 1;
}

int llc_osi(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen, unsigned, uint16_t)
{
    print_osi(ctx, p + 3, length - 3, caplen - 3);
    return 1;
}

// Returns the result of print_snap unchanged, so a payload nobody printed makes print_llc add its
// plain description. The 2 is the padding expected before a bridged frame.
int llc_snap(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen, unsigned, uint16_t)
{
    return print_snap(ctx, p + 3, length - 3, caplen - 3, 2);
}

int llc_ipx(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned, unsigned, uint16_t)
{
    if (ctx->link_header)
        PRINT("IPX 802.2: ");
    print_ipx(ctx, p + 3, length - 3);
    return 1;
}

// Novell "raw" 802.3 (DSAP and SSAP both 0xff, really the IPX checksum).
int llc_raw_ipx(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned, unsigned, uint16_t)
{
    if (ctx->link_header)
        PRINT("IPX 802.3: ");
    // Starts at p and not at p + 3, since the bytes read as DSAP, SSAP and control belong to the
    // IPX header itself.
    print_ipx(ctx, p, length);
    return 1;
}

// NetBIOS Frames: the payload after the 3- or 4-byte LLC header.
int llc_netbeui(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned, unsigned header,
                uint16_t control)
{
    print_netbeui(ctx, control, p + header, length - header);
    return 1;
}

// Raw IPX has no row, because print_llc recognises it before the SAPs are masked.
constexpr llc_sap_row llc_sap_printers[] = {
    {0x42, UI_ONLY, llc_stp},
    {0x06, UI_ONLY, llc_ipv4},
    {0xe0, UI_ONLY, llc_ipx},
    {0xf0, I_OR_UI, llc_netbeui},
    {0xfe, UI_ONLY, llc_osi},
    {0xaa, UI_ONLY, llc_snap},
};

// ---------------------------------------------------------------------------
// SNAP hand-offs by protocol identifier for the OUIs with a printer table.
// A printer gets the payload after the SNAP header; null rows are not
// decoded yet and make print_snap return 0.

using snap_printer = int (*)(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen,
                             unsigned bridge_pad);

struct snap_pid_row {
    uint16_t pid;
    snap_printer printer;
};

int snap_cdp(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen, unsigned)
{
    print_cdp(ctx, p, length, caplen);
    return 1;
}

// Serves the Cisco identifiers 0x010b and 0x010c and the bridged identifier 14. bridge_pad is
// ignored: the bytes right after the SNAP header go to print_stp.
int snap_stp(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned, unsigned)
{
    print_stp(ctx, p, length);
    return 1;
}

int snap_vtp(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned, unsigned)
{
    print_vtp(ctx, p, length);
    return 1;
}

int snap_dtp(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned, unsigned)
{
    print_dtp(ctx, p, length);
    return 1;
}

int snap_udld(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned, unsigned)
{
    print_udld(ctx, p, length);
    return 1;
}

// A bridged Ethernet frame behind bridge_pad bytes of padding.
int snap_bridged_ethernet(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen,
                          unsigned bridge_pad)
{
    // Both lengths are tested before the unsigned subtractions below, which would otherwise wrap.
    // Returning 1 after the marker keeps print_llc from describing the frame as well.
    if (length < bridge_pad || caplen < bridge_pad || !bytes_available(ctx, p, bridge_pad)) {
        PRINT("[|snap]");
        return 1;
    }
    print_ethernet(ctx, p + bridge_pad, length - bridge_pad, caplen - bridge_pad, nullptr, nullptr);
    return 1;
}

// A bridged token-ring frame behind bridge_pad bytes of padding.
int snap_bridged_token_ring(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen,
                            unsigned bridge_pad)
{
    // A payload of exactly bridge_pad bytes passes and leaves a zero-length frame for
    // print_token_ring.
    if (length < bridge_pad || caplen < bridge_pad || !bytes_available(ctx, p, bridge_pad)) {
        PRINT("[|snap]");
        return 1;
    }
    print_token_ring(ctx, p + bridge_pad, length - bridge_pad, caplen - bridge_pad);
    return 1;
}

// A bridged FDDI frame behind the padding and one more byte.
int snap_bridged_fddi(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen,
                      unsigned bridge_pad)
{
    // With the 2 passed by llc_snap this skips 3 bytes, so the FDDI frame starts 8 bytes after the
    // beginning of the OUI.
    const unsigned pad = bridge_pad + 1;
    if (length < pad || caplen < pad || !bytes_available(ctx, p, pad)) {
        PRINT("[|snap]");
        return 1;
    }
    print_fddi(ctx, p + pad, length - pad, caplen - pad);
    return 1;
}

constexpr snap_pid_row cisco_pid_printers[] = {
    {0x2000, snap_cdp},
    {0x2003, snap_vtp},
    {0x2004, snap_dtp},
    {0x0111, snap_udld},
    {0x010b, snap_stp},
    {0x010c, snap_stp},
};

// The identifiers with and without FCS share a printer (1 and 7, 3 and 9, 4 and 10), and the
// printer is not told which of the two it got.
constexpr snap_pid_row bridged_pid_printers[] = {
    {1, snap_bridged_ethernet},
    {7, snap_bridged_ethernet},
    {3, snap_bridged_token_ring},
    {9, snap_bridged_token_ring},
    {4, snap_bridged_fddi},
    {10, snap_bridged_fddi},
    {14, snap_stp},
};

// Taking the array by reference lets N be deduced, so the tables need no end marker. A missing
// identifier and a null printer both give 0.
template <size_t N>
int dispatch_snap_pid(const snap_pid_row (&rows)[N], dissect_context *ctx, uint16_t pid, const uint8_t *p,
                      unsigned length, unsigned caplen, unsigned bridge_pad)
{
    for (const snap_pid_row &row : rows)
        if (row.pid == pid)
            return row.printer != nullptr ? row.printer(ctx, p, length, caplen, bridge_pad) : 0;
    return 0;
}

// Does not return null, so the result can go straight into name_or.
const value_name_table *snap_pid_names(uint32_t oui)
{
    for (const snap_pid_table_row &row : snap_pid_tables)
        if (row.oui == oui)
            return row.names;
    return no_pid_names;
}

// The fallback stands in for a null name because the result is printed with %s.
const char *name_or(const value_name_table *table, uint32_t value, const char *fallback)
{
    const char *name = value_name_or_null(table, value);
    return name != nullptr ? name : fallback;
}

// The SAP part of a frame printed without -e.
void print_llc_saps(dissect_context *ctx, uint8_t dsap, uint8_t ssap, const uint8_t *src_mac,
                    const uint8_t *dst_mac)
{
    // The addresses are used as a pair: if either is null, neither is printed.
    const bool macs = src_mac != nullptr && dst_mac != nullptr;
    const char *dsap_name = value_name(llc_sap_names, "Unknown DSAP 0x%02x", dsap);
    // Equal SAPs are named once, after both addresses; different ones each follow their own
    // address.
    if (dsap == ssap) {
        if (macs)
            PRINT("%s > %s %s ", mac48_to_name(ctx, get_span(src_mac, 6)),
                  mac48_to_name(ctx, get_span(dst_mac, 6)), dsap_name);
        else
            PRINT("%s ", dsap_name);
        return;
    }
    const char *ssap_name = value_name(llc_sap_names, "Unknown SSAP 0x%02x", ssap);
    if (macs)
        PRINT("%s %s > %s %s ", mac48_to_name(ctx, get_span(src_mac, 6)), ssap_name,
              mac48_to_name(ctx, get_span(dst_mac, 6)), dsap_name);
    else
        PRINT("%s > %s ", ssap_name, dsap_name);
}

// The frame type part: U, S or I frame.
void print_llc_frame_type(dissect_context *ctx, const uint8_t *p, unsigned length, uint16_t control,
                          bool unnumbered, uint8_t cr_bit)
{
    if (unnumbered) {
        // Clearing 0x10 finds the command with or without poll/final; the bit is then looked up
        // together with cr_bit. Control 0xbf in a command prints xid with the flag Poll.
        unsigned command = control & 0xef;
        PRINT("Unnumbered, %s, Flags [%s], length %u", value_name(llc_u_command_names, "%02x", command),
              value_name(llc_flag_names, "?", (control & 0x10) | cr_bit), length);
        // The IEEE 802.2 XID information field: format identifier 0x81,
        // then the LLC types and the receive window.
        if (command == llc_xid && length > 3 && bytes_available(ctx, p + 3, 1) &&
            get_u8(p + 3) == llc_xid_format) {
            // The outer test covers the format identifier at offset 3; the two bytes after it need
            // a length of 6 and a capture test of their own.
            if (length >= 6 && bytes_available(ctx, p + 4, 2))
                PRINT(": %02x %02x", get_u8(p + 4), get_u8(p + 5));
            else
                PRINT(" [|llc]");
        }
        return;
    }
    // control is the little-endian word from here on. Bytes 05 0f give 0x0f05: function 1
    // (Receiver not Ready), receive sequence 7, and 0x100 set, which reads Poll for a command.
    const char *flag = value_name(llc_flag_names, "?", (control & 0x100) | cr_bit);
    if (control & 1)
        PRINT("Supervisory, %s, rcv seq %u, Flags [%s], length %u",
              value_name(llc_supervisory_names, "?", (control >> 2) & 3), (control >> 9) & 0x7f, flag, length);
    else
        PRINT("Information, send seq %u, rcv seq %u, Flags [%s], length %u", (control >> 1) & 0x7f,
              (control >> 9) & 0x7f, flag, length);
}

} // namespace

// Returns non-zero on every path: 1 after a truncation marker or a plain description, otherwise
// the non-zero result of the SAP printer. Either address may be null.
int print_llc(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen, const uint8_t *src_mac,
              const uint8_t *dst_mac)
{
    // Cuts caplen to what the buffer still holds, so the comparisons below also cover the byte
    // reads that follow.
    if (caplen > bytes_left(ctx, p))
        caplen = unsigned(bytes_left(ctx, p));
    if (length < 3 || caplen < 3) {
        print_llc_truncated(ctx, p, caplen);
        return 1;
    }
    const uint8_t dsap_field = get_u8(p);
    const uint8_t ssap_field = get_u8(p + 1);
    uint16_t control = get_u8(p + 2);
    // Settles the header size from the first control byte, so the fourth byte of the frame is read
    // only after its own length check.
    const bool unnumbered = (control & 3) == 3;
    unsigned header = 3;
    if (!unnumbered) {
        if (length < 4 || caplen < 4) {
            print_llc_truncated(ctx, p, caplen);
            return 1;
        }
        control = get_le16(p + 2);
        header = 4;
    }

    // Must come before the masking: 0xff AND 0xfe is 0xfe, which would send raw IPX to the OSI row
    // or label it as LLC.
    if (dsap_field == sap_global && ssap_field == sap_global)
        return llc_raw_ipx(ctx, p, length, caplen, header, control);

    // Drops the group and response bits so the SAPs can be compared: a response with SSAP 0xf1
    // still equals DSAP 0xf0 and finds the NetBIOS row. The text takes the dropped bits from the
    // raw fields.
    const uint8_t dsap = dsap_field & 0xfe;
    const uint8_t ssap = ssap_field & 0xfe;
    if (ctx->link_header) {
        PRINT("LLC, dsap %s (0x%02x) %s, ssap %s (0x%02x) %s", name_or(llc_sap_names, dsap, "Unknown"), dsap,
              name_or(llc_group_names, dsap_field & 1, "Unknown"), name_or(llc_sap_names, ssap, "Unknown"), ssap,
              name_or(llc_flag_names, ssap_field & 1, "Unknown"));
        if (unnumbered)
            PRINT(", ctrl 0x%02x: ", control);
        else
            PRINT(", ctrl 0x%04x: ", control);
    }

    if (dsap == ssap) {
        const bool ui = unnumbered && control == llc_ui;
        const bool info = !unnumbered && (control & 1) == 0;
        for (const llc_sap_row &row : llc_sap_printers) {
            if (row.sap != dsap)
                continue;
            // A UI frame suits every row, an information frame needs I_OR_UI, and a supervisory
            // frame meets neither test, so it is described below even for a SAP with a printer.
            if (row.printer != nullptr && (ui || (row.frames == I_OR_UI && info))) {
                int done = row.printer(ctx, p, length, caplen, header, control);
                // On 0 the plain description follows whatever the printer has already put out,
                // such as the OUI text from print_snap.
                if (done != 0)
                    return done;
            }
            break;
        }
    }

    // With link_header set the SAPs were printed above, so naming them here would repeat them.
    if (!ctx->link_header)
        print_llc_saps(ctx, dsap, ssap, src_mac, dst_mac);
    print_llc_frame_type(ctx, p, length, control, unnumbered, ssap_field & 1);
    return 1;
}

// p points at the OUI. Returns 0 when no printer took the payload, which leaves the description to
// the caller, and 1 after a truncation marker. bridge_pad matters for bridged Ethernet, token ring
// and FDDI frames.
int print_snap(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen, unsigned bridge_pad)
{
    constexpr unsigned snap_header = 5;
    if (caplen > bytes_left(ctx, p))
        caplen = unsigned(bytes_left(ctx, p));
    if (length < snap_header || caplen < snap_header) {
        PRINT("[|snap]");
        return 1;
    }
    const uint32_t oui = get_be24(p);
    const uint16_t pid = get_be16(p + 3);
    if (ctx->link_header)
        PRINT("oui %s (0x%06x), %s %s (0x%04x): ", name_or(oui_names, oui, "Unknown"), oui,
              oui == 0 ? "ethertype" : "pid", name_or(snap_pid_names(oui), pid, "Unknown"), pid);
    // The pointer and both lengths move together, and the check above keeps the subtractions from
    // wrapping.
    p += snap_header;
    length -= snap_header;
    caplen -= snap_header;

    switch (oui) {
    case 0x000000:
    case 0x0000f8:
        return dispatch_ethertype(ctx, pid, p, length, caplen);
    case 0x080007:
        // One identifier under this OUI goes through the EtherType path; other values return 0
        // even when ethertype_names has a name for them.
        return pid == 0x809b ? dispatch_ethertype(ctx, pid, p, length, caplen) : 0;
    case 0x00000c:
        return dispatch_snap_pid(cisco_pid_printers, ctx, pid, p, length, caplen, bridge_pad);
    case 0x0080c2:
        return dispatch_snap_pid(bridged_pid_printers, ctx, pid, p, length, caplen, bridge_pad);
    default:
        return 0;
    }
}
