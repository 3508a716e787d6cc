// Kerberos version 4 (MIT Project Athena), and recognition of version 5
// (RFC 4120) messages.
//
//   0  version (4)
//   1  message type << 1 | byte order of the sender (1 little-endian)
//   2  the type's fields; a principal is three NUL-terminated strings:
//      name, instance, realm.  Numbers are in the sender's byte order.
//
// A version 5 message (RFC 4120) is DER: an application tag naming the
// message (10 AS-REQ, 11 AS-REP, 12 TGS-REQ, 13 TGS-REP, 14 AP-REQ, 15
// AP-REP, 20 KRB-SAFE, 21 KRB-PRIV, 22 KRB-CRED, 30 KRB-ERROR) around a
// SEQUENCE of context-tagged fields:
//   KDC-REQ:   [1] pvno, [2] msg-type, [3] padata, [4] req-body: [0]
//              kdc-options, [1] cname, [2] realm, [3] sname, [4] from,
//              [5] till, [6] rtime, [7] nonce, [8] etype list, ...
//   KDC-REP:   [0] pvno, [1] msg-type, [2] padata, [3] crealm, [4] cname,
//              [5] ticket, [6] enc-part
//   AP-REQ:    [0] pvno, [1] msg-type, [2] ap-options, [3] ticket,
//              [4] authenticator;  AP-REP: ..., [2] enc-part
//   KRB-ERROR: [0] pvno, [1] msg-type, [2] ctime, [3] cusec, [4] stime,
//              [5] susec, [6] error-code, [7] crealm, [8] cname, [9] realm,
//              [10] sname, [11] e-text, [12] e-data
// PrincipalName: [0] name-type, [1] SEQUENCE OF KerberosString; Ticket:
// [APPLICATION 1] [0] tkt-vno, [1] realm, [2] sname, [3] enc-part;
// EncryptedData: [0] etype, [1] kvno, [2] cipher.  Without -v an AS-REQ or
// AS-REP is only marked " v5"; with -v every message prints its type, the
// client and server principals with their realms (and the error code),
// then one field a line.  On TCP a 4-byte record mark comes first.
#include "printers/other/kerberos.h"

#include "dissect/cursor.h"

namespace {

constexpr value_name_table krb4_msg_names[] = {
    {2, "KDC_REQUEST"}, {4, "KDC_REPLY"}, {6, "APPL_REQUEST"}, {8, "APPL_REQUEST_MUTUAL"},
    {10, "ERR_REPLY"},  {12, "PRIVATE"},  {14, "SAFE"},        {16, "APPL_ERR"},
    {126, "DIE"},       {0, nullptr},
};

constexpr value_name_table krb4_error_names[] = {
    {0, "OK"},
    {1, "NAME_EXP"},
    {2, "SERVICE_EXP"},
    {3, "AUTH_EXP"},
    {4, "PKT_VER"},
    {5, "NAME_MAST_KEY_VER"},
    {6, "SERV_MAST_KEY_VER"},
    {7, "BYTE_ORDER"},
    {8, "PRINCIPAL_UNKNOWN"},
    {9, "PRINCIPAL_NOT_UNIQUE"},
    {10, "NULL_KEY"},
    {0, nullptr},
};

constexpr uint8_t KRB4_KDC_REQUEST = 2;
constexpr uint8_t KRB4_KDC_REPLY = 4;
constexpr uint8_t KRB4_APPL_REQUEST = 6;
constexpr uint8_t KRB4_ERR_REPLY = 10;
constexpr uint8_t KRB5_AS_REQ_TAG = 106;
constexpr uint8_t KRB5_AS_REP_TAG = 107;

const char trunc_marker[] = " [|kerberos]";

// ---------------------------------------------------------------------------
// Version 5 tables (RFC 4120, RFC 6113, the IANA Kerberos registries).

constexpr value_name_table krb5_msg_names[] = {
    {10, "AS-REQ"},   {11, "AS-REP"},   {12, "TGS-REQ"},  {13, "TGS-REP"},   {14, "AP-REQ"}, {15, "AP-REP"},
    {20, "KRB-SAFE"}, {21, "KRB-PRIV"}, {22, "KRB-CRED"}, {30, "KRB-ERROR"}, {0, nullptr},
};

constexpr value_name_table krb5_enctype_names[] = {
    {1, "des-cbc-crc"},
    {2, "des-cbc-md4"},
    {3, "des-cbc-md5"},
    {16, "des3-cbc-sha1"},
    {17, "aes128-cts-hmac-sha1-96"},
    {18, "aes256-cts-hmac-sha1-96"},
    {19, "aes128-cts-hmac-sha256-128"},
    {20, "aes256-cts-hmac-sha384-192"},
    {23, "rc4-hmac"},
    {24, "rc4-hmac-exp"},
    {25, "camellia128-cts-cmac"},
    {26, "camellia256-cts-cmac"},
    {0, nullptr},
};

constexpr value_name_table krb5_error_names[] = {
    {0, "KDC_ERR_NONE"},
    {1, "KDC_ERR_NAME_EXP"},
    {2, "KDC_ERR_SERVICE_EXP"},
    {3, "KDC_ERR_BAD_PVNO"},
    {4, "KDC_ERR_C_OLD_MAST_KVNO"},
    {5, "KDC_ERR_S_OLD_MAST_KVNO"},
    {6, "KDC_ERR_C_PRINCIPAL_UNKNOWN"},
    {7, "KDC_ERR_S_PRINCIPAL_UNKNOWN"},
    {8, "KDC_ERR_PRINCIPAL_NOT_UNIQUE"},
    {9, "KDC_ERR_NULL_KEY"},
    {10, "KDC_ERR_CANNOT_POSTDATE"},
    {11, "KDC_ERR_NEVER_VALID"},
    {12, "KDC_ERR_POLICY"},
    {13, "KDC_ERR_BADOPTION"},
    {14, "KDC_ERR_ETYPE_NOSUPP"},
    {15, "KDC_ERR_SUMTYPE_NOSUPP"},
    {16, "KDC_ERR_PADATA_TYPE_NOSUPP"},
    {17, "KDC_ERR_TRTYPE_NOSUPP"},
    {18, "KDC_ERR_CLIENT_REVOKED"},
    {19, "KDC_ERR_SERVICE_REVOKED"},
    {20, "KDC_ERR_TGT_REVOKED"},
    {21, "KDC_ERR_CLIENT_NOTYET"},
    {22, "KDC_ERR_SERVICE_NOTYET"},
    {23, "KDC_ERR_KEY_EXPIRED"},
    {24, "KDC_ERR_PREAUTH_FAILED"},
    {25, "KDC_ERR_PREAUTH_REQUIRED"},
    {26, "KDC_ERR_SERVER_NOMATCH"},
    {27, "KDC_ERR_MUST_USE_USER2USER"},
    {28, "KDC_ERR_PATH_NOT_ACCEPTED"},
    {29, "KDC_ERR_SVC_UNAVAILABLE"},
    {31, "KRB_AP_ERR_BAD_INTEGRITY"},
    {32, "KRB_AP_ERR_TKT_EXPIRED"},
    {33, "KRB_AP_ERR_TKT_NYV"},
    {34, "KRB_AP_ERR_REPEAT"},
    {35, "KRB_AP_ERR_NOT_US"},
    {36, "KRB_AP_ERR_BADMATCH"},
    {37, "KRB_AP_ERR_SKEW"},
    {38, "KRB_AP_ERR_BADADDR"},
    {39, "KRB_AP_ERR_BADVERSION"},
    {40, "KRB_AP_ERR_MSG_TYPE"},
    {41, "KRB_AP_ERR_MODIFIED"},
    {42, "KRB_AP_ERR_BADORDER"},
    {44, "KRB_AP_ERR_BADKEYVER"},
    {45, "KRB_AP_ERR_NOKEY"},
    {46, "KRB_AP_ERR_MUT_FAIL"},
    {47, "KRB_AP_ERR_BADDIRECTION"},
    {48, "KRB_AP_ERR_METHOD"},
    {49, "KRB_AP_ERR_BADSEQ"},
    {50, "KRB_AP_ERR_INAPP_CKSUM"},
    {51, "KRB_AP_PATH_NOT_ACCEPTED"},
    {52, "KRB_ERR_RESPONSE_TOO_BIG"},
    {60, "KRB_ERR_GENERIC"},
    {61, "KRB_ERR_FIELD_TOOLONG"},
    {68, "KDC_ERR_WRONG_REALM"},
    {0, nullptr},
};

constexpr value_name_table krb5_padata_names[] = {
    {1, "PA-TGS-REQ"},          {2, "PA-ENC-TIMESTAMP"},  {3, "PA-PW-SALT"},      {11, "PA-ETYPE-INFO"},
    {16, "PA-PK-AS-REQ"},       {17, "PA-PK-AS-REP"},     {19, "PA-ETYPE-INFO2"}, {128, "PA-PAC-REQUEST"},
    {133, "PA-FX-COOKIE"},      {136, "PA-FX-FAST"},      {137, "PA-FX-ERROR"},   {138, "PA-ENCRYPTED-CHALLENGE"},
    {149, "PA-REQ-ENC-PA-REP"}, {150, "PA-AS-FRESHNESS"}, {0, nullptr},
};

// KDCOptions and APOptions: bit 0 is the first bit of the BIT STRING.
constexpr value_name_table krb5_kdc_option_names[] = {
    {1, "forwardable"},
    {2, "forwarded"},
    {3, "proxiable"},
    {4, "proxy"},
    {5, "allow-postdate"},
    {6, "postdated"},
    {8, "renewable"},
    {15, "canonicalize"},
    {26, "disable-transited-check"},
    {27, "renewable-ok"},
    {28, "enc-tkt-in-skey"},
    {30, "renew"},
    {31, "validate"},
    {0, nullptr},
};
constexpr value_name_table krb5_ap_option_names[] = {
    {1, "use-session-key"},
    {2, "mutual-required"},
    {0, nullptr},
};

constexpr unsigned KRB5_AS_REQ = 10, KRB5_AS_REP = 11, KRB5_TGS_REQ = 12, KRB5_TGS_REP = 13, KRB5_AP_REQ = 14,
                   KRB5_AP_REP = 15, KRB5_ERROR = 30;

// A 16-bit number in the sender's byte order; the bytes were captured.
unsigned get_sender16(const uint8_t *p, bool little_endian) { return little_endian ? get_le16(p) : get_be16(p); }

// A 32-bit number in the sender's byte order; the bytes were captured.
uint32_t get_sender32(const uint8_t *p, bool little_endian) { return little_endian ? get_le32(p) : get_be32(p); }

// ---------------------------------------------------------------------------
// DER on the bounded cursor: single-byte tags, definite lengths of at
// most four bytes (all that RFC 4120's messages use).

struct der_element {
    unsigned tag; // the identifier byte
    cursor value;
};

// The element at the front of c; false (c marked) when its header is cut
// or malformed, or its length runs past c.
bool der_next(cursor &c, der_element *e)
{
    e->tag = c.u8();
    unsigned first = c.u8();
    uint32_t length = first;
    if (first & 0x80) {
        unsigned n = first & 0x7f;
        if (n == 0 || n > 4 || (e->tag & 0x1f) == 0x1f)
            return false;
        length = 0;
        for (unsigned i = 0; i < n; ++i)
            length = (length << 8) | c.u8();
    }
    if (!c.ok())
        return false;
    e->value = c.sub(length);
    return c.ok();
}

// The value of an element with the given tag; false when another one or
// none comes.
bool der_expect(cursor &c, unsigned tag, cursor *value)
{
    der_element e;
    if (!der_next(c, &e) || e.tag != tag)
        return false;
    *value = e.value;
    return true;
}

// A DER INTEGER's value as a signed 32-bit number (wider ones keep their
// low 32 bits).
int32_t der_integer(cursor v)
{
    uint32_t n = v.remaining() != 0 && (v.peek_u8() & 0x80) ? ~0u : 0;
    while (v.declared_left() != 0 && v.ok())
        n = (n << 8) | v.u8();
    return int32_t(n);
}

// The context-tagged fields of a SEQUENCE: field[n] is the value inside
// [n] (its inner element's value).  Fields are optional; absent ones stay
// unset.
struct krb5_fields {
    cursor field[13];
    bool present[13];
};

void read_fields(cursor seq, krb5_fields *f)
{
    for (bool &b : f->present)
        b = false;
    while (!seq.empty() && seq.ok()) {
        der_element e;
        if (!der_next(seq, &e))
            break;
        unsigned n = e.tag - 0xa0;
        if (e.tag < 0xa0 || n >= 13)
            continue;
        der_element inner;
        if (der_next(e.value, &inner)) {
            f->field[n] = inner.value;
            f->present[n] = true;
        }
    }
}

// KerberosString or other text: the captured bytes, escaped.
void print_der_text(dissect_context *ctx, cursor v)
{
    unsigned n = v.remaining();
    const uint8_t *s = v.span(n);
    if (s != nullptr)
        print_counted_string(ctx, s, n, ctx->snapend);
}

// PrincipalName then "@realm": name components joined by "/".
void print_principal(dissect_context *ctx, cursor name, const cursor *realm)
{
    krb5_fields f;
    read_fields(name, &f);
    if (f.present[1]) {
        cursor strings = f.field[1];
        bool first = true;
        der_element e;
        while (!strings.empty() && der_next(strings, &e)) {
            if (!first)
                print_literal(ctx, "/");
            print_der_text(ctx, e.value);
            first = false;
        }
    }
    if (realm != nullptr) {
        print_literal(ctx, "@");
        print_der_text(ctx, *realm);
    }
}

void print_enctype(dissect_context *ctx, int32_t etype)
{
    PRINT("%s (%d)", value_name(krb5_enctype_names, "Unknown", uint32_t(etype)), etype);
}

// EncryptedData: "etype NAME (N), kvno K, length L".
void print_encrypted_data(dissect_context *ctx, const char *name, cursor v)
{
    krb5_fields f;
    read_fields(v, &f);
    PRINT("\n\t  %s", name);
    if (f.present[0]) {
        print_literal(ctx, " etype ");
        print_enctype(ctx, der_integer(f.field[0]));
    }
    if (f.present[1])
        PRINT(", kvno %u", uint32_t(der_integer(f.field[1])));
    if (f.present[2])
        PRINT(", length %u", f.field[2].declared_left());
}

// A Ticket ([APPLICATION 1], whose value v is): ", server NAME@REALM" for
// the summary, or its encrypted part's line.
void print_ticket(dissect_context *ctx, cursor v, bool summary)
{
    cursor seq;
    if (!der_expect(v, 0x30, &seq))
        return;
    krb5_fields f;
    read_fields(seq, &f);
    if (summary && f.present[2]) {
        print_literal(ctx, ", server ");
        print_principal(ctx, f.field[2], f.present[1] ? &f.field[1] : nullptr);
    }
    if (!summary && f.present[3])
        print_encrypted_data(ctx, "ticket", f.field[3]);
}

// A KerberosFlags BIT STRING: the 32 bits as a number and by name.
void print_flags(dissect_context *ctx, const char *name, cursor v, const value_name_table *names)
{
    v.u8(); // unused bits
    uint32_t bits = v.be32();
    if (!v.ok())
        return;
    PRINT("\n\t  %s 0x%08x [", name, bits);
    bool any = false;
    for (const value_name_table *row = names; row->name != nullptr; ++row) {
        if ((bits & (0x80000000u >> row->value)) == 0)
            continue;
        PRINT("%s%s", any ? ", " : "", row->name);
        any = true;
    }
    PRINT("%s", any ? "]" : "none]");
}

void print_padata(dissect_context *ctx, cursor v)
{
    der_element e;
    while (!v.empty() && der_next(v, &e)) {
        krb5_fields f;
        read_fields(e.value, &f);
        if (!f.present[1])
            continue;
        int32_t type = der_integer(f.field[1]);
        PRINT("\n\t  padata %s (%d)", value_name(krb5_padata_names, "Unknown", uint32_t(type)), type);
        if (f.present[2])
            PRINT(", length %u", f.field[2].declared_left());
    }
}

void print_kdc_req(dissect_context *ctx, const krb5_fields &m)
{
    if (!m.present[4])
        return;
    krb5_fields b;
    read_fields(m.field[4], &b);
    const cursor *realm = b.present[2] ? &b.field[2] : nullptr;
    if (b.present[1]) {
        print_literal(ctx, ", client ");
        print_principal(ctx, b.field[1], realm);
    }
    if (b.present[3]) {
        print_literal(ctx, ", server ");
        print_principal(ctx, b.field[3], realm);
    }
    if (m.present[3])
        print_padata(ctx, m.field[3]);
    if (b.present[0])
        print_flags(ctx, "kdc-options", b.field[0], krb5_kdc_option_names);
    if (b.present[4]) {
        print_literal(ctx, "\n\t  from ");
        print_der_text(ctx, b.field[4]);
    }
    if (b.present[5]) {
        print_literal(ctx, "\n\t  till ");
        print_der_text(ctx, b.field[5]);
    }
    if (b.present[6]) {
        print_literal(ctx, "\n\t  rtime ");
        print_der_text(ctx, b.field[6]);
    }
    if (b.present[7])
        PRINT("\n\t  nonce %u", uint32_t(der_integer(b.field[7])));
    if (b.present[8]) {
        print_literal(ctx, "\n\t  etypes ");
        cursor list = b.field[8];
        der_element e;
        bool first = true;
        while (!list.empty() && der_next(list, &e)) {
            if (!first)
                print_literal(ctx, ", ");
            print_enctype(ctx, der_integer(e.value));
            first = false;
        }
    }
}

void print_kdc_rep(dissect_context *ctx, const krb5_fields &m)
{
    if (m.present[4]) {
        print_literal(ctx, ", client ");
        print_principal(ctx, m.field[4], m.present[3] ? &m.field[3] : nullptr);
    }
    if (m.present[5])
        print_ticket(ctx, m.field[5], true);
    if (m.present[2])
        print_padata(ctx, m.field[2]);
    if (m.present[5])
        print_ticket(ctx, m.field[5], false);
    if (m.present[6])
        print_encrypted_data(ctx, "enc-part", m.field[6]);
}

void print_krb_error(dissect_context *ctx, const krb5_fields &m)
{
    if (m.present[6]) {
        int32_t code = der_integer(m.field[6]);
        PRINT(" %s (%d)", value_name(krb5_error_names, "Unknown", uint32_t(code)), code);
    }
    if (m.present[8]) {
        print_literal(ctx, ", client ");
        print_principal(ctx, m.field[8], m.present[7] ? &m.field[7] : nullptr);
    }
    if (m.present[10]) {
        print_literal(ctx, ", server ");
        print_principal(ctx, m.field[10], m.present[9] ? &m.field[9] : nullptr);
    }
    if (m.present[4]) {
        print_literal(ctx, "\n\t  stime ");
        print_der_text(ctx, m.field[4]);
    }
    if (m.present[11]) {
        print_literal(ctx, "\n\t  e-text ");
        print_der_text(ctx, m.field[11]);
    }
    if (m.present[12])
        PRINT("\n\t  e-data, length %u", m.field[12].declared_left());
}

// A version 5 message at -v: its type by name, the principals, then one
// field a line; " [|kerberos]" at the end when the capture ends inside the
// message (what is printed comes from the bytes there are).  length is
// what the message may span.
void print_krb5(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    cursor c = make_cursor(ctx, p, length);
    der_element app;
    cursor seq;
    if (!der_next(c, &app)) {
        print_truncated(ctx, c, "kerberos");
        return;
    }
    bool cut = app.value.remaining() < app.value.declared_left();
    if (!der_expect(app.value, 0x30, &seq)) {
        print_literal(ctx, trunc_marker);
        return;
    }
    unsigned type = app.tag & 0x1f;
    PRINT(" %s", value_name(krb5_msg_names, "Unknown", type));
    krb5_fields m;
    read_fields(seq, &m);
    switch (type) {
        case KRB5_AS_REQ:
        case KRB5_TGS_REQ: print_kdc_req(ctx, m); break;
        case KRB5_AS_REP:
        case KRB5_TGS_REP: print_kdc_rep(ctx, m); break;
        case KRB5_AP_REQ:
            if (m.present[3])
                print_ticket(ctx, m.field[3], true);
            if (m.present[2])
                print_flags(ctx, "ap-options", m.field[2], krb5_ap_option_names);
            if (m.present[3])
                print_ticket(ctx, m.field[3], false);
            if (m.present[4])
                print_encrypted_data(ctx, "authenticator", m.field[4]);
            break;
        case KRB5_AP_REP:
            if (m.present[2])
                print_encrypted_data(ctx, "enc-part", m.field[2]);
            break;
        case KRB5_ERROR: print_krb_error(ctx, m); break;
        default: break;
    }
    if (cut)
        print_literal(ctx, trunc_marker);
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

void print_krb(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (!bytes_available(ctx, p, 1)) {
        PRINT("%s", trunc_marker);
        return;
    }
    uint8_t version = get_u8(p);
    switch (version) {
        case 1:
        case 2:
        case 3: PRINT(" v%d", version); return;
        case KRB5_AS_REQ_TAG:
        case KRB5_AS_REP_TAG:
            PRINT(" v5");
            if (ctx->verbose >= 1)
                print_krb5(ctx, p, length);
            return;
        case 0x6c:
        case 0x6d:
        case 0x6e:
        case 0x6f:
        case 0x74:
        case 0x75:
        case 0x76:
        case 0x7e:
            // The other version 5 messages: named from -v on.
            if (ctx->verbose >= 1) {
                PRINT(" v5");
                print_krb5(ctx, p, length);
            }
            return;
        case 4: break;
        default: return;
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

        default: PRINT("(unknown)"); return;
    }
}

void print_krb_tcp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    // Verbosity 0 prints nothing after the segment's length, as before.
    if (ctx->verbose < 1 || length <= 4 || !bytes_available(ctx, p, 5))
        return;
    unsigned tag = get_u8(p + 4);
    if (tag < 0x6a || tag > 0x7e)
        return;
    print_literal(ctx, ": v5");
    print_krb5(ctx, p + 4, length - 4);
}
