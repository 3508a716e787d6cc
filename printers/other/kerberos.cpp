// Kerberos version 4 (MIT Project Athena), and recognition of version 5
// (RFC 4120) messages.
//
//   0  version (4)
//   1  message type << 1 | byte order of the sender (1 little-endian)
//   2  the type's fields; a principal is three NUL-terminated strings:
//      name, instance, realm.  Numbers are in the sender's byte order.
//
// A version 5 message starts with an ASN.1 application tag (0x6a AS-REQ,
// 0x6b AS-REP) and is only marked.
#include "printers/other/kerberos.h"

namespace {

constexpr value_name_table krb4_msg_names[] = {
    {2, "KDC_REQUEST"}, {4, "KDC_REPLY"}, {6, "APPL_REQUEST"}, {8, "APPL_REQUEST_MUTUAL"},
    {10, "ERR_REPLY"}, {12, "PRIVATE"}, {14, "SAFE"}, {16, "APPL_ERR"}, {126, "DIE"},
    {0, nullptr},
};

constexpr value_name_table krb4_error_names[] = {
    {0, "OK"}, {1, "NAME_EXP"}, {2, "SERVICE_EXP"}, {3, "AUTH_EXP"}, {4, "PKT_VER"},
    {5, "NAME_MAST_KEY_VER"}, {6, "SERV_MAST_KEY_VER"}, {7, "BYTE_ORDER"},
    {8, "PRINCIPAL_UNKNOWN"}, {9, "PRINCIPAL_NOT_UNIQUE"}, {10, "NULL_KEY"},
    {0, nullptr},
};

constexpr uint8_t KRB4_KDC_REQUEST = 2;
constexpr uint8_t KRB4_KDC_REPLY = 4;
constexpr uint8_t KRB4_APPL_REQUEST = 6;
constexpr uint8_t KRB4_ERR_REPLY = 10;
constexpr uint8_t KRB5_AS_REQ_TAG = 106;
constexpr uint8_t KRB5_AS_REP_TAG = 107;

const char trunc_marker[] = " [|kerberos]";

// A 16-bit number in the sender's byte order; the bytes were captured.
unsigned get_sender16(const uint8_t *p, bool little_endian)
{
    return little_endian ? get_le16(p) : get_be16(p);
}

// A 32-bit number in the sender's byte order; the bytes were captured.
uint32_t get_sender32(const uint8_t *p, bool little_endian)
{
    return little_endian ? get_le32(p) : get_be32(p);
}

} // namespace

const uint8_t *print_krb_string(dissect_context *ctx, const uint8_t *cp, const uint8_t *end)
{
    // Escaped text is gathered and printed in pieces (each byte gives at
    // most four characters).
    char text[132];
    unsigned used = 0;
    for (;; ++cp) {
        if (cp >= end || !bytes_available(ctx, cp, 1)) {
            text[used] = '\0';
            PRINT("%s", text);
            return nullptr;
        }
        uint8_t c = get_u8(cp);
        if (c == 0)
            break;
        if (c & 0x80) {
            text[used++] = 'M';
            text[used++] = '-';
            c &= 0x7f;
        }
        if (c < 0x20 || c > 0x7e) {
            text[used++] = '^';
            c ^= 0x40;
        }
        text[used++] = char(c);
        if (used >= sizeof text - 4) {
            text[used] = '\0';
            PRINT("%s", text);
            used = 0;
        }
    }
    text[used] = '\0';
    PRINT("%s", text);
    return cp + 1;
}

const uint8_t *print_krb_principal(dissect_context *ctx, const uint8_t *msg)
{
    const uint8_t *cp = print_krb_string(ctx, msg + 2, ctx->snapend);
    if (cp != nullptr) {
        PRINT(".");
        cp = print_krb_string(ctx, cp, ctx->snapend);
    }
    if (cp != nullptr) {
        PRINT("@");
        cp = print_krb_string(ctx, cp, ctx->snapend);
    }
    if (cp == nullptr)
        PRINT("%s", trunc_marker);
    return cp;
}

void print_krb(dissect_context *ctx, const uint8_t *p)
{
    if (!bytes_available(ctx, p, 1)) {
        PRINT("%s", trunc_marker);
        return;
    }
    uint8_t version = get_u8(p);
    switch (version) {
    case 1:
    case 2:
    case 3:
        PRINT(" v%d", version);
        return;
    case KRB5_AS_REQ_TAG:
    case KRB5_AS_REP_TAG:
        PRINT(" v5");
        return;
    case 4:
        break;
    default:
        return;
    }

    PRINT(" v%d", version);
    if (!bytes_available(ctx, p + 1, 1)) {
        PRINT("%s", trunc_marker);
        return;
    }
    uint8_t type_byte = get_u8(p + 1);
    bool little_endian = (type_byte & 1) != 0;
    uint8_t type = type_byte & 0xfe;
    PRINT(" %s %s: ", little_endian ? "le" : "be", value_name(krb4_msg_names, "#%d", type));

    const uint8_t *cp;
    switch (type) {
    case KRB4_KDC_REQUEST:
        cp = print_krb_principal(ctx, p);
        if (cp == nullptr)
            return;
        cp += 4; // time stamp
        if (!bytes_available(ctx, cp, 1)) {
            PRINT("%s", trunc_marker);
            return;
        }
        PRINT(" %dmin ", get_u8(cp) * 5);
        cp = print_krb_string(ctx, cp + 1, ctx->snapend);
        if (cp != nullptr) {
            PRINT(".");
            cp = print_krb_string(ctx, cp, ctx->snapend);
        }
        if (cp == nullptr)
            PRINT("%s", trunc_marker);
        return;

    case KRB4_KDC_REPLY:
        cp = print_krb_principal(ctx, p);
        if (cp == nullptr)
            return;
        cp += 10;
        if (!bytes_available(ctx, cp, 2)) {
            PRINT("%s", trunc_marker);
            return;
        }
        PRINT(" (%d)", int(get_sender16(cp, little_endian)));
        return;

    case KRB4_APPL_REQUEST:
        if (!bytes_available(ctx, p + 2, 1)) {
            PRINT("%s", trunc_marker);
            return;
        }
        PRINT("v%d ", get_u8(p + 2));
        cp = print_krb_string(ctx, p + 3, ctx->snapend);
        if (cp == nullptr || !bytes_available(ctx, cp, 1)) {
            PRINT("%s", trunc_marker);
            return;
        }
        PRINT(" (%d)", get_u8(cp));
        if (!bytes_available(ctx, cp + 1, 1)) {
            PRINT("%s", trunc_marker);
            return;
        }
        PRINT(" (%d)", get_u8(cp + 1));
        return;

    case KRB4_ERR_REPLY:
        cp = print_krb_principal(ctx, p);
        if (cp == nullptr)
            return;
        // After the principal: a 4-byte time stamp, the 4-byte error code,
        // then the error text.
        if (!bytes_available(ctx, cp + 4, 4)) {
            PRINT("%s", trunc_marker);
            return;
        }
        PRINT(" %s ", value_name(krb4_error_names, "#%d", get_sender32(cp + 4, little_endian)));
        if (print_krb_string(ctx, cp + 8, ctx->snapend) == nullptr)
            PRINT("%s", trunc_marker);
        return;

    default:
        PRINT("(unknown)");
        return;
    }
}
