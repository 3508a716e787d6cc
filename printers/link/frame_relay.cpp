// Frame relay (ITU-T Q.922 addressing, RFC 2427 multiprotocol encapsulation,
// Cisco encapsulation), Q.933 signalling with the ANSI T1.617 Annex D and
// CCITT LMI elements, FRF.15 end-to-end fragmentation and FRF.16 multilink
// frame relay.
//
// Q.922 address (2, 3 or 4 bytes; bit 0 of each byte is EA, 1 on the last):
//   byte 0: DLCI high 6 bits (7-2), C/R (0x02), EA 0
//   byte 1: DLCI next 4 bits (7-4), FECN (0x08), BECN (0x04), DE (0x02), EA
//   byte 2: EA 0: 7 more DLCI bits (7-1), byte 3 is the last byte; the last
//           byte adds 6 DLCI bits (7-2) and the D/C indicator (0x02).
// Then either an ethertype (Cisco) or control 0x03, a pad 0x00 for 3-byte
// addresses, and an NLPID.
//
// Q.933: call reference (1), message type (1), [locking shift 0x95],
// elements: id (1), length (1), data.
//
// FRF.15/FRF.16 fragment header (2): Begin 0x80, End 0x40, Control 0x20,
// sequence bits 4-1 of byte 0 and byte 1; FRF.16 control messages add a
// message type and elements of type (1), length (1, counting these 2), data.
#include "printers/link/frame_relay.h"

#include "dissect/cursor.h"
#include "names/names.h"
#include "printers/link/ppp.h"
#include "printers/other/osi.h"
#include "printers/printers.h"

#include <cstdio>

namespace {

// Decodes frame relay from the Q.922 address up to the network protocol, along with its signalling
// and multilink framing. print_frame_relay parses the address, tries an ethertype in place of the
// control byte, and otherwise finds the NLPID and switches on it. Signalling goes to print_q933,
// which walks the elements and passes each to the printer of the selected codeset. print_mfr
// handles the multilink header and calls print_frame_relay for a fragment that begins a frame.
// Lengths are wire lengths, so captured bytes are checked separately before they are read.
constexpr value_name_table fr_header_flag_names[] = {
    {0x02000000, "C!"},
    {0x00020000, "DE"},
    {0x00040000, "BECN"},
    {0x00080000, "FECN"},
    {0x00000002, "sdlcore"},
    {0, nullptr},
};

// Key 0 is a real message type here as well as the key of the closing row, so it is the null name
// that marks the end.
constexpr value_name_table q933_message_names[] = {
    {0x00, "ESC to National"},
    {0x01, "Alert"},
    {0x02, "Call proceeding"},
    {0x07, "Connect"},
    {0x0f, "Connect ACK"},
    {0x03, "Progress"},
    {0x05, "Setup"},
    {0x45, "Disconnect"},
    {0x4d, "Release"},
    {0x5a, "Release Complete"},
    {0x46, "Restart"},
    {0x4e, "Restart ACK"},
    {0x7d, "Status Reply"},
    {0x75, "Status Enquiry"},
    {0, nullptr},
};

// Both LMI dialects share one table because their identifiers do not collide. Link Verify has two
// ANSI identifiers, and print_lmi_ie treats them alike.
constexpr value_name_table lmi_ie_names[] = {
    {0x01, "ANSI Report Type"},
    {0x19, "ANSI Link Verify"},
    {0x03, "ANSI Link Verify"},
    {0x07, "ANSI PVC Status"},
    {0x51, "CCITT Report Type"},
    {0x53, "CCITT Link Verify"},
    {0x57, "CCITT PVC Status"},
    {0, nullptr},
};

constexpr value_name_table lmi_report_type_names[] = {
    {0, "Full Status"},
    {1, "Link verify"},
    {2, "Async PVC Status"},
    {0, nullptr},
};

constexpr value_name_table fr_fragment_flag_names[] = {
    {0x80, "Begin"},
    {0x40, "End"},
    {0x20, "Control"},
    {0, nullptr},
};

constexpr value_name_table mfr_message_names[] = {
    {1, "Add Link"},
    {2, "Add Link ACK"},
    {3, "Add Link Reject"},
    {4, "Hello"},
    {5, "Hello ACK"},
    {6, "Remove Link"},
    {7, "Remove Link ACK"},
    {0, nullptr},
};

constexpr value_name_table mfr_ie_names[] = {
    {1, "Bundle ID"},
    {2, "Link ID"},
    {3, "Magic Number"},
    {5, "Timestamp"},
    {6, "Vendor Extension"},
    {7, "Cause"},
    {0, nullptr},
};

// Element names and printer of a Q.933 codeset.
struct q933_codeset {
    const value_name_table *names;
    // Takes a pointer to the identifier byte, not to the data. A zero result makes print_q933 dump
    // the element in verbose mode.
    int (*printer)(dissect_context *ctx, const uint8_t *element);
};

// Indexed by the low four bits of the third message byte, so sixteen entries cover every index.
// ANSI messages use entry 5 (0x95); a CCITT message that starts with element 0x51 selects entry 1.
// A null printer makes print_q933 treat the element as not decoded.
constexpr q933_codeset q933_codesets[16] = {
    {nullptr, nullptr},
    {lmi_ie_names, print_lmi_ie},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {lmi_ie_names, print_lmi_ie},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
};

constexpr uint8_t q922_ea = 0x01;
constexpr uint8_t fr_ui = 0x03;
constexpr uint8_t q933_ansi_shift = 0x95;

enum : uint8_t {
    nlpid_q933 = 0x08,
    nlpid_snap = 0x80,
    nlpid_clnp = 0x81,
    nlpid_esis = 0x82,
    nlpid_isis = 0x83,
    nlpid_ipv6 = 0x8e,
    nlpid_frf15 = 0xb1,
    nlpid_ipv4 = 0xcc,
    nlpid_ppp = 0xcf,
};

enum : uint8_t { mfr_begin = 0x80, mfr_end = 0x40, mfr_control = 0x20 };
// Lists the element types that print_mfr_elements decodes. Others, such as Cause, are shown by
// name and dumped.
enum : uint8_t {
    mfr_ie_bundle_id = 1,
    mfr_ie_link_id = 2,
    mfr_ie_magic = 3,
    mfr_ie_timestamp = 5,
};
// Upper limit on the characters printed from an ID; a zero byte ends the text sooner.
constexpr unsigned mfr_max_id_text = 50;

// The FRF.15 end-to-end fragmentation header after NLPID 0xb1.
void print_frf15(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (length < 2 || !bytes_available(ctx, p, 2)) {
        PRINT("[|fr]");
        return;
    }
    const uint8_t b0 = get_u8(p);
    // Bits 4-1 of the first byte become sequence bits 11-8. Bytes 0xc6 0x21 give 0x06 << 7 =
    // 0x300, then 0x321, with flags Begin and End and the low bit clear for End-to-End.
    const unsigned seq = unsigned(b0 & 0x1e) << 7 | get_u8(p + 1);
    PRINT("FRF.15, seq 0x%03x, Flags [%s],%s Fragmentation, length %u", seq,
          flag_names(fr_fragment_flag_names, "none", b0 & 0xe0), (b0 & 0x01) ? "Interface" : "End-to-End",
          length);
}

// The elements of an FRF.16 control message, from the byte after the
// message type; returns what print_mfr returns.
unsigned print_mfr_elements(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    const uint8_t *q = p + 3;
    // The count is signed because an element may claim more than remains: left then turns negative
    // and the loop ends, where an unsigned value would wrap and carry on.
    int left = int(length) - 3;
    while (left > 2) {
        if (mark_truncated(ctx, q, 2, "mfr", marker_tight))
            return length;
        const uint8_t type = get_u8(q);
        const uint8_t ie_length = get_u8(q + 1);
        PRINT("\n\tIE %s (%u), length %u: ", value_name(mfr_ie_names, "Unknown", type), type, ie_length);
        // The length counts its own two header bytes, so a value below 3 means there is no data.
        // Stopping here also prevents a zero length from repeating the same element forever.
        if (type == 0 || ie_length < 3)
            return 3;
        // This covers the whole element, so the reads of its data below need no checks of their
        // own.
        if (mark_truncated(ctx, q, ie_length, "mfr", marker_tight))
            return length;
        const uint8_t *data = q + 2;
        const unsigned d = ie_length - 2u;
        bool decoded = true;
        if (type == mfr_ie_bundle_id || type == mfr_ie_link_id) {
            // An ID may be padded with zeros. An element of length 6 holding "ABC" and a zero has
            // d = 4 and prints three characters.
            for (unsigned i = 0; i < d && i < mfr_max_id_text; ++i) {
                const uint8_t c = get_u8(data + i);
                if (c == 0)
                    break;
                print_escaped_char(ctx, c);
            }
        } else if (type == mfr_ie_magic && d >= 4) {
            PRINT("0x%08x", get_be32(data));
        } else if (type == mfr_ie_timestamp && d == 8) {
            uint32_t words[2];
            get_bytes(words, data, sizeof words);
            pcap_pkthdr h{};
            h.ts.tv_sec = time_t(words[0]);
            h.ts.tv_usec = suseconds_t(words[1]);
            print_timestamp_value(ctx, &h);
        } else {
            decoded = false;
            print_unknown_data(ctx, data, "\n\t  ", int(d));
        }
        // Undecoded elements have already been dumped, so this dump adds the raw bytes of decoded
        // ones without showing anything twice.
        if (decoded && ctx->verbose > 1)
            print_unknown_data(ctx, data, "\n\t  ", int(d));
        q += ie_length;
        left -= ie_length;
    }
    return 3;
}

} // namespace

// Returns 1 for a complete address, 0 for one whose EA bits break the format, and -1 when the wire
// length or the capture ends too early. The three outputs are written only when the result is 1,
// so callers must test it before using them.
int parse_q922_address(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned *dlci,
                       unsigned *address_length, uint32_t *flags)
{
    if (length < 1 || !bytes_available(ctx, p, 1))
        return -1;
    const uint8_t b0 = get_u8(p);
    // EA marks the last byte, and an address has at least two, so a set bit in the first byte is
    // invalid.
    if ((b0 & q922_ea) != 0)
        return 0;
    if (length < 2 || !bytes_available(ctx, p + 1, 1))
        return -1;
    const uint8_t b1 = get_u8(p + 1);
    // Six high bits and four low bits form a 10-bit DLCI. Bytes 0x18 0x41 give 0x60 | 0x04 = 100,
    // and the set EA bit of 0x41 ends the address.
    unsigned value = unsigned(b0 & 0xfc) << 2 | b1 >> 4;
    // Each address byte's flag bits get their own place in the word: C/R lands at 0x02000000,
    // while FECN, BECN and DE land at 0x00080000 to 0x00020000. fr_header_flag_names relies on
    // this layout.
    uint32_t f = uint32_t(b0 & 0x02) << 24 | uint32_t(b1 & 0x0e) << 16;
    if ((b1 & q922_ea) != 0) {
        *dlci = value;
        *address_length = 2;
        *flags = f;
        return 1;
    }
    if (length < 3 || !bytes_available(ctx, p + 2, 1))
        return -1;
    unsigned n = 3;
    uint8_t last = get_u8(p + 2);
    // A clear EA bit means a fourth byte follows, and this one adds seven DLCI bits. Bytes 0x18
    // 0x40 0x02 0x05 give 100, then 100 << 7 | 1 = 12801, then 12801 << 6 | 1 = 819265. With three
    // bytes the seven-bit step is skipped and the DLCI has 16 bits.
    if ((last & q922_ea) == 0) {
        value = value << 7 | last >> 1;
        if (length < 4 || !bytes_available(ctx, p + 3, 1))
            return -1;
        last = get_u8(p + 3);
        n = 4;
        // Four bytes is the longest form, so the fourth must carry EA.
        if ((last & q922_ea) == 0)
            return 0;
    }
    *dlci = value << 6 | last >> 2;
    *address_length = n;
    *flags = f | (last & 0x02);
    return 1;
}

// The result lives in a static buffer that the next call overwrites, so it has to be used or
// copied before then. An address that is truncated or invalid gives an empty string.
const char *q922_string(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    // A DLCI has at most 23 bits, so the longest text is "DLCI 8388607", 12 characters and the
    // terminator.
    static char buf[16];
    unsigned dlci, address_length;
    uint32_t flags;
    buf[0] = '\0';
    if (parse_q922_address(ctx, p, length, &dlci, &address_length, &flags) == 1)
        snprintf(buf, sizeof buf, "DLCI %u", dlci);
    return buf;
}

// The size of protocol selects the wording: an NLPID fits in one byte, so a value above 0xff is
// shown as a Cisco ethertype.
void print_fr_header(dissect_context *ctx, unsigned length, unsigned address_length, unsigned dlci,
                     uint32_t flags, uint16_t protocol)
{
    if (ctx->quiet) {
        PRINT("Q.922, DLCI %u, length %u: ", dlci, length);
        return;
    }
    const char *flag_text = flag_names(fr_header_flag_names, "none", flags);
    if (protocol > 0xff)
        PRINT("Q.922, hdr-len %u, DLCI %u, Flags [%s], cisco-ethertype %s (0x%04x), length %u: ",
              address_length, dlci, flag_text, value_name(ethertype_names, "unknown", protocol), protocol,
              length);
    else
        PRINT("Q.922, hdr-len %u, DLCI %u, Flags [%s], NLPID %s (0x%02x), length %u: ", address_length, dlci,
              flag_text, value_name(nlpid_names, "unknown", protocol), protocol, length);
}

// Returns the header length up to and including the NLPID or ethertype, or 0 when the header is
// truncated or its address invalid.
unsigned print_frame_relay(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    unsigned dlci, a;
    uint32_t flags;
    const int parsed = parse_q922_address(ctx, p, length, &dlci, &a, &flags);
    if (parsed < 0) {
        PRINT("[|fr]");
        return 0;
    }
    if (parsed == 0) {
        PRINT("Q.922, invalid address");
        return 0;
    }
    if (length < a + 1 || !bytes_available(ctx, p + a, 1)) {
        PRINT("[|fr]");
        return 0;
    }
    const uint8_t control = get_u8(p + a);

    // DLCI 0 is the signalling channel, so its frames are not tried as Cisco encapsulation even
    // when the control byte is unexpected.
    if (control != fr_ui && dlci != 0) {
        // Cisco encapsulation: an ethertype in place of the control byte.
        if (length >= a + 2 && bytes_available(ctx, p + a, 2)) {
            const uint16_t ethertype = get_be16(p + a);
            if (ctx->link_header)
                print_fr_header(ctx, length, a, dlci, flags, ethertype);
            const unsigned rest = length - a - 2;
            // If no printer takes the ethertype, control falls out of this block and the same
            // bytes are read again as control byte and NLPID.
            if (dispatch_ethertype(ctx, ethertype, p + a + 2, rest, rest))
                return a + 2;
        }
        PRINT("UI %02x! ", control);
    }

    if (length < a + 2 || !bytes_available(ctx, p + a + 1, 1)) {
        PRINT("[|fr]");
        return 0;
    }
    unsigned h;
    // No NLPID handled here is zero, so a zero after the control byte is taken as the pad. h
    // includes the NLPID: a 2-byte address without pad gives 4, and a 3-byte address with pad
    // gives 6. The other combinations are accepted too, but marked in the output.
    if (get_u8(p + a + 1) == 0) {
        if (a != 3)
            PRINT("Pad! ");
        h = a + 3;
    } else {
        if (a == 3)
            PRINT("No pad! ");
        h = a + 2;
    }
    // Checked again because a pad moves the NLPID one byte past what was verified above.
    if (h > length || !bytes_available(ctx, p + h - 1, 1)) {
        PRINT("[|fr]");
        return 0;
    }
    const uint8_t nlpid = get_u8(p + h - 1);
    if (ctx->link_header)
        print_fr_header(ctx, length, a, dlci, flags, nlpid);

    const uint8_t *payload = p + h;
    const unsigned rest = length - h;
    switch (nlpid) {
    case nlpid_q933:
        print_q933(ctx, payload, rest);
        break;
    case nlpid_snap:
        if (print_snap(ctx, payload, rest, rest, 0) == 0) {
            if (!ctx->link_header)
                print_fr_header(ctx, length, h, dlci, flags, nlpid);
            // The dump starts at the address byte and covers the whole frame, not just the
            // undecoded payload.
            print_default_dump(ctx, p, length);
        }
        break;
    case nlpid_clnp:
    case nlpid_esis:
    case nlpid_isis:
        // For these protocols the NLPID is also the first byte of the PDU, so the pointer steps
        // back onto it and the lengths grow by one.
        print_osi(ctx, payload - 1, rest + 1, rest + 1);
        break;
    case nlpid_ipv6:
        print_ipv6(ctx, payload, rest);
        break;
    case nlpid_frf15:
        print_frf15(ctx, payload, rest);
        break;
    case nlpid_ipv4:
        print_ipv4(ctx, payload, rest);
        break;
    case nlpid_ppp:
        print_ppp(ctx, payload, rest);
        break;
    default:
        if (!ctx->link_header)
            print_fr_header(ctx, length, a, dlci, flags, nlpid);
        if (!ctx->hex_level)
            ctx->default_print(ctx, payload, rest);
        break;
    }
    return h;
}

// element points at the identifier, and print_q933 has already checked that the bytes its length
// declares are captured. Returns 1 when the element was recognised and 0 when the caller should
// treat it as undecoded.
int print_lmi_ie(dissect_context *ctx, const uint8_t *element)
{
    const uint8_t id = get_u8(element);
    const unsigned l = get_u8(element + 1);
    switch (id) {
    case 0x01:
    case 0x51:
        // Without verbose the report type prints nothing but still counts as handled.
        if (ctx->verbose) {
            const uint8_t report = get_u8(element + 2);
            PRINT("%s (%u)", value_name(lmi_report_type_names, "unknown", report), report);
        }
        return 1;
    case 0x03:
    case 0x19:
    case 0x53:
        // Two sequence numbers are read even if the element declares a single data byte, so the
        // caller's check is not enough here.
        if (!bytes_available(ctx, element + 2, 2))
            return 0;
        // Terse output has no heading for each element, so a comma separates this text from what
        // came before.
        if (!ctx->verbose)
            PRINT(", ");
        PRINT("TX Seq: %3d, RX Seq: %3d", get_u8(element + 2), get_u8(element + 3));
        return 1;
    case 0x07:
    case 0x57: {
        // Bytes 2 to l + 1 are the element's own (captured by the caller);
        // the DLCI needs at least bytes 2 and 3.
        if (!bytes_available(ctx, element + 2, l < 2 ? 2 : l))
            return 0;
        if (!ctx->verbose)
            PRINT(", ");
        // The declared length covers two to four DLCI bytes and one status byte. Bit 0x80 marks
        // the last byte of the DLCI: it must be clear in byte 2 and the middle bytes and set in
        // byte l. With l = 3, that means clear in byte 2 and set in byte 3, with the status in
        // byte 4.
        bool valid = l >= 3 && l <= 5 && (get_u8(element + 2) & 0x80) == 0 && (get_u8(element + l) & 0x80) != 0;
        for (unsigned i = 3; valid && i < l; ++i)
            valid = (get_u8(element + i) & 0x80) == 0;
        const uint8_t status = get_u8(element + l + 1);
        if (valid)
            valid = (status & 0x80) != 0;
        if (!valid)
            PRINT("Invalid DLCI IE");
        // Six bits and four bits give the basic DLCI: 0x06 0xa0 yields 0x60 | 4 = 100. A length of
        // 4 appends six bits, and a length of 5 appends seven and then six, for 23 in all. A
        // status of 0x82 then reads as Active, and 0x88 as New and Inactive.
        unsigned dlci = unsigned(get_u8(element + 2) & 0x3f) << 4 | ((get_u8(element + 3) >> 3) & 0x0f);
        if (l == 4)
            dlci = dlci << 6 | ((get_u8(element + 4) >> 1) & 0x3f);
        else if (l == 5)
            dlci = dlci << 13 | unsigned(get_u8(element + 4) & 0x7f) << 6 | ((get_u8(element + 5) >> 1) & 0x3f);
        PRINT("DLCI %u: status %s%s", dlci, (status & 0x08) ? "New, " : "", (status & 0x02) ? "Active" : "Inactive");
        return 1;
    }
    default:
        return 0;
    }
}

// In verbose mode each element gets its own line; otherwise the summary stays on one line and ends
// with the total length.
void print_q933(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (length <= 8 || !bytes_available(ctx, p, 3)) {
        PRINT("[|q.933]");
        return;
    }
    const uint8_t call_ref = get_u8(p);
    const uint8_t type = get_u8(p + 1);
    const uint8_t b2 = get_u8(p + 2);
    const bool ansi = b2 == q933_ansi_shift;
    // Taken from the same byte whether or not it is a shift. In a CCITT message that byte is the
    // first element's identifier, so 0x51 gives codeset 1.
    const unsigned codeset = b2 & 0x0f;
    if (!ctx->link_header)
        PRINT("Q.933, ");
    PRINT("%s, codeset %u", ansi ? "ANSI" : "CCITT", codeset);
    if (call_ref != 0)
        PRINT(", Call Ref: 0x%02x", call_ref);
    if (ctx->verbose)
        PRINT(", %s (0x%02x), length %u", value_name(q933_message_names, "unknown message", type), type, length);
    else
        PRINT(", %s", value_name(q933_message_names, "unknown message 0x%02x", type));

    const q933_codeset &set = q933_codesets[codeset];
    // The ANSI shift byte is skipped, while a CCITT message has its first element in that place.
    // The length check above keeps the subtraction for left from wrapping.
    const uint8_t *e = p + (ansi ? 3 : 2);
    unsigned left = length - (ansi ? 3 : 2);
    for (;;) {
        if (!bytes_available(ctx, e, 2)) {
            PRINT(ctx->verbose ? "\n[|q.933]" : "[|q.933]");
            return;
        }
        const uint8_t id = get_u8(e);
        const unsigned ie_length = get_u8(e + 1);
        // An element that claims more than remains ends the walk. This test also guarantees that
        // left cannot wrap when the element is subtracted below.
        if (left < ie_length + 2) {
            if (ctx->verbose)
                PRINT("\n[|q.933]");
            else
                PRINT(", length %u", length);
            return;
        }
        if (ctx->verbose)
            PRINT("\n\t%s IE (0x%02x), length %u: ", value_name(set.names, "unknown", id), id, ie_length);
        if (id == 0 || ie_length == 0)
            return;
        // With the whole element captured, the codeset printer and the dumps may read all the data
        // it declares.
        if (!bytes_available(ctx, e, ie_length + 2)) {
            PRINT(ctx->verbose ? "\n[|q.933]" : "[|q.933]");
            return;
        }
        const int printed = set.printer != nullptr ? set.printer(ctx, e) : 0;
        if (ctx->verbose) {
            // Undecoded elements are dumped at any verbose level, decoded ones only above level 1,
            // where the deeper indent sets the raw bytes apart from the text.
            if (!printed)
                print_unknown_data(ctx, e + 2, "\n\t", int(ie_length));
            else if (ctx->verbose > 1)
                print_unknown_data(ctx, e + 2, "\n\t  ", int(ie_length));
        }
        e += ie_length + 2;
        left -= ie_length + 2;
        // Two bytes or fewer cannot hold another element with data. An ANSI message of 10 bytes
        // starts with left = 7; elements with data lengths 1 and 2 take 3 and 4 bytes, reach 0 and
        // stop here.
        if (left <= 2) {
            if (!ctx->verbose)
                PRINT(", length %u", length);
            return;
        }
    }
}

// Returns 3 for a control message (fragment header and message type), 2 for a fragment that begins
// a frame, and 0 for one that is dumped whole. Truncation returns the full length.
unsigned print_mfr(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (mark_truncated(ctx, p, 4, "mfr", marker_tight))
        return length;
    const uint8_t b0 = get_u8(p);
    const uint8_t b1 = get_u8(p + 1);
    const unsigned seq = unsigned(b0 & 0x1e) << 7 | b1;
    const uint8_t flags = b0 & 0xe0;
    const char *flag_text = flag_names(fr_fragment_flag_names, "none", flags);

    // A control message sets all three flags and has a zero second byte. Any other combination is
    // treated as a data fragment.
    if (flags == (mfr_begin | mfr_end | mfr_control) && b1 == 0) {
        const uint8_t type = get_u8(p + 2);
        PRINT("FRF.16 Control, Flags [%s], %s, length %u", flag_text,
              value_name(mfr_message_names, "Unknown Message (0x%02x)", type), length);
        // Elements are walked in verbose mode alone, and a message of five bytes or fewer has at
        // most two after its type, too few for an element with data.
        if (!ctx->verbose || length <= 5)
            return 3;
        return print_mfr_elements(ctx, p, length);
    }
    // The first fragment starts with a Q.922 address, so it can be decoded as a frame. Later ones
    // continue in the middle of the data and are dumped.
    if ((flags & mfr_begin) != 0 && (flags & mfr_control) == 0) {
        PRINT("FRF.16 Frag, seq %u, Flags [%s], ", seq, flag_text);
        print_frame_relay(ctx, p + 2, length - 2);
        return 2;
    }
    PRINT("FRF.16 Frag, seq %u, Flags [%s]", seq, flag_text);
    print_unknown_data(ctx, p, "\n\t", int(length));
    return 0;
}

unsigned print_frame_relay_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    // Four bytes hold the shortest complete header: two of address, the control byte and the
    // NLPID. Longer forms are checked in print_frame_relay.
    if (mark_truncated(ctx, p, 4, "fr", marker_tight))
        return h->caplen;
    return print_frame_relay(ctx, p, h->len);
}

unsigned print_mfr_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    // Covers the fragment header alone; print_mfr makes its own check for four bytes before it
    // reads anything.
    if (mark_truncated(ctx, p, 2, "mfr", marker_tight))
        return h->caplen;
    return print_mfr(ctx, p, h->len);
}
