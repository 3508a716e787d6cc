// DCCP, the datagram congestion control protocol (RFC 4340).
//
// Generic header: source port (0-1), destination port (2-3), data offset in
// 32-bit words (4), CCVal (high nibble of 5) and checksum coverage (low
// nibble of 5), checksum (6-7), type ((8 >> 1) & 15) and the X bit (8 & 1).
// With X clear the header is 12 bytes with a 24-bit sequence number in
// 9-11; with X set it is 16 bytes with a 48-bit sequence number in 10-15.
// Then the acknowledgement subheader (all types but Request and Data: a
// reserved byte and a 24-bit number, or 2 reserved bytes and a 48-bit
// number), the type's own fields (service code, reset code) and options up
// to the data offset.
#include "printers/transport/dccp.h"

#include "checksum/checksum.h"
#include "dissect/cursor.h"
#include "names/names.h"
#include "printers/printers.h"

namespace {

// Prints one DCCP packet as text: addresses and ports, checksum result, packet type with its own
// fields, acknowledgement number, sequence number and options. print_dccp works through the header
// in order, testing wire length and captured bytes before it reads further. It keeps a running
// offset, fixed, of where the type's fields end, and print_options starts from there, calling
// print_option until that returns 0 or the header is used up. Quiet mode stops after the payload
// size, verbose level 1 adds the checksum part, and level 2 adds the sequence number and options.
constexpr unsigned short_header_length = 12;
constexpr unsigned long_header_length = 16;
constexpr uint8_t ip_protocol_dccp = 33;

// The enumerators are the wire values of the 4-bit type field, so they cannot be renumbered.
// dccp_type_names repeats the numbers, and a new type has to be added to both.
enum dccp_type : unsigned {
    dccp_request = 0,
    dccp_response = 1,
    dccp_data = 2,
    dccp_ack = 3,
    dccp_data_ack = 4,
    dccp_close_req = 5,
    dccp_close = 6,
    dccp_reset = 7,
    dccp_sync = 8,
    dccp_sync_ack = 9,
};

// The closing entry has the same key as DCCP-Request, 0, and differs from it only by its null
// name.
constexpr value_name_table dccp_type_names[] = {
    {0, "DCCP-Request"},
    {1, "DCCP-Response"},
    {2, "DCCP-Data"},
    {3, "DCCP-Ack"},
    {4, "DCCP-DataAck"},
    {5, "DCCP-CloseReq"},
    {6, "DCCP-Close"},
    {7, "DCCP-Reset"},
    {8, "DCCP-Sync"},
    {9, "DCCP-SyncAck"},
    {0, nullptr},
};

// Indexed by the reset code itself, so the order of the strings is the protocol's numbering and an
// insertion would shift the later names.
constexpr const char *dccp_reset_code_names[] = {
    "unspecified", "closed", "aborted", "no_connection", "packet_error", "option_error",
    "mandatory_error", "connection_refused", "bad_service_code", "too_busy", "bad_init_cookie",
    "aggression_penalty",
};
constexpr int dccp_reset_code_count = int(sizeof dccp_reset_code_names / sizeof dccp_reset_code_names[0]);

constexpr const char *dccp_feature_names[] = {
    "reserved", "ccid", "allow_short_seqno", "sequence_window", "ecn_incapable", "ack_ratio",
    "send_ack_vector", "send_ndp_count", "minimum checksum coverage", "check data checksum",
};
// Bounds the direct index into dccp_feature_names. It follows the array, so features 0 to 9 have
// names and 10 upwards have none.
constexpr unsigned dccp_feature_count = unsigned(sizeof dccp_feature_names / sizeof dccp_feature_names[0]);

constexpr value_name_table dccp_option_names[] = {
    {0, "nop"},
    {1, "mandatory"},
    {2, "slowreceiver"},
    {32, "change_l"},
    {33, "confirm_l"},
    {34, "change_r"},
    {35, "confirm_r"},
    {36, "initcookie"},
    {37, "ndp_count"},
    {38, "ack_vector0"},
    {39, "ack_vector1"},
    {40, "data_dropped"},
    {41, "timestamp"},
    {42, "timestamp_echo"},
    {43, "elapsed_time"},
    {44, "data_checksum"},
    {0, nullptr},
};

// Option types 0 to 31 are a lone type byte; from 32 on a length byte follows, which counts the
// type and length bytes too.
constexpr unsigned option_single_byte_limit = 32;
// Types 128 to 255 belong to the congestion control in use, so they are printed by number and not
// looked up in dccp_option_names.
constexpr unsigned option_ccid_first = 128;

// The pseudo-header sum over the covered bytes; 0 for a network header
// that is neither IPv4 nor IPv6.
uint16_t dccp_checksum(dissect_context *ctx, const uint8_t *p, const uint8_t *ip, unsigned length,
                       unsigned covered)
{
    unsigned version = get_u8(ip) >> 4;
    // Both lengths are passed on: length is the full DCCP length, while covered limits how many
    // bytes from p are summed.
    if (version == 4)
        return ipv4_pseudo_checksum(ctx, ip, p, length, covered, ip_protocol_dccp);
    if (version == 6)
        return ipv6_pseudo_checksum(ip, p, length, covered, ip_protocol_dccp);
    return 0;
}

// One option at opt, with `remaining` header bytes from it on.  Returns
// the option's length, or 0 when the walk must end (the reason printed).
unsigned print_option(dissect_context *ctx, const uint8_t *opt, unsigned remaining)
{
    if (mark_truncated(ctx, opt, 1, "dccp", marker_tight))
        return 0;
    unsigned type = get_u8(opt);
    unsigned optlen = 1;
    if (type >= option_single_byte_limit) {
        // With remaining at 1 this byte lies beyond the header, but no such option gets through: a
        // length below 2 is too short, and one of 2 or more exceeds remaining.
        if (mark_truncated(ctx, opt + 1, 1, "dccp", marker_tight))
            return 0;
        optlen = get_u8(opt + 1);
        if (optlen < 2) {
            if (type >= option_ccid_first)
                PRINT("CCID option %u optlen too short", type);
            else
                PRINT("%s optlen too short", value_name(dccp_option_names, "Option %u", type));
            return 0;
        }
    }
    // Keeps an option inside the header, so the caller never steps past the data offset.
    if (optlen > remaining) {
        if (type >= option_ccid_first)
            PRINT("CCID option %u optlen goes past header length", type);
        else
            PRINT("%s optlen goes past header length", value_name(dccp_option_names, "Option %u", type));
        return 0;
    }
    // From here on the whole option is known to be captured, so the value reads below need no
    // tests of their own.
    if (mark_truncated(ctx, opt, optlen, "dccp", marker_tight))
        return 0;

    if (type >= option_ccid_first) {
        PRINT("CCID option %d", int(type));
        // Two-byte and four-byte values are shown as one number: bytes 128, 4, 1, 2 print "CCID
        // option 128 258". Other lengths show the type alone.
        if (optlen == 4)
            PRINT(" %u", unsigned(get_be16(opt + 2)));
        else if (optlen == 6)
            PRINT(" %u", get_be32(opt + 2));
        return optlen;
    }

    PRINT("%s", value_name(dccp_option_names, "Option %u", type));
    const uint8_t *value = opt + 2;
    // A single-byte option has optlen 1, and a plain subtraction would wrap to a huge count; it
    // gets 0 instead.
    unsigned value_length = optlen >= 2 ? optlen - 2 : 0;
    switch (type) {
    case 32: case 33: case 34: case 35: // change and confirm a feature
        if (optlen == 2) {
            PRINT(" optlen too short");
        } else if (get_u8(value) < dccp_feature_count) {
            PRINT(" %s", dccp_feature_names[get_u8(value)]);
            for (unsigned i = 1; i < value_length; ++i)
                PRINT(" %d", int(get_u8(value + i)));
        }
        break;
    case 36: case 38: case 39: case 40: // init cookie, ack vectors, data dropped
        if (value_length > 0) {
            PRINT(" 0x");
            for (unsigned i = 0; i < value_length; ++i)
                PRINT("%02x", unsigned(get_u8(value + i)));
        }
        break;
    case 37: // NDP count
        // Each byte is printed as its own number, so value bytes 1 and 2 give " 1 2" and not 258.
        for (unsigned i = 0; i < value_length; ++i)
            PRINT(" %d", int(get_u8(value + i)));
        break;
    case 41: case 42: // timestamp, timestamp echo
        // Only the form with a 4-byte value is decoded; for other lengths the name stands alone.
        if (optlen == 6)
            PRINT(" %u", get_be32(value));
        break;
    case 43: // elapsed time
        if (optlen == 6)
            PRINT(" %u", get_be32(value));
        else if (optlen == 4)
            PRINT(" %u", unsigned(get_be16(value)));
        else
            PRINT(" optlen != 4 or 6");
        break;
    case 44: // data checksum
        if (value_length > 0) {
            PRINT(" ");
            for (unsigned i = 0; i < value_length; ++i)
                PRINT("%02x", unsigned(get_u8(value + i)));
        }
        break;
    default:
        break;
    }
    return optlen;
}

// Expects remaining to be at least 1, which print_dccp ensures by calling only when the header
// extends past the fixed fields. The closing bracket is printed on failure too, after the reason.
void print_options(dissect_context *ctx, const uint8_t *opt, unsigned remaining)
{
    PRINT(" <");
    for (;;) {
        unsigned optlen = print_option(ctx, opt, remaining);
        // Stopping when optlen reaches remaining leaves at least one byte for the next round, and
        // the subtraction below cannot wrap.
        if (optlen == 0 || optlen >= remaining) {
            PRINT(">");
            return;
        }
        PRINT(", ");
        opt += optlen;
        remaining -= optlen;
    }
}

} // namespace

// Order matters here: 12 captured bytes are confirmed before the X bit is read, and the X bit then
// decides whether 16 are needed. Later stages rely on the basic header being both present on the
// wire and captured.
void print_dccp(dissect_context *ctx, const uint8_t *p, const uint8_t *ip, unsigned length)
{
    if (!bytes_available(ctx, p, short_header_length)) {
        PRINT("[Invalid packet|dccp]");
        return;
    }
    if (length < short_header_length) {
        PRINT("truncated-dccp - %u bytes missing!", short_header_length - length);
        return;
    }
    bool extended = (get_u8(p + 8) & 1) != 0;
    unsigned basic = extended ? long_header_length : short_header_length;
    // The second length test is for the long form: with X set and a length of 14, it reports 2
    // bytes missing.
    if (length < basic) {
        PRINT("truncated-dccp - %u bytes missing!", basic - length);
        return;
    }
    if (mark_truncated(ctx, p, basic, "dccp", marker_tight))
        return;

    unsigned sport = get_be16(p);
    unsigned dport = get_be16(p + 2);
    int version = captured_ip_version(ctx, ip);
    // Version 0 ends the output before any address is read from ip; any other version but 6 is
    // handled as IPv4.
    if (version == 0) {
        PRINT("[|dccp]");
        return;
    }
    if (version == 6)
        PRINT("%s.%d > %s.%d: ", ipv6_to_name(ctx, get_span(ip + 8, 16)), int(sport),
              ipv6_to_name(ctx, get_span(ip + 24, 16)), int(dport));
    else
        PRINT("%s.%d > %s.%d: ", ipv4_to_name(ctx, get_span(ip + 12, 4)), int(sport),
              ipv4_to_name(ctx, get_span(ip + 16, 4)), int(dport));
    PRINT("DCCP");

    unsigned data_offset = get_u8(p + 4);
    unsigned header_length = data_offset * 4;
    if (ctx->quiet) {
        // The unsigned difference wraps when the header claims more than the packet holds, and the
        // cast shows it as negative: length 20 with data offset 6 prints -4, followed by the bad
        // header length note.
        PRINT(" %d", int(length - header_length));
        if (header_length > length)
            PRINT(" [bad hdr length %u - too long, > %u]", header_length, length);
        return;
    }

    if (ctx->verbose) {
        unsigned cscov = get_u8(p + 5) & 0x0f;
        PRINT(" (CCVal %d, CsCov %d, ", int(get_u8(p + 5) >> 4), int(cscov));
        // The checksum is worked out only when the whole packet was captured, since a partial sum
        // would say nothing about the field.
        if (bytes_available(ctx, p, length)) {
            uint16_t field = get_be16(p + 6);
            PRINT("cksum 0x%04x ", unsigned(field));
            unsigned covered = length;
            if (cscov != 0) {
                // Coverage 0 means the whole packet; otherwise it is the header plus cscov - 1
                // words of data. Data offset 4 and cscov 3 give (4 + 3 - 1) * 4 = 24 bytes. The
                // clamp keeps the sum within length, the extent tested above.
                covered = (data_offset + cscov - 1) * 4;
                if (covered > length)
                    covered = length;
            }
            uint16_t sum = dccp_checksum(ctx, p, ip, length, covered);
            // The stored checksum is part of the summed bytes, so an intact packet sums to 0. A
            // nonzero sum is combined with the field to give the value it should have held.
            if (sum != 0)
                PRINT("(incorrect -> 0x%04x)", unsigned(checksum_should_be(field, sum)));
            else
                PRINT("(correct)");
        }
        PRINT(")");
    }
    PRINT(" ");

    // Byte 8 holds the type in bits 4 to 1 and X in bit 0: 0x0b is type 5, a CloseReq, with X set.
    unsigned type = (get_u8(p + 8) >> 1) & 0x0f;
    const char *name = value_name(dccp_type_names, "unknown-type-%u", type);
    // Grows by the size of the type's own fields, and in the end marks where the options begin.
    unsigned fixed = basic;
    switch (type) {
    case dccp_request:
        // A Request has no acknowledgement, so the service code directly follows the basic header:
        // bytes 16-19 of the long form.
        fixed += 4;
        if (length < fixed) {
            PRINT("truncated-%s - %u bytes missing!", name, fixed - length);
            return;
        }
        if (mark_truncated(ctx, p + basic, 4, "dccp", marker_tight))
            return;
        PRINT("%s (service=%d) ", name, int(get_be32(p + basic)));
        break;
    case dccp_response:
        fixed += 12;
        if (length < fixed) {
            PRINT("truncated-%s - %u bytes missing!", name, fixed - length);
            return;
        }
        if (mark_truncated(ctx, p + basic + 8, 4, "dccp", marker_tight))
            return;
        PRINT("%s (service=%d) ", name, int(get_be32(p + basic + 8)));
        break;
    case dccp_data:
        PRINT("%s ", name);
        break;
    case dccp_ack:
    case dccp_data_ack:
    case dccp_close_req:
    case dccp_close:
    case dccp_sync:
    case dccp_sync_ack:
        fixed += 8;
        if (length < fixed) {
            PRINT("truncated-%s - %u bytes missing!", name, fixed - length);
            return;
        }
        PRINT("%s ", name);
        break;
    case dccp_reset:
        fixed += 12;
        if (length < fixed) {
            PRINT("truncated-%s - %u bytes missing!", name, fixed - length);
            return;
        }
        // The length test covers the full 12 bytes, but only the code byte is read here, so only
        // that one must be captured.
        if (mark_truncated(ctx, p + basic + 8, 1, "dccp", marker_tight))
            return;
        PRINT("%s (code=%s) ", name,
              index_name(dccp_reset_code_names, dccp_reset_code_count, "invalid", get_u8(p + basic + 8)));
        break;
    default:
        PRINT("%s ", name);
        break;
    }

    // Request and Data carry no acknowledgement number. For the other types it is left out without
    // a marker when its bytes were not captured.
    if (type != dccp_request && type != dccp_data) {
        if (extended && bytes_available(ctx, p + basic, 8))
            PRINT("(ack=%llu) ", (unsigned long long)(uint64_t(get_be16(p + basic + 2)) << 32 |
                                                      get_be32(p + basic + 4)));
        else if (!extended && bytes_available(ctx, p + basic, 4))
            PRINT("(ack=%llu) ", (unsigned long long)get_be24(p + basic + 1));
    }

    if (ctx->verbose < 2)
        return;
    uint64_t seq = extended ? uint64_t(get_be16(p + 10)) << 32 | get_be32(p + 12) : get_be24(p + 9);
    PRINT("seq %llu", (unsigned long long)seq);

    // The strict comparison gives print_options at least one byte and keeps the subtraction from
    // wrapping.
    if (header_length > fixed)
        print_options(ctx, p + fixed, header_length - fixed);
}
