// ATM: RFC 1483 (RFC 2684) LLC-encapsulated frames, Sun raw ATM captures,
// the reserved channels of VPI 0 (meta-signalling, broadcast signalling,
// OAM F4 cells, Q.2931 signalling, ILMI) and ITU-T I.610 OAM cells.
//
// Sun ATM pseudo-header (4 bytes): flags (bit 7: 1 transmitted, 0
// received; low 4 bits: traffic type, 1 LANE, 2 LLC, others raw), VPI (1),
// VCI (2, big-endian).
//
// Cell header without HEC (32 bits, big-endian): VPI (bits 27-20), VCI
// (bits 19-4), payload type (bits 3-1), cell loss priority (bit 0).  An
// OAM cell payload (48 bytes): cell type (high nibble of byte 0), function
// type (low nibble), function-specific fields, CRC-10 in the low 10 bits
// of bytes 46-47.
//
// Q.2931 message: protocol discriminator (1, 0x09), call reference length
// (1), call reference (3), message type (1).
#include "printers/link/atm.h"

#include "checksum/checksum.h"
#include "dissect/cursor.h"
#include "printers/application/snmp.h"
#include "printers/other/lane.h"
#include "printers/other/osi.h"
#include "printers/printers.h"

namespace {

// Keyed by the VCI from the cell header. A VCI that is not listed gets the fallback text "OAM F5"
// in print_oam_cell. Several tables below hold a real entry for value 0, so a null name, not the
// value 0, marks the end.
constexpr value_name_table oam_flow_names[] = {
    {3, "OAM F4 (segment)"},
    {4, "OAM F4 (end)"},
    {0, nullptr},
};

// Indexed by the three-bit payload type; 7 has no entry and prints as "Unknown".
constexpr value_name_table atm_payload_type_names[] = {
    {0, "user data, uncongested, SDU 0"},
    {1, "user data, uncongested, SDU 1"},
    {2, "user data, congested, SDU 0"},
    {3, "user data, congested, SDU 1"},
    {4, "VCC OAM F5 flow segment"},
    {5, "VCC OAM F5 flow end-to-end"},
    {6, "Traffic Control and resource Mgmt"},
    {0, nullptr},
};

// The cell types that have a function-type table of their own. System Management (15) has a name
// below but no such table, so its function type prints as unknown with the number.
enum : unsigned { oam_fault_management = 1, oam_performance_management = 2, oam_activate_deactivate = 8 };

constexpr value_name_table oam_cell_type_names[] = {
    {1, "Fault Management"},
    {2, "Performance Management"},
    {8, "activate/deactivate"},
    {15, "System Management"},
    {0, nullptr},
};

constexpr value_name_table oam_fm_function_type_names[] = {
    {0, "AIS"},
    {1, "RDI"},
    {4, "Continuity Check"},
    {8, "Loopback"},
    {0, nullptr},
};

constexpr value_name_table oam_pm_function_type_names[] = {
    {0, "Forward Monitoring"},
    {1, "Backward Reporting"},
    {2, "Monitoring and Reporting"},
    {0, nullptr},
};

constexpr value_name_table oam_ad_function_type_names[] = {
    {0, "Performance Monitoring"},
    {1, "Continuity Check"},
    {0, nullptr},
};

constexpr value_name_table oam_loopback_names[] = {
    {0, "Reply"},
    {1, "Request"},
    {0, nullptr},
};

// Keyed by the single message type byte at offset 5. Values without an entry print as "msgtype#"
// and the decimal number.
constexpr value_name_table q2931_message_names[] = {
    {2, "Call_proceeding"},
    {7, "Connect"},
    {15, "Connect_ack"},
    {5, "Setup"},
    {77, "Release"},
    {90, "Release_complete"},
    {70, "Restart"},
    {78, "Restart_ack"},
    {125, "Status"},
    {117, "Status_enquiry"},
    {128, "Add_party"},
    {129, "Add_party_ack"},
    {130, "Add_party_reject"},
    {131, "Drop_party"},
    {132, "Drop_party_ack"},
    {0, nullptr},
};

// Reserved VCIs of VPI 0.
enum : unsigned {
    vci_meta_signalling = 1,
    vci_broadcast_signalling = 2,
    vci_oam_f4_segment = 3,
    vci_oam_f4_end = 4,
    vci_signalling = 5,
    vci_ilmi = 16,
};

constexpr unsigned sunatm_header_length = 4;
constexpr unsigned ieee802_6_header_length = 20;
constexpr unsigned oam_cell_header_length = 4;
constexpr unsigned oam_payload_length = 48;
// Discriminator (1) + call reference length (1) + call reference (3) + message type (1) = 6 bytes.
constexpr unsigned q2931_header_length = 6;
constexpr uint8_t q2931_discriminator = 0x09;

// A null result means the cell type has no function names; the caller must test for it before any
// lookup.
const value_name_table *oam_function_type_table(unsigned cell_type)
{
    switch (cell_type) {
    case oam_fault_management:
        return oam_fm_function_type_names;
    case oam_performance_management:
        return oam_pm_function_type_names;
    case oam_activate_deactivate:
        return oam_ad_function_type_names;
    default:
        return nullptr;
    }
}

// Q.2931 signalling: only the message type and call reference are shown.
void print_q2931_summary(dissect_context *ctx, const uint8_t *p)
{
    // One byte is enough to tell Q.2931 from SSCOP, so the full header is only required once the
    // discriminator has matched.
    if (mark_truncated(ctx, p, 1, "atm", marker_tight))
        return;
    const uint8_t discriminator = get_u8(p);
    if (discriminator != q2931_discriminator) {
        PRINT("SSCOP, proto %d ", discriminator);
        return;
    }
    PRINT("Q.2931");
    // Checked after the protocol name is printed, so a header cut short still shows "Q.2931" ahead
    // of the truncation mark.
    if (!bytes_available(ctx, p, q2931_header_length)) {
        PRINT(" %s", "[|atm]");
        return;
    }
    PRINT(":%s ", value_name(q2931_message_names, "msgtype#%d", get_u8(p + 5)));
    PRINT("CALL_REF:0x%06x", get_be24(p + 2));
}

// An id field as "%04x " per pair of its bytes, from the first byte.
void print_oam_id_field(dissect_context *ctx, const uint8_t *field, unsigned field_length)
{
    // Testing i + 1 keeps each two-byte read inside the field: 16 bytes give eight groups, 12 give
    // six, and an odd last byte would be left out. The bytes are not checked here, so the caller
    // must have done that.
    for (unsigned i = 0; i + 1 < field_length; i += 2)
        PRINT("%04x ", get_be16(field + i));
}

} // namespace

int print_atm_llc(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen)
{
    print_llc(ctx, p, length, caplen, nullptr, nullptr);
    return 1;
}

// `hec` is the number of bytes to skip before the four-byte cell header; the payload follows that
// header. With 1, as print_atm passes, the header is bytes 1-4 and the payload bytes 5-52.
// `length` is only printed; bounds come from the capture checks. The result is 1 on every path,
// truncated or not.
int print_oam_cell(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned hec)
{
    const uint8_t *header = p + hec;
    const uint8_t *payload = header + oam_cell_header_length;
    if (mark_truncated(ctx, header, oam_cell_header_length, "oam", marker_tight))
        return 1;
    // Worked example: 0x0120005a gives vpi 18, vci 5, payload type 5 and clp 0, which prints as
    // "OAM F5" with "VCC OAM F5 flow end-to-end". The top four bits are dropped by the vpi mask.
    const uint32_t cell_header = get_be32(header);
    const unsigned vpi = (cell_header >> 20) & 0xff;
    const unsigned vci = (cell_header >> 4) & 0xffff;
    const unsigned payload_type = (cell_header >> 1) & 0x7;
    const unsigned clp = cell_header & 0x1;
    PRINT("%s, vpi %u, vci %u, payload [ %s ], clp %u, length %u", value_name(oam_flow_names, "OAM F5", vci), vpi,
          vci, value_name(atm_payload_type_names, "Unknown", payload_type), clp, length);
    if (!ctx->verbose)
        return 1;

    // The CRC covers the whole payload, so nothing more is printed unless
    // all of it was captured.
    if (mark_truncated(ctx, payload, oam_payload_length, "oam"))
        return 1;
    const unsigned cell_type = get_u8(payload) >> 4;
    const unsigned function_type = get_u8(payload) & 0xf;
    PRINT("\n\tcell-type %s (%u)", value_name(oam_cell_type_names, "unknown", cell_type), cell_type);
    if (const value_name_table *functions = oam_function_type_table(cell_type))
        PRINT(", func-type %s (%u)", value_name(functions, "none", function_type), function_type);
    else
        PRINT(", func-type unknown (%u)", function_type);

    // Both nibbles are joined again into the value of payload byte 0, so 0x18 is Fault Management
    // (1) with Loopback (8). Other combinations print no specific fields and go straight on to the
    // checksum.
    switch (cell_type << 4 | function_type) {
    case 0x10: // AIS
    case 0x11: // RDI
        PRINT("\n\tFailure-type 0x%02x", get_u8(payload + 1));
        PRINT("\n\tLocation-ID ");
        // Payload bytes 2-17, right after the failure type.
        print_oam_id_field(ctx, payload + 2, 16);
        break;
    case 0x18: // loopback
        // Only the low bit of byte 1 selects Reply or Request. The tag is bytes 2-5, the location
        // bytes 6-17 and the source bytes 18-29.
        PRINT("\n\tLoopback-Indicator %s, Correlation-Tag 0x%08x",
              value_name(oam_loopback_names, "Unknown", get_u8(payload + 1) & 0x1), get_be32(payload + 2));
        PRINT("\n\tLocation-ID ");
        print_oam_id_field(ctx, payload + 6, 12);
        PRINT("\n\tSource-ID   ");
        print_oam_id_field(ctx, payload + 18, 12);
        break;
    default:
        break;
    }

    // The mask removes the upper six bits of bytes 46-47, which are not part of the CRC.
    const unsigned cksum = get_be16(payload + 46) & 0x3ff;
    // The CRC runs over all 48 bytes including the stored CRC itself, so an intact cell leaves a
    // residue of zero and no separate comparison is needed.
    const uint16_t residue = crc10_check(0, get_span(payload, oam_payload_length), oam_payload_length);
    PRINT("\n\tcksum 0x%03x (%scorrect)", cksum, residue != 0 ? "in" : "");
    return 1;
}

// The reserved channels of VPI 0 are decided by VCI alone and return before `traffic_type` is
// looked at. Other VCIs of VPI 0, such as 6, fall through and are treated like ordinary traffic.
void print_atm(dissect_context *ctx, unsigned vpi, unsigned vci, unsigned traffic_type, const uint8_t *p,
               unsigned length, unsigned caplen)
{
    if (ctx->link_header)
        PRINT("VPI:%u VCI:%u ", vpi, vci);

    if (vpi == 0) {
        switch (vci) {
        case vci_meta_signalling:
            PRINT("meta: ");
            return;
        case vci_broadcast_signalling:
            PRINT("broadcast sig: ");
            return;
        case vci_oam_f4_segment:
        case vci_oam_f4_end:
            print_oam_cell(ctx, p, length, 1);
            return;
        case vci_signalling:
            print_q2931_summary(ctx, p);
            return;
        case vci_ilmi:
            PRINT("ilmi: ");
            print_snmp(ctx, p, length);
            return;
        default:
            break;
        }
    }

    // Raw traffic has no branch of its own: whatever is not LANE is printed as LLC.
    if (traffic_type == atm_traffic_lane)
        print_lane(ctx, p, length, caplen);
    else
        print_atm_llc(ctx, p, length, caplen);
}

// Returns the length of the header ahead of the LLC data: 20 with an IEEE 802.6 header, otherwise
// 0. When the data is too short it returns the whole captured length.
unsigned print_atm_rfc1483_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    unsigned caplen = h->caplen;
    unsigned length = h->len;
    // Both lengths must be nonzero because the NLPID branch subtracts 1 from each, and an unsigned
    // zero would wrap.
    if (caplen == 0 || length == 0 || !bytes_available(ctx, p, 1)) {
        PRINT("%s", "[|atm]");
        return caplen;
    }
    if (get_u8(p) == 0x03) {
        // Cisco-style NLPID encapsulation.
        if (ctx->link_header)
            PRINT("CNLPID ");
        print_osi(ctx, p + 1, length - 1, caplen - 1);
        return 0;
    }
    if (caplen < 3 || length < 3 || !bytes_available(ctx, p, 3)) {
        PRINT("[|atm]");
        return caplen;
    }

    unsigned header_length = 0;
    const uint32_t llc = get_be24(p);
    // These are the DSAP, SSAP and control bytes read as one number: SNAP, OSI and IP, each with
    // control 0x03 (unnumbered information). Any other value is taken as the start of a MAC
    // header.
    if (llc != 0xaaaa03 && llc != 0xfefe03 && llc != 0x060603) {
        // An IEEE 802.6 MAC header precedes the LLC header.
        if (caplen < ieee802_6_header_length || length < ieee802_6_header_length ||
            !bytes_available(ctx, p, ieee802_6_header_length)) {
            PRINT("[|atm]");
            return caplen;
        }
        // Shows the first 16 of the 20 header bytes. It has to run before `p` is advanced.
        if (ctx->link_header)
            PRINT("%08x%08x %08x%08x ", get_be32(p), get_be32(p + 4), get_be32(p + 8), get_be32(p + 12));
        header_length = ieee802_6_header_length;
        p += header_length;
        length -= header_length;
        caplen -= header_length;
    }
    print_atm_llc(ctx, p, length, caplen);
    return header_length;
}

unsigned print_sunatm_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    const unsigned caplen = h->caplen;
    const unsigned length = h->len;
    // A wire length below the pseudo-header is as short as a captured one.
    if (caplen < sunatm_header_length || length < sunatm_header_length ||
        !bytes_available(ctx, p, sunatm_header_length)) {
        PRINT("[|atm]");
        return caplen;
    }
    const uint8_t flags = get_u8(p);
    if (ctx->link_header)
        PRINT("%s", (flags & 0x80) ? "Tx: " : "Rx: ");
    unsigned traffic_type;
    // Worked example: flags 0x82 print "Tx: " from bit 7 and select LLC from the low nibble. If
    // VPI 0 and VCI 5 follow, print_atm still takes the signalling path.
    switch (flags & 0x0f) {
    case 1:
        traffic_type = atm_traffic_lane;
        break;
    case 2:
        traffic_type = atm_traffic_llc;
        break;
    default:
        traffic_type = atm_traffic_raw;
        break;
    }
    print_atm(ctx, get_u8(p + 1), get_be16(p + 2), traffic_type, p + sunatm_header_length,
              length - sunatm_header_length, caplen - sunatm_header_length);
    return sunatm_header_length;
}
