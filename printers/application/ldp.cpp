// LDP, the Label Distribution Protocol (RFC 5036), with the pseudowire FEC
// of RFC 4447 and the fault-tolerant session parameters of RFC 3479, on TCP
// and UDP port 646.
//
// PDU: version (2), PDU length (2, the bytes after this field), LSR id (4),
// label space (2), then messages.  Message: U bit and type (2), length (2,
// the bytes after this field), message id (4), then TLVs.  TLV: U bit, F bit
// and type (2), length (2, the value's length), value.  A segment or
// datagram may hold several PDUs.  All fields big-endian.
#include "printers/application/ldp.h"

#include "names/names.h"
#include "printers/application/bgp.h"

namespace {

// Bytes before the first message: version, PDU length, LSR id and label space, 2 + 2 + 4 + 2. The
// PDU length field counts only the last six of them, hence the 6 and the 4 in print_ldp.
constexpr unsigned ldp_pdu_header_length = 10;
// Type, length and message id, 2 + 2 + 4. The message length field counts the id but not the four
// bytes before it, so a message spans its length plus 4, and its TLVs take its length minus 4.
constexpr unsigned ldp_msg_header_length = 8;
// A PDU header and a message header at least; shorter payloads print nothing.
constexpr unsigned ldp_min_payload = 19;

// Only message types whose bodies are walked as TLVs get a constant; has_tlv_walk lists the same
// eight. The types written as plain numbers in the table below are named and then dumped raw.
constexpr uint16_t MSG_NOTIFICATION = 0x0001, MSG_HELLO = 0x0100, MSG_INIT = 0x0200, MSG_KEEPALIVE = 0x0201,
                   MSG_ADDRESS = 0x0300, MSG_ADDRESS_WITHDRAW = 0x0301, MSG_LABEL_MAPPING = 0x0400,
                   MSG_LABEL_WITHDRAW = 0x0402;

constexpr value_name_table ldp_message_type_names[] = {
    {MSG_NOTIFICATION, "Notification"},
    {MSG_HELLO, "Hello"},
    {MSG_INIT, "Initialization"},
    {MSG_KEEPALIVE, "Keepalive"},
    {MSG_ADDRESS, "Address"},
    {MSG_ADDRESS_WITHDRAW, "Address Withdraw"},
    {MSG_LABEL_MAPPING, "Label Mapping"},
    {0x0401, "Label Request"},
    {MSG_LABEL_WITHDRAW, "Label Withdraw"},
    {0x0403, "Label Release"},
    {0x0404, "Label Abort Request"},
    {0, nullptr},
};

// These are the types that print_tlv_value decodes. A TLV that appears in the name table only as a
// number gets its heading line and at most a raw dump.
constexpr uint16_t TLV_FEC = 0x0100, TLV_ADDRESS_LIST = 0x0101, TLV_GENERIC_LABEL = 0x0200,
                   TLV_STATUS = 0x0300, TLV_COMMON_HELLO = 0x0400, TLV_IPV4_TRANSPORT = 0x0401,
                   TLV_CONFIG_SEQ = 0x0402, TLV_IPV6_TRANSPORT = 0x0403, TLV_COMMON_SESSION = 0x0500,
                   TLV_FT_SESSION = 0x0503, TLV_MTU = 0x0601;

// Looked up with the 14-bit type, after print_tlvs has masked off the U and F bits.
constexpr value_name_table ldp_tlv_type_names[] = {
    {TLV_FEC, "FEC"},
    {TLV_ADDRESS_LIST, "Address List"},
    {0x0103, "Hop Count"},
    {0x0104, "Path Vector"},
    {TLV_GENERIC_LABEL, "Generic Label"},
    {0x0201, "ATM Label"},
    {0x0202, "Frame-Relay Label"},
    {TLV_STATUS, "Status"},
    {0x0301, "Extended Status"},
    {0x0302, "Returned PDU"},
    {0x0303, "Returned Message"},
    {TLV_COMMON_HELLO, "Common Hello Parameters"},
    {TLV_IPV4_TRANSPORT, "IPv4 Transport Address"},
    {TLV_CONFIG_SEQ, "Configuration Sequence Number"},
    {TLV_IPV6_TRANSPORT, "IPv6 Transport Address"},
    {TLV_COMMON_SESSION, "Common Session Parameters"},
    {0x0501, "ATM Session Parameters"},
    {0x0502, "Frame-Relay Session Parameters"},
    {TLV_FT_SESSION, "Fault-Tolerant Session Parameters"},
    {0x0600, "Label Request Message ID"},
    {TLV_MTU, "MTU"},
    {0, nullptr},
};

constexpr uint8_t FEC_PREFIX = 2, FEC_MARTINI_VC = 128;

constexpr value_name_table ldp_fec_type_names[] = {
    {1, "Wildcard"},
    {FEC_PREFIX, "Prefix"},
    {3, "Host address"},
    {FEC_MARTINI_VC, "Martini VC"},
    {0, nullptr},
};

constexpr uint8_t PW_PARAM_MTU = 1, PW_PARAM_DESCRIPTION = 3, PW_PARAM_VCCV = 12;

constexpr value_name_table ldp_pw_interface_parameter_names[] = {
    {PW_PARAM_MTU, "MTU"},
    {PW_PARAM_DESCRIPTION, "Description"},
    {PW_PARAM_VCCV, "VCCV"},
    {0, nullptr},
};

// The keys are single-bit masks, not values: flag_names tests them against a whole byte, so
// several names can apply at once.
constexpr value_name_table ldp_vccv_control_channel_names[] = {
    {0x01, "PWE3 control word"},
    {0x02, "MPLS Router Alert Label"},
    {0x04, "MPLS inner label TTL = 1"},
    {0, nullptr},
};

// Also bit masks, matched against the second VCCV byte.
constexpr value_name_table ldp_vccv_cv_type_names[] = {
    {0x01, "ICMP Ping"},
    {0x02, "LSP Ping"},
    {0x04, "BFD"},
    {0, nullptr},
};

// Results of the walks: go on, or stop the packet because bytes it needs
// were not captured (the caller prints the snapshot note once).
enum walk_result { WALK_OK, WALK_SNAPSHOT };

// For a value too short for the fields its type needs. Callers return WALK_OK after it, because
// print_tlvs steps by the TLV's own length and can still reach the next TLV.
void print_past_tlv(dissect_context *ctx) { PRINT("\n\t\t TLV contents go past end of TLV"); }

// The pseudowire interface parameters (RFC 4447) in length bytes at p,
// which are captured.
walk_result print_pw_interface_parameters(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    const uint8_t *q = p;
    unsigned left = length;
    // Each parameter is type (1), length (1) and value, and the length counts its own two header
    // bytes. A tail of two bytes or fewer is left unread.
    while (left > 2) {
        unsigned type = get_u8(q);
        unsigned plen = get_u8(q + 1);
        // A length under 2 would make plen - 2 wrap around, and a length of 0 would never advance
        // q. One larger than left would run out of the parameter area. Either ends the walk
        // without a message.
        if (plen < 2 || plen > left)
            break;
        PRINT("\n\t\tInterface Parameter: %s (0x%02x), len %u",
              value_name(ldp_pw_interface_parameter_names, "Unknown", type), type, plen);
        const uint8_t *v = q + 2;
        switch (type) {
        case PW_PARAM_MTU:
            if (!bytes_available(ctx, v, 2))
                return WALK_SNAPSHOT;
            PRINT(": %u", get_be16(v));
            break;
        case PW_PARAM_DESCRIPTION:
            PRINT(": ");
            // The text is not terminated; its size is the parameter length less the two header
            // bytes. The bytes come from the packet, so they go through print_escaped_char.
            for (unsigned i = 0; i < plen - 2; ++i)
                print_escaped_char(ctx, get_u8(v + i));
            break;
        case PW_PARAM_VCCV:
            if (!bytes_available(ctx, v, 2))
                return WALK_SNAPSHOT;
            // The first value byte holds the control channel bits and the second the CV type bits.
            // A first byte of 0x03, for example, matches both "PWE3 control word" and "MPLS Router
            // Alert Label".
            PRINT("\n\t\t  Control Channels (0x%02x) = [%s]", get_u8(v),
                  flag_names(ldp_vccv_control_channel_names, "none", get_u8(v)));
            PRINT("\n\t\t  CV Types (0x%02x) = [%s]", get_u8(v + 1),
                  flag_names(ldp_vccv_cv_type_names, "none", get_u8(v + 1)));
            break;
        default:
            print_unknown_data(ctx, v, "\n\t\t  ", int(plen - 2));
            break;
        }
        q += plen;
        left -= plen;
    }
    return WALK_OK;
}

// A FEC TLV value (RFC 5036 section 3.4.1, RFC 4447 section 5.2) of length
// bytes at v; the first byte is captured.
walk_result print_fec(dissect_context *ctx, const uint8_t *v, unsigned length)
{
    // Only the FEC element at the start of the value is decoded. Types other than Prefix and
    // Martini VC stop after the heading line.
    unsigned fec = get_u8(v);
    PRINT("\n\t      %s FEC (0x%02x)", value_name(ldp_fec_type_names, "Unknown", fec), fec);
    if (fec == FEC_PREFIX) {
        // Element type (1) and address family (2) must fit before they are read; this also keeps
        // length - 3 below from wrapping.
        if (length < 3) {
            print_past_tlv(ctx);
            return WALK_OK;
        }
        if (!bytes_available(ctx, v, 3))
            return WALK_SNAPSHOT;
        unsigned family = get_be16(v + 1);
        if (family != 1 && family != 2) {
            PRINT(": Address family %u prefix", family);
            return WALK_OK;
        }
        const char *name = family == 1 ? "IPv4" : "IPv6";
        char buf[bgp_nlri_text_size];
        // The prefix follows the address family in the form BGP uses for its NLRI, so the BGP
        // decoders are reused. They get the bytes left in the TLV, which lets them report a prefix
        // that overruns the TLV separately from one cut by the capture.
        int n = family == 1 ? bgp_decode_prefix4(ctx, v + 3, length - 3, buf, sizeof buf)
                            : bgp_decode_prefix6(ctx, v + 3, length - 3, buf, sizeof buf);
        if (n == BGP_NLRI_TRUNCATED)
            return WALK_SNAPSHOT;
        if (n == BGP_NLRI_TOO_LONG)
            PRINT(": %s prefix (goes past end of TLV)", name);
        else if (n == BGP_NLRI_ILLEGAL)
            PRINT(": %s prefix (invalid length)", name);
        else
            PRINT(": %s prefix %s", name, buf);
        return WALK_OK;
    }
    if (fec != FEC_MARTINI_VC)
        return WALK_OK;
    // The fixed part is element type (1), C bit and pseudowire type (2), info length (1) and group
    // id (4).
    if (length < 8) {
        print_past_tlv(ctx);
        return WALK_OK;
    }
    if (!bytes_available(ctx, v, 8))
        return WALK_SNAPSHOT;
    // The top bit says whether a control word is used and the other 15 are the pseudowire type:
    // 0x8005 prints as type 5 with a control word, 0x0005 as the same type with "no control word".
    unsigned pw = get_be16(v + 1);
    const char *pw_name = value_name(l2vpn_encaps_names, "Unknown", pw & 0x7fff);
    const char *cw = (pw & 0x8000) ? "" : "no ";
    unsigned info = get_u8(v + 3);
    // The info length counts the VC id and the interface parameters, so zero means that neither is
    // present and the eight bytes already checked are enough.
    if (info == 0) {
        PRINT(": %s, %scontrol word, group-ID %u, VC-info-length: %u", pw_name, cw, get_be32(v + 4), info);
        return WALK_OK;
    }
    if (length < 12) {
        print_past_tlv(ctx);
        return WALK_OK;
    }
    if (!bytes_available(ctx, v, 12))
        return WALK_SNAPSHOT;
    PRINT(": %s, %scontrol word, group-ID %u, VC-ID %u, VC-info-length: %u", pw_name, cw, get_be32(v + 4),
          get_be32(v + 8), info);
    if (info < 4) {
        PRINT(" (invalid, < 4");
        return WALK_OK;
    }
    // Four of the info bytes are the VC id, already printed. With an info length of 12 in a
    // 20-byte TLV, params is 8 and length - 12 is also 8, so the parameters just fit. The earlier
    // checks on info and length keep both subtractions from wrapping.
    unsigned params = info - 4;
    if (params > length - 12) {
        print_past_tlv(ctx);
        return WALK_OK;
    }
    // The whole parameter area is checked here because print_pw_interface_parameters reads type
    // and length bytes without checks of its own.
    if (!bytes_available(ctx, v + 12, params))
        return WALK_SNAPSHOT;
    return print_pw_interface_parameters(ctx, v + 12, params);
}

// One TLV value of the given type and length at v.
walk_result print_tlv_value(dissect_context *ctx, unsigned type, const uint8_t *v, unsigned length)
{
    // minimum is compared with the TLV's stated length, needed with what was captured. The two
    // failures differ: a short TLV gets a note and the walk goes on, while missing capture stops
    // the packet.
    unsigned minimum = 0, needed = 0;
    switch (type) {
    case TLV_FEC: minimum = needed = 1; break;
    case TLV_ADDRESS_LIST: minimum = needed = 2; break;
    case TLV_GENERIC_LABEL:
    case TLV_COMMON_HELLO:
    case TLV_IPV4_TRANSPORT:
    case TLV_CONFIG_SEQ: minimum = needed = 4; break;
    case TLV_STATUS:
    case TLV_COMMON_SESSION: minimum = needed = 8; break;
    case TLV_IPV6_TRANSPORT: minimum = needed = 16; break;
    case TLV_FT_SESSION: minimum = 8, needed = 12; break;
    case TLV_MTU: minimum = needed = 2; break;
    default:
        // Dumped only at verbosity 1, since at higher levels print_messages dumps the whole
        // message body after the TLVs and the bytes would appear twice.
        if (ctx->verbose == 1)
            print_unknown_data(ctx, v, "\n\t      ", int(length));
        return WALK_OK;
    }
    if (length < minimum) {
        print_past_tlv(ctx);
        return WALK_OK;
    }
    if (!bytes_available(ctx, v, needed))
        return WALK_SNAPSHOT;
    switch (type) {
    case TLV_FEC:
        return print_fec(ctx, v, length);
    case TLV_ADDRESS_LIST: {
        unsigned family = get_be16(v);
        PRINT("\n\t      Address Family: %s, addresses", value_name(address_family_names, "Unknown (%u)", family));
        // Zero marks a family whose address size is unknown. It must leave before the loop: with a
        // size of 0, left would never shrink and the loop would not end.
        unsigned size = family == 1 ? 4 : family == 2 ? 16 : 0;
        if (size == 0)
            break;
        const uint8_t *a = v + 2;
        // The family takes two bytes, so a length of 10 leaves 8 and prints two IPv4 addresses. A
        // remainder smaller than one address is ignored. Capture is checked per address, so those
        // before the cut are still printed.
        for (unsigned left = length - 2; left >= size; left -= size, a += size) {
            if (!bytes_available(ctx, a, size))
                return WALK_SNAPSHOT;
            PRINT(" %s", size == 4 ? ipv4_to_name(ctx, get_span(a, 4)) : ipv6_to_name(ctx, get_span(a, 16)));
        }
        break;
    }
    case TLV_GENERIC_LABEL:
        // An MPLS label is 20 bits wide, carried here in a 32-bit field.
        PRINT("\n\t      Label: %u", get_be32(v) & 0xfffff);
        break;
    case TLV_STATUS: {
        uint32_t status = get_be32(v);
        // The top two bits are the fatal and forward flags, and the low 30 are the status code:
        // 0xc0000001 prints as status 0x01, "Fatal error" and "do forward".
        PRINT("\n\t      Status: 0x%02x, Flags: [%s and %s forward]", status & 0x3fffffff,
              (status & 0x80000000) ? "Fatal error" : "Advisory Notification", (status & 0x40000000) ? "do" : "don't");
        // A zero id means that the status does not refer to a particular message.
        if (get_be32(v + 4) != 0)
            PRINT(", causing Message ID: 0x%08x", get_be32(v + 4));
        break;
    }
    case TLV_COMMON_HELLO: {
        // The flags follow the two-byte hold time. 0x80 selects Targeted over Link and 0x40 adds
        // the request for targeted Hellos, so 0xc0 prints both.
        unsigned flags = get_u8(v + 2);
        PRINT("\n\t      Hold Time: %us, Flags: [%s Hello%s]", get_be16(v), (flags & 0x80) ? "Targeted" : "Link",
              (flags & 0x40) ? ", Request for targeted Hellos" : "");
        break;
    }
    case TLV_IPV4_TRANSPORT:
        PRINT("\n\t      IPv4 Transport Address: %s", ipv4_to_name(ctx, get_span(v, 4)));
        break;
    case TLV_CONFIG_SEQ:
        PRINT("\n\t      Sequence Number: %u", get_be32(v));
        break;
    case TLV_IPV6_TRANSPORT:
        PRINT("\n\t      IPv6 Transport Address: %s", ipv6_to_name(ctx, get_span(v, 16)));
        break;
    case TLV_COMMON_SESSION: {
        // The flags come after the version and keepalive time, two bytes each.
        unsigned flags = get_u8(v + 4);
        PRINT("\n\t      Version: %u, Keepalive: %us, Flags: [Downstream %s, Loop Detection %s]", get_be16(v),
              get_be16(v + 2), (flags & 0x80) ? "On Demand" : "Unsolicited", (flags & 0x40) ? "Enabled" : "Disabled");
        break;
    }
    case TLV_FT_SESSION: {
        unsigned f = get_be16(v);
        PRINT("\n\t      Flags: [%sReconnect, %sSave State, %sAll-Label Protection, %s Checkpoint, %sRe-Learn State]",
              (f & 0x8000) ? "" : "No ", (f & 0x0008) ? "" : "Don't ", (f & 0x0004) ? "" : "No ",
              (f & 0x0002) ? "Sequence Numbered Label" : "All Labels", (f & 0x0001) ? "" : "Don't ");
        if (get_be32(v + 4) != 0)
            PRINT(", Reconnect Timeout: %ums", get_be32(v + 4));
        if (get_be32(v + 8) != 0)
            PRINT(", Recovery Time: %ums", get_be32(v + 8));
        break;
    }
    case TLV_MTU:
        PRINT("\n\t      MTU: %u", get_be16(v));
        break;
    // Not reached, because the first switch has already returned for types without a case here. A
    // new type needs a case in both switches.
    default:
        break;
    }
    return WALK_OK;
}

// The TLVs in length bytes at p.
walk_result print_tlvs(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    const uint8_t *q = p;
    unsigned left = length;
    while (left >= 4) {
        if (!bytes_available(ctx, q, 4))
            return WALK_SNAPSHOT;
        unsigned head = get_be16(q);
        unsigned tlen = get_be16(q + 2);
        // tlen leaves out the four header bytes, so they are added before comparing: with 10 bytes
        // left, a tlen of 6 fits and 7 does not. The break yields WALK_OK, so print_messages goes
        // on to the next message by its own length.
        if (tlen + 4 > left) {
            PRINT("\n\t\t TLV contents go past end of message");
            break;
        }
        // The top two bits of the type field are the U and F flags, printed separately below.
        unsigned type = head & 0x3fff;
        PRINT("\n\t    %s TLV (0x%04x), length: %u, Flags: [%s and %s forward if unknown]",
              value_name(ldp_tlv_type_names, "Unknown", type), type, tlen,
              (head & 0x8000) ? "continue processing" : "ignore", (head & 0x4000) ? "do" : "don't");
        if (print_tlv_value(ctx, type, q + 4, tlen) == WALK_SNAPSHOT)
            return WALK_SNAPSHOT;
        q += tlen + 4;
        left -= tlen + 4;
    }
    return WALK_OK;
}

// Chooses between the TLV walk and a raw dump in print_messages. A type added here has its body
// read as TLVs straight after the message id.
bool has_tlv_walk(unsigned type)
{
    switch (type) {
    case MSG_NOTIFICATION:
    case MSG_HELLO:
    case MSG_INIT:
    case MSG_KEEPALIVE:
    case MSG_ADDRESS:
    case MSG_ADDRESS_WITHDRAW:
    case MSG_LABEL_MAPPING:
    case MSG_LABEL_WITHDRAW:
        return true;
    default:
        return false;
    }
}

// The messages in length bytes at p.  Returns false when the packet must
// end (a snapshot end or a message too short to walk past).
bool print_messages(dissect_context *ctx, const uint8_t *p, long length, bool *snapshot)
{
    const uint8_t *msg = p;
    // Signed, because the step below subtracts a length taken from the packet. A message that
    // claims more than remains makes left negative and ends the loop, where an unsigned count
    // would wrap.
    long left = length;
    while (left > 0) {
        if (!bytes_available(ctx, msg, ldp_msg_header_length)) {
            *snapshot = true;
            return false;
        }
        unsigned head = get_be16(msg);
        unsigned mlen = get_be16(msg + 2);
        unsigned type = head & 0x7fff;
        const char *name = value_name(ldp_message_type_names, "Unknown", type);
        // The length includes the four-byte message id, so anything under 4 is malformed. The
        // caller stops too, since no later message boundary can be relied on; snapshot stays
        // false, so no snapshot note is printed.
        if (mlen <= 3) {
            PRINT("\n\t  %s Message (0x%04x), length: %u (too short, < %u)", name, type, mlen, 4u);
            return false;
        }
        // Printed before the check on the rest of the message, so a message cut by the capture
        // still shows its type and id.
        PRINT("\n\t  %s Message (0x%04x), length: %u, Message ID: 0x%08x, Flags: [%s if unknown]", name, type, mlen,
              get_be32(msg + 4), (head & 0x8000) ? "continue processing" : "ignore");
        if (!bytes_available(ctx, msg, mlen)) {
            *snapshot = true;
            return false;
        }
        const uint8_t *body = msg + ldp_msg_header_length;
        if (has_tlv_walk(type)) {
            // Of the bytes mlen counts, four are the message id already printed. A Keepalive with
            // an mlen of 4 therefore has no TLV bytes, and print_tlvs returns at once.
            if (print_tlvs(ctx, body, mlen - 4) == WALK_SNAPSHOT) {
                *snapshot = true;
                return false;
            }
            if (ctx->verbose > 1)
                print_unknown_data(ctx, body, "\n\t  ", int(mlen));
        } else if (ctx->verbose == 1) {
            print_unknown_data(ctx, body, "\n\t  ", int(mlen - 4));
        } else {
            print_unknown_data(ctx, body, "\n\t  ", int(mlen));
        }
        // Steps by the stated length, not by where the TLV walk stopped, so a malformed TLV does
        // not shift the next message. The 4 covers the type and length fields.
        msg += mlen + 4;
        left -= long(mlen) + 4;
    }
    return true;
}

} // namespace

// Walks the PDUs in the payload, passing each one's messages to print_messages. For a 34-byte
// Hello datagram with a pdu_length of 30, the messages take 30 - 6 = 24 bytes: one message with an
// mlen of 20, holding 16 bytes of TLVs. The step of 30 + 4 then leaves 0 and the loop ends.
void print_ldp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    const char *prefix = ctx->verbose ? "\n\t" : "";
    const uint8_t *pdu = p;
    long left = long(length);
    bool snapshot = false;
    while (left >= long(ldp_min_payload)) {
        if (!bytes_available(ctx, pdu, ldp_pdu_header_length)) {
            snapshot = true;
            break;
        }
        unsigned version = get_be16(pdu);
        unsigned pdu_length = get_be16(pdu + 2);
        // A different version may have a different layout, so nothing after the version field is
        // interpreted and the rest of the payload is dropped.
        if (version != 1) {
            PRINT("%sLDP version %u packet not supported", prefix, version);
            return;
        }
        // The length must cover at least the LSR id and label space, six bytes. This also keeps
        // pdu_length - 6 below from going negative; exactly 6 is a PDU without messages.
        if (pdu_length <= 5) {
            PRINT("%sLDP, pdu-length: %u (too short, < %u)", prefix, pdu_length, 6u);
            return;
        }
        PRINT("%sLDP, Label-Space-ID: %s:%u, pdu-length: %u", prefix, ipv4_to_name(ctx, get_span(pdu + 4, 4)),
              get_be16(pdu + 8), pdu_length);
        // Without -v the output is one summary line for the first PDU; later PDUs in the payload
        // are not looked at.
        if (ctx->verbose == 0)
            return;
        // A break rather than a return, so that the snapshot note after the loop is printed when
        // print_messages set the flag.
        if (!print_messages(ctx, pdu + ldp_pdu_header_length, long(pdu_length) - 6, &snapshot))
            break;
        // The next PDU is found from this one's length alone, wherever its messages ended. The 4
        // covers the version and length fields, which pdu_length leaves out.
        left -= long(pdu_length) + 4;
        pdu += pdu_length + 4;
    }
    if (snapshot)
        PRINT("\n\t\t packet exceeded snapshot");
}

// The conditions for the ": " mirror those print_ldp applies before its first PDU line, so the
// separator appears only when text follows it. A change to one must be made in the other.
void print_ldp_over_tcp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    // Over TCP the PDUs follow ", length N".  Without -v the first PDU line
    // continues that line and ": " sets it off; with -v every PDU starts a
    // line of its own, and a payload too short for a PDU, or whose first
    // header is cut, prints nothing on it.
    if (ctx->verbose == 0 && length >= ldp_min_payload && bytes_available(ctx, p, ldp_pdu_header_length))
        print_literal(ctx, ": ");
    print_ldp(ctx, p, length);
}
