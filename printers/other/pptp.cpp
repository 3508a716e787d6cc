// PPTP control connection messages (RFC 2637), TCP port 1723.
//
//   0  length            2  PPTP message type (1 control, 2 management)
//   4  magic cookie 0x1A2B3C4D
//   8  control message type   10 reserved
//   12 body: the fields of the control message, back to back
//
// Each field prints as NAME(value) in the order it stands in the message;
// only the first message of a segment is decoded.
#include "printers/other/pptp.h"

namespace {

constexpr uint32_t PPTP_MAGIC_COOKIE = 0x1A2B3C4D;

constexpr const char *pptp_ctrl_msg_names[] = {
    "NOT_DEFINED", "SCCRQ", "SCCRP", "StopCCRQ", "StopCCRP", "ECHORQ", "ECHORP", "OCRQ",
    "OCRP", "ICRQ", "ICRP", "ICCN", "CCRQ", "CDN", "WEN", "SLI",
};
constexpr unsigned ctrl_msg_count = sizeof pptp_ctrl_msg_names / sizeof pptp_ctrl_msg_names[0];

enum ctrl_msg : uint16_t {
    SCCRP = 2, StopCCRP = 4, ECHORP = 6, OCRP = 8, ICRP = 10, CDN = 13,
};

// Result codes, by the message that carries them.
constexpr value_name_table sccrp_result_names[] = {
    {1, "Successful channel establishment"},
    {2, "General error"},
    {3, "Command channel already exists"},
    {4, "Requester is not authorized to establish a command channel"},
    {5, "The protocol version of the requester is not supported"},
    {0, nullptr},
};
constexpr value_name_table stop_echo_result_names[] = {
    {1, "OK"}, {2, "General Error"}, {0, nullptr},
};
constexpr value_name_table ocrp_result_names[] = {
    {1, "Connected"}, {2, "General Error"}, {3, "No Carrier"}, {4, "Busy"},
    {5, "No Dial Tone"}, {6, "Time-out"}, {7, "Do Not Accept"}, {0, nullptr},
};
constexpr value_name_table icrp_result_names[] = {
    {1, "Connect"}, {2, "General Error"}, {3, "Do Not Accept"}, {0, nullptr},
};
constexpr value_name_table cdn_result_names[] = {
    {1, "Lost Carrier"}, {2, "General Error"}, {3, "Admin Shutdown"}, {4, "Request"}, {0, nullptr},
};

constexpr value_name_table pptp_err_code_names[] = {
    {0, "None"}, {1, "Not-Connected"}, {2, "Bad-Format"}, {3, "Bad-Value"},
    {4, "No-Resource"}, {5, "Bad-Call-ID"}, {6, "PAC-Error"}, {0, nullptr},
};

constexpr value_name_table pptp_reason_names[] = {
    {1, "None"}, {2, "Stop-Protocol"}, {3, "Stop-Local-Shutdown"}, {0, nullptr},
};

// How a field prints.
enum field_kind : uint8_t {
    F_RESERVED,    // tested, not printed
    F_PROTO_VER,   // high.low
    F_FRAME_CAP,
    F_BEARER_CAP,
    F_UNSIGNED,    // 16 or 32 bits, %u
    F_ACCM,        // 0x%08x
    F_BEARER_TYPE,
    F_FRAME_TYPE,
    F_RESULT_CODE,
    F_ERR_CODE,
    F_REASON,
    F_TEXT,        // at most size characters, up to a NUL
};

struct pptp_field {
    field_kind kind;
    uint8_t size;
    const char *name;
};

constexpr pptp_field RESERVED1 = {F_RESERVED, 1, nullptr};
constexpr pptp_field RESERVED2 = {F_RESERVED, 2, nullptr};
constexpr pptp_field PROTO_VER = {F_PROTO_VER, 2, "PROTO_VER"};
constexpr pptp_field FRAME_CAP = {F_FRAME_CAP, 4, "FRAME_CAP"};
constexpr pptp_field BEARER_CAP = {F_BEARER_CAP, 4, "BEARER_CAP"};
constexpr pptp_field MAX_CHAN = {F_UNSIGNED, 2, "MAX_CHAN"};
constexpr pptp_field FIRM_REV = {F_UNSIGNED, 2, "FIRM_REV"};
constexpr pptp_field CALL_ID = {F_UNSIGNED, 2, "CALL_ID"};
constexpr pptp_field PEER_CALL_ID = {F_UNSIGNED, 2, "PEER_CALL_ID"};
constexpr pptp_field CALL_SER_NUM = {F_UNSIGNED, 2, "CALL_SER_NUM"};
constexpr pptp_field RECV_WIN = {F_UNSIGNED, 2, "RECV_WIN"};
constexpr pptp_field PROC_DELAY = {F_UNSIGNED, 2, "PROC_DELAY"};
constexpr pptp_field PHONE_NO_LEN = {F_UNSIGNED, 2, "PHONE_NO_LEN"};
constexpr pptp_field CAUSE_CODE = {F_UNSIGNED, 2, "CAUSE_CODE"};
constexpr pptp_field DIALED_NO_LEN = {F_UNSIGNED, 2, "DIALED_NO_LEN"};
constexpr pptp_field DIALING_NO_LEN = {F_UNSIGNED, 2, "DIALING_NO_LEN"};
constexpr pptp_field ID = {F_UNSIGNED, 4, "ID"};
constexpr pptp_field MIN_BPS = {F_UNSIGNED, 4, "MIN_BPS"};
constexpr pptp_field MAX_BPS = {F_UNSIGNED, 4, "MAX_BPS"};
constexpr pptp_field CONN_SPEED = {F_UNSIGNED, 4, "CONN_SPEED"};
constexpr pptp_field PHY_CHAN_ID = {F_UNSIGNED, 4, "PHY_CHAN_ID"};
constexpr pptp_field CRC_ERR = {F_UNSIGNED, 4, "CRC_ERR"};
constexpr pptp_field FRAMING_ERR = {F_UNSIGNED, 4, "FRAMING_ERR"};
constexpr pptp_field HARDWARE_OVERRUN = {F_UNSIGNED, 4, "HARDWARE_OVERRUN"};
constexpr pptp_field BUFFER_OVERRUN = {F_UNSIGNED, 4, "BUFFER_OVERRUN"};
constexpr pptp_field TIMEOUT_ERR = {F_UNSIGNED, 4, "TIMEOUT_ERR"};
constexpr pptp_field ALIGN_ERR = {F_UNSIGNED, 4, "ALIGN_ERR"};
constexpr pptp_field SEND_ACCM = {F_ACCM, 4, "SEND_ACCM"};
constexpr pptp_field RECV_ACCM = {F_ACCM, 4, "RECV_ACCM"};
constexpr pptp_field BEARER_TYPE = {F_BEARER_TYPE, 4, "BEARER_TYPE"};
constexpr pptp_field FRAME_TYPE = {F_FRAME_TYPE, 4, "FRAME_TYPE"};
constexpr pptp_field RESULT_CODE = {F_RESULT_CODE, 1, "RESULT_CODE"};
constexpr pptp_field ERR_CODE = {F_ERR_CODE, 1, "ERR_CODE"};
constexpr pptp_field REASON = {F_REASON, 1, "REASON"};
constexpr pptp_field HOSTNAME = {F_TEXT, 64, "HOSTNAME"};
constexpr pptp_field VENDOR = {F_TEXT, 64, "VENDOR"};
constexpr pptp_field PHONE_NO = {F_TEXT, 64, "PHONE_NO"};
constexpr pptp_field SUB_ADDR = {F_TEXT, 64, "SUB_ADDR"};
constexpr pptp_field DIALED_NO = {F_TEXT, 64, "DIALED_NO"};
constexpr pptp_field DIALING_NO = {F_TEXT, 64, "DIALING_NO"};
constexpr pptp_field CALL_STATS = {F_TEXT, 128, "CALL_STATS"};
constexpr pptp_field END = {F_RESERVED, 0, nullptr};

// The body of each control message from byte 12, fields back to back.
constexpr pptp_field sccrq_fields[] = {PROTO_VER, RESERVED2, FRAME_CAP, BEARER_CAP, MAX_CHAN, FIRM_REV,
                                       HOSTNAME, VENDOR, END};
constexpr pptp_field sccrp_fields[] = {PROTO_VER, RESULT_CODE, ERR_CODE, FRAME_CAP, BEARER_CAP, MAX_CHAN,
                                       FIRM_REV, HOSTNAME, VENDOR, END};
constexpr pptp_field stopccrq_fields[] = {REASON, RESERVED1, RESERVED2, END};
constexpr pptp_field stopccrp_fields[] = {RESULT_CODE, ERR_CODE, RESERVED2, END};
constexpr pptp_field echorq_fields[] = {ID, END};
constexpr pptp_field echorp_fields[] = {ID, RESULT_CODE, ERR_CODE, RESERVED2, END};
constexpr pptp_field ocrq_fields[] = {CALL_ID, CALL_SER_NUM, MIN_BPS, MAX_BPS, BEARER_TYPE, FRAME_TYPE,
                                      RECV_WIN, PROC_DELAY, PHONE_NO_LEN, RESERVED2, PHONE_NO, SUB_ADDR, END};
constexpr pptp_field ocrp_fields[] = {CALL_ID, PEER_CALL_ID, RESULT_CODE,
                                      ERR_CODE, CAUSE_CODE, CONN_SPEED, RECV_WIN, PROC_DELAY, PHY_CHAN_ID, END};
constexpr pptp_field icrq_fields[] = {CALL_ID, CALL_SER_NUM, BEARER_TYPE, PHY_CHAN_ID, DIALED_NO_LEN,
                                      DIALING_NO_LEN, DIALED_NO, DIALING_NO, SUB_ADDR, END};
constexpr pptp_field icrp_fields[] = {CALL_ID, PEER_CALL_ID, RESULT_CODE, ERR_CODE, RECV_WIN, PROC_DELAY,
                                      RESERVED2, END};
constexpr pptp_field iccn_fields[] = {PEER_CALL_ID, RESERVED2, CONN_SPEED, RECV_WIN, PROC_DELAY, FRAME_TYPE, END};
constexpr pptp_field ccrq_fields[] = {CALL_ID, RESERVED2, END};
constexpr pptp_field cdn_fields[] = {CALL_ID, RESULT_CODE, ERR_CODE, CAUSE_CODE, RESERVED2, CALL_STATS, END};
constexpr pptp_field wen_fields[] = {PEER_CALL_ID, RESERVED2, CRC_ERR, FRAMING_ERR, HARDWARE_OVERRUN,
                                     BUFFER_OVERRUN, TIMEOUT_ERR, ALIGN_ERR, END};
constexpr pptp_field sli_fields[] = {PEER_CALL_ID, RESERVED2, SEND_ACCM, RECV_ACCM, END};

// Indexed by control message type; type 0 has no body.
constexpr const pptp_field *pptp_bodies[ctrl_msg_count] = {
    nullptr, sccrq_fields, sccrp_fields, stopccrq_fields, stopccrp_fields, echorq_fields,
    echorp_fields, ocrq_fields, ocrp_fields, icrq_fields, icrp_fields, iccn_fields,
    ccrq_fields, cdn_fields, wen_fields, sli_fields,
};

const value_name_table *result_names_of(unsigned msg_type)
{
    switch (msg_type) {
    case SCCRP: return sccrp_result_names;
    case StopCCRP:
    case ECHORP: return stop_echo_result_names;
    case OCRP: return ocrp_result_names;
    case ICRP: return icrp_result_names;
    case CDN: return cdn_result_names;
    default: return nullptr;
    }
}

// A one-byte code: NAME(%u, and at -v :name.
void print_code(dissect_context *ctx, const pptp_field &f, uint8_t code, const value_name_table *names)
{
    PRINT(" %s(%u", f.name, code);
    if (ctx->verbose && names != nullptr)
        PRINT(":%s", value_name(names, "?", code));
    PRINT(")");
}

// The field of f.size bytes at p, whose bytes were captured.
void print_field(dissect_context *ctx, const pptp_field &f, const uint8_t *p, unsigned msg_type)
{
    switch (f.kind) {
    case F_RESERVED:
        break;
    case F_PROTO_VER:
        PRINT(" %s(%u.%u)", f.name, get_u8(p), get_u8(p + 1));
        break;
    case F_FRAME_CAP: {
        uint8_t last = get_u8(p + 3);
        PRINT(" %s(%s%s)", f.name, (last & 0x1) ? "A" : "", (last & 0x2) ? "S" : "");
        break;
    }
    case F_BEARER_CAP: {
        uint32_t v = get_be32(p);
        PRINT(" %s(%s%s)", f.name, (v & 0x2) ? "D" : "", (v & 0x1) ? "A" : "");
        break;
    }
    case F_UNSIGNED:
        PRINT(" %s(%u)", f.name, f.size == 2 ? unsigned(get_be16(p)) : unsigned(get_be32(p)));
        break;
    case F_ACCM:
        PRINT(" %s(0x%08x)", f.name, get_be32(p));
        break;
    case F_BEARER_TYPE: {
        uint32_t v = get_be32(p);
        PRINT(" %s(%s)", f.name, v == 1 ? "A" : v == 2 ? "D" : v == 3 ? "Any" : "?");
        break;
    }
    case F_FRAME_TYPE: {
        uint32_t v = get_be32(p);
        PRINT(" %s(%s)", f.name, v == 1 ? "A" : v == 2 ? "S" : v == 3 ? "E" : "?");
        break;
    }
    case F_RESULT_CODE:
        print_code(ctx, f, get_u8(p), result_names_of(msg_type));
        break;
    case F_ERR_CODE:
        print_code(ctx, f, get_u8(p), pptp_err_code_names);
        break;
    case F_REASON:
        print_code(ctx, f, get_u8(p), pptp_reason_names);
        break;
    case F_TEXT: {
        char text[129];
        get_bytes(text, p, f.size);
        text[f.size] = '\0';
        PRINT(" %s(%s)", f.name, text);
        break;
    }
    }
}

} // namespace

void print_pptp(dissect_context *ctx, const uint8_t *p)
{
    const char *trunc = " [|pptp]";
    PRINT(": pptp");

    if (!bytes_available(ctx, p, 2)) {
        PRINT("%s", trunc);
        return;
    }
    if (ctx->verbose)
        PRINT(" Length=%u", get_be16(p));

    if (!bytes_available(ctx, p + 2, 2)) {
        PRINT("%s", trunc);
        return;
    }
    if (ctx->verbose) {
        uint16_t type = get_be16(p + 2);
        PRINT("%s", type == 1 ? " CTRL-MSG" : type == 2 ? " MGMT-MSG" : " UNKNOWN-MSG-TYPE");
    }

    if (!bytes_available(ctx, p + 4, 4)) {
        PRINT("%s", trunc);
        return;
    }
    uint32_t cookie = get_be32(p + 4);
    if (cookie != PPTP_MAGIC_COOKIE)
        PRINT(" UNEXPECTED Magic-Cookie!!(%08x)", cookie);
    if (cookie != PPTP_MAGIC_COOKIE || ctx->verbose)
        PRINT(" Magic-Cookie=%08x", cookie);

    if (!bytes_available(ctx, p + 8, 2)) {
        PRINT("%s", trunc);
        return;
    }
    unsigned msg_type = get_be16(p + 8);
    if (msg_type >= ctrl_msg_count)
        PRINT(" UNKNOWN_CTRL_MSGTYPE(%u)", msg_type);
    else
        PRINT(" CTRL_MSGTYPE=%s", pptp_ctrl_msg_names[msg_type]);
    if (!bytes_available(ctx, p + 10, 2)) {
        PRINT("%s", trunc);
        return;
    }
    if (msg_type >= ctrl_msg_count || pptp_bodies[msg_type] == nullptr)
        return;

    const uint8_t *at = p + 12;
    for (const pptp_field *f = pptp_bodies[msg_type]; f->size != 0; at += f->size, ++f) {
        if (!bytes_available(ctx, at, f->size)) {
            PRINT("%s", trunc);
            return;
        }
        print_field(ctx, *f, at, msg_type);
    }
}
