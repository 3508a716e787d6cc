// L2TP, the Layer Two Tunneling Protocol version 2 (RFC 2661), carried in
// UDP on port 1701.  Version 1 is L2F (RFC 2341) and is only named.
//
// Header, big-endian, variable: flags and version (2 bytes: bit 15 T control
// message, bit 14 L length present, bit 11 S sequence numbers present, bit 9
// O offset present, bit 8 P priority, bits 0-3 the version); Length (2, with
// L); Tunnel ID (2); Session ID (2); Ns and Nr (2 each, with S); Offset Size
// (2, with O) and that many bytes of padding.
//
// A control message (T) carries attribute-value pairs: flags and length
// (2 bytes: bit 15 M mandatory, bit 14 H hidden, bits 0-9 the AVP length
// including its 6 header bytes), Vendor ID (2), Attribute Type (2), value.
// A data message carries a PPP frame.
#include "printers/application/l2tp.h"

#include "printers/link/ppp.h"

namespace {

const char tstr[] = " [|l2tp]";
// A damaged AVP, or a value too short for its fixed fields.
const char avp_damaged[] = "|...";

constexpr uint16_t L2TP_FLAG_TYPE = 0x8000;
constexpr uint16_t L2TP_FLAG_LENGTH = 0x4000;
constexpr uint16_t L2TP_FLAG_SEQUENCE = 0x0800;
constexpr uint16_t L2TP_FLAG_OFFSET = 0x0200;
constexpr uint16_t L2TP_FLAG_PRIORITY = 0x0100;
constexpr uint16_t L2TP_VERSION_MASK = 0x000f;
constexpr uint16_t L2TP_VERSION_L2F = 1;
constexpr uint16_t L2TP_VERSION_L2TP = 2;

constexpr uint16_t L2TP_AVP_MANDATORY = 0x8000;
constexpr uint16_t L2TP_AVP_HIDDEN = 0x4000;
constexpr uint16_t L2TP_AVP_LENGTH_MASK = 0x03ff;
constexpr unsigned l2tp_avp_header_length = 6;

// The flag letters of the header, in the order they print.
constexpr value_name_table l2tp_flag_letters[] = {
    {L2TP_FLAG_TYPE, "T"},
    {L2TP_FLAG_LENGTH, "L"},
    {L2TP_FLAG_SEQUENCE, "S"},
    {L2TP_FLAG_OFFSET, "O"},
    {L2TP_FLAG_PRIORITY, "P"},
    {0, nullptr},
};

constexpr value_name_table l2tp_avp_names[] = {
    {0, "MSGTYPE"},
    {1, "RESULT_CODE"},
    {2, "PROTO_VER"},
    {3, "FRAMING_CAP"},
    {4, "BEARER_CAP"},
    {5, "TIE_BREAKER"},
    {6, "FIRM_VER"},
    {7, "HOST_NAME"},
    {8, "VENDOR_NAME"},
    {9, "ASSND_TUN_ID"},
    {10, "RECV_WIN_SIZE"},
    {11, "CHALLENGE"},
    {12, "Q931_CC"},
    {13, "CHALLENGE_RESP"},
    {14, "ASSND_SESS_ID"},
    {15, "CALL_SER_NUM"},
    {16, "MINIMUM_BPS"},
    {17, "MAXIMUM_BPS"},
    {18, "BEARER_TYPE"},
    {19, "FRAMING_TYPE"},
    {20, "PACKET_PROC_DELAY"},
    {21, "CALLED_NUMBER"},
    {22, "CALLING_NUMBER"},
    {23, "SUB_ADDRESS"},
    {24, "TX_CONN_SPEED"},
    {25, "PHY_CHANNEL_ID"},
    {26, "INI_RECV_LCP"},
    {27, "LAST_SENT_LCP"},
    {28, "LAST_RECV_LCP"},
    {29, "PROXY_AUTH_TYPE"},
    {30, "PROXY_AUTH_NAME"},
    {31, "PROXY_AUTH_CHAL"},
    {32, "PROXY_AUTH_ID"},
    {33, "PROXY_AUTH_RESP"},
    {34, "CALL_ERRORS"},
    {35, "ACCM"},
    {36, "RANDOM_VECTOR"},
    {37, "PRIVATE_GRP_ID"},
    {38, "RX_CONN_SPEED"},
    {39, "SEQ_REQUIRED"},
    {46, "PPP_DISCON_CC"},
    {0, nullptr},
};

constexpr value_name_table l2tp_message_type_names[] = {
    {1, "SCCRQ"},
    {2, "SCCRP"},
    {3, "SCCCN"},
    {4, "StopCCN"},
    {6, "HELLO"},
    {7, "OCRQ"},
    {8, "OCRP"},
    {9, "OCCN"},
    {10, "ICRQ"},
    {11, "ICRP"},
    {12, "ICCN"},
    {14, "CDN"},
    {15, "WEN"},
    {16, "SLI"},
    {0, nullptr},
};

constexpr value_name_table l2tp_auth_type_names[] = {
    {0, "Reserved"},
    {1, "Textual"},
    {2, "CHAP"},
    {3, "PAP"},
    {4, "No Auth"},
    {5, "MS-CHAPv1"},
    {0, nullptr},
};

constexpr value_name_table l2tp_direction_names[] = {
    {0, "global error"},
    {1, "at peer"},
    {2, "at local"},
    {0, nullptr},
};

// How the value of each vendor-0 attribute type prints.
enum l2tp_value_kind : uint8_t {
    VALUE_NONE,         // nothing
    VALUE_MSGTYPE,      // 16-bit message type by name
    VALUE_RESULT_CODE,  // result code [/error code [message]]
    VALUE_PROTO_VER,    // version.revision
    VALUE_FRAMING,      // A, S letters of the 32-bit bit field
    VALUE_BEARER,       // A, D letters of the 32-bit bit field
    VALUE_TIE_BREAKER,  // 8 bytes in hex
    VALUE_U16,          // 16-bit decimal
    VALUE_TEXT,         // the value as characters
    VALUE_HEX,          // the value in hex
    VALUE_Q931,         // cause code, cause message [advisory]
    VALUE_CHAP_RESP,    // 16 bytes in hex
    VALUE_U32,          // 32-bit decimal
    VALUE_OBSOLETE,     // "obsolete"
    VALUE_AUTH_TYPE,    // 16-bit authentication type by name
    VALUE_AUTH_ID,      // byte 1
    VALUE_CALL_ERRORS,  // six 32-bit counters after 2 reserved bytes
    VALUE_ACCM,         // send and receive ACCM after 2 reserved bytes
    VALUE_DISCON_CC,    // disconnect code, protocol, direction [message]
};

constexpr l2tp_value_kind l2tp_value_kinds[] = {
    VALUE_MSGTYPE,     // 0 MSGTYPE
    VALUE_RESULT_CODE, // 1 RESULT_CODE
    VALUE_PROTO_VER,   // 2 PROTO_VER
    VALUE_FRAMING,     // 3 FRAMING_CAP
    VALUE_BEARER,      // 4 BEARER_CAP
    VALUE_TIE_BREAKER, // 5 TIE_BREAKER
    VALUE_U16,         // 6 FIRM_VER
    VALUE_TEXT,        // 7 HOST_NAME
    VALUE_TEXT,        // 8 VENDOR_NAME
    VALUE_U16,         // 9 ASSND_TUN_ID
    VALUE_U16,         // 10 RECV_WIN_SIZE
    VALUE_HEX,         // 11 CHALLENGE
    VALUE_Q931,        // 12 Q931_CC
    VALUE_CHAP_RESP,   // 13 CHALLENGE_RESP
    VALUE_U16,         // 14 ASSND_SESS_ID
    VALUE_U32,         // 15 CALL_SER_NUM
    VALUE_U32,         // 16 MINIMUM_BPS
    VALUE_U32,         // 17 MAXIMUM_BPS
    VALUE_BEARER,      // 18 BEARER_TYPE
    VALUE_FRAMING,     // 19 FRAMING_TYPE
    VALUE_OBSOLETE,    // 20 PACKET_PROC_DELAY
    VALUE_TEXT,        // 21 CALLED_NUMBER
    VALUE_TEXT,        // 22 CALLING_NUMBER
    VALUE_TEXT,        // 23 SUB_ADDRESS
    VALUE_U32,         // 24 TX_CONN_SPEED
    VALUE_U32,         // 25 PHY_CHANNEL_ID
    VALUE_HEX,         // 26 INI_RECV_LCP
    VALUE_HEX,         // 27 LAST_SENT_LCP
    VALUE_HEX,         // 28 LAST_RECV_LCP
    VALUE_AUTH_TYPE,   // 29 PROXY_AUTH_TYPE
    VALUE_TEXT,        // 30 PROXY_AUTH_NAME
    VALUE_HEX,         // 31 PROXY_AUTH_CHAL
    VALUE_AUTH_ID,     // 32 PROXY_AUTH_ID
    VALUE_HEX,         // 33 PROXY_AUTH_RESP
    VALUE_CALL_ERRORS, // 34 CALL_ERRORS
    VALUE_ACCM,        // 35 ACCM
    VALUE_HEX,         // 36 RANDOM_VECTOR
    VALUE_TEXT,        // 37 PRIVATE_GRP_ID
    VALUE_U32,         // 38 RX_CONN_SPEED
    VALUE_NONE,        // 39 SEQ_REQUIRED
    VALUE_NONE,        // 40
    VALUE_NONE,        // 41
    VALUE_NONE,        // 42
    VALUE_NONE,        // 43
    VALUE_NONE,        // 44
    VALUE_NONE,        // 45
    VALUE_DISCON_CC,   // 46 PPP_DISCON_CC
};

constexpr unsigned l2tp_value_kind_count = unsigned(sizeof l2tp_value_kinds / sizeof l2tp_value_kinds[0]);

// The AVP has been captured whole, so every byte of its value may be read.
void print_l2tp_chars(dissect_context *ctx, const uint8_t *p, unsigned n)
{
    for (unsigned i = 0; i < n; ++i)
        PRINT("%c", get_u8(p + i));
}

void print_l2tp_hex(dissect_context *ctx, const uint8_t *p, unsigned n)
{
    for (unsigned i = 0; i < n; ++i)
        PRINT("%02x", get_u8(p + i));
}

// The counters of the Call Errors AVP, each after the 2 reserved bytes.
constexpr const char *call_error_formats[] = {
    "CRCErr=%u ", "FrameErr=%u ", "HardOver=%u ", "BufOver=%u ", "Timeout=%u ", "AlignErr=%u ",
};

// The value of a vendor-0 attribute: v and n are the value bytes and their
// count.  Fixed fields are read at their offsets; a value too short for the
// next field prints the damaged-AVP mark in its place.
void print_l2tp_avp_value(dissect_context *ctx, unsigned type, const uint8_t *v, unsigned n)
{
    l2tp_value_kind kind = type < l2tp_value_kind_count ? l2tp_value_kinds[type] : VALUE_NONE;
    // The fixed part each kind reads before anything optional.
    unsigned need = 0;
    switch (kind) {
    case VALUE_MSGTYPE: case VALUE_RESULT_CODE: case VALUE_PROTO_VER: case VALUE_U16:
    case VALUE_AUTH_TYPE: case VALUE_AUTH_ID:
        need = 2;
        break;
    case VALUE_FRAMING: case VALUE_BEARER: case VALUE_U32:
        need = 4;
        break;
    case VALUE_Q931: need = 3; break;
    case VALUE_DISCON_CC: need = 5; break;
    case VALUE_TIE_BREAKER: need = 8; break;
    case VALUE_ACCM: need = 10; break;
    case VALUE_CHAP_RESP: need = 16; break;
    case VALUE_CALL_ERRORS: need = 26; break;
    default: break;
    }
    if (n < need) {
        PRINT("%s", avp_damaged);
        return;
    }

    switch (kind) {
    case VALUE_NONE:
        break;
    case VALUE_MSGTYPE:
        PRINT("%s", value_name(l2tp_message_type_names, "MSGTYPE-#%u", get_be16(v)));
        break;
    case VALUE_RESULT_CODE:
        PRINT("%u", unsigned(get_be16(v)));
        if (n > 2) {
            if (n < 4) {
                PRINT("%s", avp_damaged);
                break;
            }
            PRINT("/%u", unsigned(get_be16(v + 2)));
        }
        if (n > 4) {
            PRINT(" ");
            print_l2tp_chars(ctx, v + 4, n - 4);
        }
        break;
    case VALUE_PROTO_VER:
        PRINT("%u.%u", unsigned(get_u8(v)), unsigned(get_u8(v + 1)));
        break;
    case VALUE_FRAMING:
        if (get_u8(v + 3) & 0x02)
            PRINT("A");
        if (get_u8(v + 3) & 0x01)
            PRINT("S");
        break;
    case VALUE_BEARER:
        if (get_u8(v + 3) & 0x02)
            PRINT("A");
        if (get_u8(v + 3) & 0x01)
            PRINT("D");
        break;
    case VALUE_TIE_BREAKER:
        print_l2tp_hex(ctx, v, 8);
        break;
    case VALUE_U16:
        PRINT("%u", unsigned(get_be16(v)));
        break;
    case VALUE_TEXT:
        print_l2tp_chars(ctx, v, n);
        break;
    case VALUE_HEX:
        print_l2tp_hex(ctx, v, n);
        break;
    case VALUE_Q931:
        PRINT("%u, %02x", unsigned(get_be16(v)), unsigned(get_u8(v + 2)));
        if (n > 3) {
            PRINT(" ");
            print_l2tp_chars(ctx, v + 3, n - 3);
        }
        break;
    case VALUE_CHAP_RESP:
        print_l2tp_hex(ctx, v, 16);
        break;
    case VALUE_U32:
        PRINT("%lu", static_cast<unsigned long>(get_be32(v)));
        break;
    case VALUE_OBSOLETE:
        PRINT("obsolete");
        break;
    case VALUE_AUTH_TYPE:
        PRINT("%s", value_name(l2tp_auth_type_names, "AuthType-#%u", get_be16(v)));
        break;
    case VALUE_AUTH_ID:
        PRINT("%u", unsigned(get_u8(v + 1)));
        break;
    case VALUE_CALL_ERRORS:
        for (unsigned i = 0; i < 6; ++i)
            PRINT(call_error_formats[i], get_be32(v + 2 + 4 * i));
        break;
    case VALUE_ACCM:
        PRINT("send=%08x ", get_be32(v + 2));
        PRINT("recv=%08x ", get_be32(v + 6));
        break;
    case VALUE_DISCON_CC:
        PRINT("%04x, ", unsigned(get_be16(v)));
        PRINT("%04x ", unsigned(get_be16(v + 2)));
        PRINT("%s", value_name(l2tp_direction_names, "Direction-#%u", get_u8(v + 4)));
        if (n > 5) {
            PRINT(" ");
            print_l2tp_chars(ctx, v + 5, n - 5);
        }
        break;
    }
}

// The AVPs of a control message: remaining bytes from p.
void print_l2tp_avps(dissect_context *ctx, const uint8_t *p, unsigned remaining)
{
    while (remaining > 0) {
        PRINT(" ");
        if (!bytes_available(ctx, p, 2)) {
            PRINT("%s", avp_damaged);
            return;
        }
        unsigned flags_length = get_be16(p);
        unsigned avp_length = flags_length & L2TP_AVP_LENGTH_MASK;
        if (avp_length < l2tp_avp_header_length || avp_length > remaining || !bytes_available(ctx, p, avp_length)) {
            PRINT("%s", avp_damaged);
            return;
        }
        if (flags_length & L2TP_AVP_MANDATORY)
            PRINT("*");
        if (flags_length & L2TP_AVP_HIDDEN)
            PRINT("?");
        unsigned vendor = get_be16(p + 2);
        unsigned type = get_be16(p + 4);
        const uint8_t *value = p + l2tp_avp_header_length;
        unsigned value_length = avp_length - l2tp_avp_header_length;
        if (vendor != 0) {
            PRINT("VENDOR%04x:", vendor);
            PRINT("ATTR%04x", type);
            PRINT("(");
            print_l2tp_hex(ctx, value, value_length);
            PRINT(")");
        } else {
            PRINT("%s(", value_name(l2tp_avp_names, "AVP-#%u", type));
            if (flags_length & L2TP_AVP_HIDDEN)
                PRINT("???");
            else
                print_l2tp_avp_value(ctx, type, value, value_length);
            PRINT(")");
        }
        remaining -= avp_length;
        p += avp_length;
    }
}

} // namespace

void print_l2tp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    const uint8_t *cp = p;
    if (!bytes_available(ctx, cp, 2)) {
        PRINT("%s", tstr);
        return;
    }
    unsigned flags = get_be16(cp);
    unsigned version = flags & L2TP_VERSION_MASK;
    if (version == L2TP_VERSION_L2F) {
        PRINT(" l2f:");
        return;
    }
    if (version != L2TP_VERSION_L2TP) {
        PRINT(" Unknown Version, neither L2F(1) nor L2TP(2)");
        return;
    }
    PRINT(" l2tp:[");
    for (const value_name_table *f = l2tp_flag_letters; f->name != nullptr; ++f)
        if (flags & f->value)
            PRINT("%s", f->name);
    PRINT("]");
    cp += 2;

    unsigned length_field = 0;
    if (flags & L2TP_FLAG_LENGTH) {
        if (!bytes_available(ctx, cp, 2)) {
            PRINT("%s", tstr);
            return;
        }
        length_field = get_be16(cp);
        cp += 2;
    }
    if (!bytes_available(ctx, cp, 2)) {
        PRINT("%s", tstr);
        return;
    }
    PRINT("(%u/", unsigned(get_be16(cp)));
    cp += 2;
    if (!bytes_available(ctx, cp, 2)) {
        PRINT("%s", tstr);
        return;
    }
    PRINT("%u)", unsigned(get_be16(cp)));
    cp += 2;
    if (flags & L2TP_FLAG_SEQUENCE) {
        if (!bytes_available(ctx, cp, 2)) {
            PRINT("%s", tstr);
            return;
        }
        PRINT("Ns=%u,", unsigned(get_be16(cp)));
        cp += 2;
        if (!bytes_available(ctx, cp, 2)) {
            PRINT("%s", tstr);
            return;
        }
        PRINT("Nr=%u", unsigned(get_be16(cp)));
        cp += 2;
    }
    // The header length is counted, not pointed to: the padding need not
    // have been captured, and whatever reads past it tests its own bytes.
    unsigned header_length = unsigned(cp - p);
    if (flags & L2TP_FLAG_OFFSET) {
        if (!bytes_available(ctx, cp, 2)) {
            PRINT("%s", tstr);
            return;
        }
        header_length += 2 + get_be16(cp);
    }

    if (flags & L2TP_FLAG_LENGTH) {
        if (length < length_field) {
            PRINT(" Length %u larger than packet", length_field);
            return;
        }
        length = length_field;
    }
    if (length < header_length) {
        PRINT(" Length %u smaller than header length", length);
        return;
    }

    if (!(flags & L2TP_FLAG_TYPE)) {
        PRINT(" {");
        print_ppp(ctx, p + header_length, length - header_length);
        PRINT("}");
        return;
    }
    if (!(flags & L2TP_FLAG_LENGTH)) {
        PRINT(" No length");
        return;
    }
    if (length == header_length) {
        PRINT(" ZLB");
        return;
    }
    print_l2tp_avps(ctx, p + header_length, length - header_length);
}
