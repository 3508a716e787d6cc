// IEEE 802.1X-2010 EAP over LAN (ethertype 0x888e).
//
// EAPOL header: protocol version (1), packet type (1), body length (2),
// then the body: an EAP packet (RFC 3748: code 1, identifier 1, length 2
// counting the EAP header, and for requests and responses a type byte and
// its data), nothing for Start and Logoff, a key descriptor, an ASF alert,
// or an MKPDU.
//
// Key descriptors: type 1 RC4 (key length 2, replay counter 8, key IV 16,
// key index 1, signature 16, key), type 2 IEEE 802.11 RSN and 254 WPA (key
// information 2, key length 2, replay counter 8, nonce 32, key IV 16, RSC
// 8, reserved 8, MIC 16, key data length 2, key data).
//
// The TLS-based EAP methods (TLS, TTLS, PEAP, FAST, TEAP) start their data
// with a flags byte (length included, more fragments, start, and for the
// tunnelled methods a version in the low 3 bits) and, with the length flag,
// the 4-byte length of the whole TLS message.  MKPDUs (802.1X-2010 clause
// 11.11) begin with the basic parameter set; further parameter sets carry
// a type (1), 4 bits of their own, a 12-bit body length and the body; an
// ICV of 16 bytes ends the MKPDU.
#include "printers/other/eapol.h"

#include "names/names.h"
#include "printers/other/l2_text.h"

namespace {

enum eapol_type : uint8_t {
    eapol_eap = 0,
    eapol_start = 1,
    eapol_logoff = 2,
    eapol_key = 3,
    eapol_asf_alert = 4,
    eapol_mka = 5,
};

constexpr value_name_table eapol_type_names[] = {
    {eapol_eap, "EAP packet"},
    {eapol_start, "Start"},
    {eapol_logoff, "Logoff"},
    {eapol_key, "Key"},
    {eapol_asf_alert, "Encapsulated ASF Alert"},
    {eapol_mka, "MKA"},
    {6, "Announcement (Generic)"},
    {7, "Announcement (Specific)"},
    {8, "Announcement-Req"},
    {0, nullptr},
};

enum eap_code : uint8_t {
    eap_request = 1,
    eap_response = 2,
    eap_success = 3,
    eap_failure = 4,
    eap_initiate = 5,
    eap_finish = 6,
};

constexpr value_name_table eap_code_names[] = {
    {eap_request, "Request"},
    {eap_response, "Response"},
    {eap_success, "Success"},
    {eap_failure, "Failure"},
    {eap_initiate, "Initiate"},
    {eap_finish, "Finish"},
    {0, nullptr},
};

enum eap_type : uint8_t {
    eap_identity = 1,
    eap_notification = 2,
    eap_nak = 3,
    eap_md5 = 4,
    eap_otp = 5,
    eap_gtc = 6,
    eap_tls = 13,
    eap_leap = 17,
    eap_sim = 18,
    eap_ttls = 21,
    eap_aka = 23,
    eap_peap = 25,
    eap_mschapv2 = 26,
    eap_fast = 43,
    eap_aka_prime = 50,
    eap_teap = 55,
    eap_expanded = 254,
};

// IANA EAP method types.
constexpr value_name_table eap_type_names[] = {
    {eap_identity, "Identity"},
    {eap_notification, "Notification"},
    {eap_nak, "NAK"},
    {eap_md5, "MD5-Challenge"},
    {eap_otp, "OTP"},
    {eap_gtc, "GTC"},
    {9, "RSA Public Key"},
    {10, "DSS Unilateral"},
    {11, "KEA"},
    {12, "KEA-Validate"},
    {eap_tls, "TLS"},
    {14, "Defender Token"},
    {15, "RSA SecurID"},
    {16, "Arcot"},
    {eap_leap, "LEAP"},
    {eap_sim, "SIM"},
    {19, "SRP-SHA1"},
    {eap_ttls, "TTLS"},
    {22, "Remote Access Service"},
    {eap_aka, "AKA"},
    {24, "3Com Wireless"},
    {eap_peap, "PEAP"},
    {eap_mschapv2, "MSCHAPv2"},
    {27, "MAKE"},
    {28, "CRYPTOCard"},
    {29, "MSCHAPv2 (Cisco)"},
    {30, "DynamID"},
    {31, "Rob"},
    {32, "POTP"},
    {33, "MS-Authentication-TLV"},
    {34, "SentriNET"},
    {35, "Actiontec Wireless"},
    {36, "Cogent Biometrics"},
    {37, "AirFortress"},
    {38, "HTTP Digest"},
    {39, "SecureSuite"},
    {40, "DeviceConnect"},
    {41, "SPEKE"},
    {42, "MOBAC"},
    {eap_fast, "FAST"},
    {44, "ZLXEAP"},
    {45, "Link"},
    {46, "PAX"},
    {47, "PSK"},
    {48, "SAKE"},
    {49, "IKEv2"},
    {eap_aka_prime, "AKA'"},
    {51, "GPSK"},
    {52, "pwd"},
    {53, "EKE"},
    {54, "PT-EAP"},
    {eap_teap, "TEAP"},
    {eap_expanded, "Expanded"},
    {255, "Experimental"},
    {0, nullptr},
};

constexpr value_name_table eap_tls_flag_names[] = {
    {0x80, "Length included"},
    {0x40, "More fragments"},
    {0x20, "Start"},
    {0, nullptr},
};

constexpr value_name_table mschapv2_opcode_names[] = {
    {1, "Challenge"},
    {2, "Response"},
    {3, "Success"},
    {4, "Failure"},
    {7, "Change-Password"},
    {0, nullptr},
};

// EAP-SIM and EAP-AKA subtypes (RFC 4186, RFC 4187).
constexpr value_name_table sim_subtype_names[] = {
    {10, "Start"},
    {11, "Challenge"},
    {12, "Notification"},
    {13, "Re-authentication"},
    {14, "Client-Error"},
    {0, nullptr},
};

constexpr value_name_table aka_subtype_names[] = {
    {1, "Challenge"},
    {2, "Authentication-Reject"},
    {4, "Synchronization-Failure"},
    {5, "Identity"},
    {12, "Notification"},
    {13, "Re-authentication"},
    {14, "Client-Error"},
    {0, nullptr},
};

constexpr value_name_table sim_attribute_names[] = {
    {1, "AT_RAND"},
    {2, "AT_AUTN"},
    {3, "AT_RES"},
    {4, "AT_AUTS"},
    {6, "AT_PADDING"},
    {7, "AT_NONCE_MT"},
    {10, "AT_PERMANENT_ID_REQ"},
    {11, "AT_MAC"},
    {12, "AT_NOTIFICATION"},
    {13, "AT_ANY_ID_REQ"},
    {14, "AT_IDENTITY"},
    {15, "AT_VERSION_LIST"},
    {16, "AT_SELECTED_VERSION"},
    {17, "AT_FULLAUTH_ID_REQ"},
    {19, "AT_COUNTER"},
    {20, "AT_COUNTER_TOO_SMALL"},
    {21, "AT_NONCE_S"},
    {22, "AT_CLIENT_ERROR_CODE"},
    {23, "AT_KDF_INPUT"},
    {24, "AT_KDF"},
    {129, "AT_IV"},
    {130, "AT_ENCR_DATA"},
    {132, "AT_NEXT_PSEUDONYM"},
    {133, "AT_NEXT_REAUTH_ID"},
    {134, "AT_CHECKCODE"},
    {135, "AT_RESULT_IND"},
    {136, "AT_BIDDING"},
    {0, nullptr},
};

constexpr value_name_table key_descriptor_names[] = {
    {1, "RC4"},
    {2, "IEEE 802.11 RSN"},
    {254, "WPA"},
    {0, nullptr},
};

// Key information of the RSN and WPA descriptors; bits 0-2 are the
// descriptor version, bits 4-5 the WPA key index.
constexpr value_name_table key_info_names[] = {
    {0x0008, "Pairwise"},
    {0x0040, "Install"},
    {0x0080, "ACK"},
    {0x0100, "MIC"},
    {0x0200, "Secure"},
    {0x0400, "Error"},
    {0x0800, "Request"},
    {0x1000, "Encrypted Key Data"},
    {0x2000, "SMK Message"},
    {0, nullptr},
};

constexpr value_name_table key_version_names[] = {
    {0, "AKM defined"},
    {1, "HMAC-MD5/RC4"},
    {2, "HMAC-SHA1/AES"},
    {3, "AES-CMAC/AES"},
    {0, nullptr},
};

constexpr value_name_table mka_parameter_set_names[] = {
    {1, "Live Peer List"},
    {2, "Potential Peer List"},
    {3, "MACsec SAK Use"},
    {4, "Distributed SAK"},
    {5, "Distributed CAK"},
    {6, "KMD"},
    {7, "Announcement"},
    {8, "XPN"},
    {255, "ICV Indicator"},
    {0, nullptr},
};

constexpr value_name_table mka_capability_names[] = {
    {0, "not implemented"},
    {1, "integrity"},
    {2, "integrity, confidentiality"},
    {3, "integrity, confidentiality, offsets"},
    {0, nullptr},
};

constexpr const char *indent1 = "\n\t  ";
constexpr const char *indent2 = "\n\t    ";

bool is_tls_method(unsigned type)
{
    return type == eap_tls || type == eap_ttls || type == eap_peap || type == eap_fast || type == eap_teap;
}

// ---------------------------------------------------------------------------
// EAP

// Flags, message length and data of a TLS-based method.
void print_eap_tls(dissect_context *ctx, cursor &c, unsigned type)
{
    unsigned flags = c.u8();
    if (!c.ok())
        return;
    PRINT("%sflags [%s] (0x%02x)", indent1, flag_names(eap_tls_flag_names, "none", flags & 0xe0), flags);
    if (type != eap_tls)
        PRINT(", version %u", flags & 0x07);
    if (flags & 0x80) {
        uint32_t total = c.be32();
        if (!c.ok())
            return;
        PRINT(", TLS message length %u", total);
    }
    PRINT(", data length %u", c.declared_left());
    print_undecoded(ctx, c, indent2);
}

void print_eap_mschapv2(dissect_context *ctx, cursor &c)
{
    unsigned opcode = c.u8();
    if (!c.ok())
        return;
    PRINT("%sopcode %s (%u)", indent1, value_name(mschapv2_opcode_names, "Unknown", opcode), opcode);
    if (opcode == 3 || opcode == 4) {
        // Success and failure from the authenticator carry an id and a
        // message; the peer's acknowledgements are the opcode alone.
        if (c.empty())
            return;
    }
    unsigned id = c.u8();
    unsigned ms_length = c.be16();
    if (!c.ok())
        return;
    PRINT(", id %u, MS length %u", id, ms_length);
    if (opcode == 1 || opcode == 2) {
        unsigned size = c.u8();
        if (!c.ok())
            return;
        PRINT("%svalue size %u: ", indent2, size);
        if (!print_cursor_hex(ctx, c, size))
            return;
        if (!c.empty()) {
            PRINT(", name ");
            print_cursor_text_rest(ctx, c);
        }
    } else if (opcode == 3 || opcode == 4) {
        PRINT("%smessage ", indent2);
        print_cursor_text_rest(ctx, c);
    } else {
        print_undecoded(ctx, c, indent2);
    }
}

// EAP-SIM, EAP-AKA and EAP-AKA': subtype, 2 reserved bytes, attributes of
// type (1) and length (1, in 4-byte units, counting the header).
void print_eap_sim_aka(dissect_context *ctx, cursor &c, unsigned type)
{
    unsigned subtype = c.u8();
    c.skip(2);
    if (!c.ok())
        return;
    PRINT("%ssubtype %s (%u)", indent1,
          value_name(type == eap_sim ? sim_subtype_names : aka_subtype_names, "Unknown", subtype), subtype);
    while (!c.empty()) {
        unsigned attribute = c.u8();
        unsigned units = c.u8();
        if (!c.ok())
            return;
        PRINT("%s%s (%u), length %u", indent2, value_name(sim_attribute_names, "Unknown", attribute), attribute,
              units * 4);
        if (units == 0) {
            PRINT(" [bad length 0]");
            c.skip_rest();
            return;
        }
        cursor v = c.sub(units * 4 - 2);
        if (c.bad_length()) {
            PRINT(" [bad length %u]", units * 4);
            return;
        }
        print_undecoded(ctx, v, indent2);
        carry_fault(ctx, c, v, units * 4);
        if (!c.ok())
            return;
    }
}

// The type data of a request or response, with -v.
void print_eap_type_data(dissect_context *ctx, cursor &c, unsigned type)
{
    switch (type) {
    case eap_identity:
    case eap_notification:
    case eap_otp:
    case eap_gtc:
        if (!c.empty()) {
            PRINT(": ");
            print_cursor_text_rest(ctx, c);
        }
        return;
    case eap_nak:
        PRINT(": desired");
        while (!c.empty()) {
            unsigned t = c.u8();
            if (!c.ok())
                return;
            PRINT(" %s (%u)", value_name(eap_type_names, "Unknown", t), t);
        }
        return;
    case eap_md5: {
        unsigned size = c.u8();
        if (!c.ok())
            return;
        PRINT("%svalue size %u: ", indent1, size);
        if (!print_cursor_hex(ctx, c, size))
            return;
        if (!c.empty()) {
            PRINT(", name ");
            print_cursor_text_rest(ctx, c);
        }
        return;
    }
    case eap_sim:
    case eap_aka:
    case eap_aka_prime:
        print_eap_sim_aka(ctx, c, type);
        return;
    case eap_mschapv2:
        print_eap_mschapv2(ctx, c);
        return;
    case eap_expanded: {
        uint32_t vendor = c.be24();
        uint32_t vendor_type = c.be32();
        if (!c.ok())
            return;
        PRINT(": vendor %u, vendor type %u", vendor, vendor_type);
        print_undecoded(ctx, c, indent1);
        return;
    }
    default:
        if (is_tls_method(type))
            print_eap_tls(ctx, c, type);
        else
            print_undecoded(ctx, c, indent1);
        return;
    }
}

// An EAP packet of the EAPOL body c: the summary words, and with -v the
// header line and the type data.
void print_eap(dissect_context *ctx, cursor &c, unsigned body_length)
{
    unsigned code = c.u8();
    unsigned id = c.u8();
    unsigned eap_length = c.be16();
    if (!c.ok()) {
        PRINT(", EAP, length %u", body_length);
        return;
    }
    bool typed = code == eap_request || code == eap_response;
    PRINT(", EAP %s, id %u", value_name(eap_code_names, "Unknown (%u)", code), id);
    if (eap_length < 4 || eap_length > body_length) {
        PRINT(", length %u [bad length %u]", body_length, eap_length);
        c.skip_rest();
        return;
    }
    cursor data = c.sub(eap_length - 4);
    unsigned type = 0;
    if (typed) {
        type = data.u8();
        if (data.ok())
            PRINT(", %s", value_name(eap_type_names, "Unknown (%u)", type));
        // The identity is what an operator looks for.
        if (data.ok() && type == eap_identity && ctx->verbose == 0 && !data.empty()) {
            cursor s = data;
            PRINT(" \"");
            print_cursor_text_rest(ctx, s);
            PRINT("\"");
            if (s.truncated())
                c.fail(0);
        }
    }
    PRINT(", length %u", body_length);
    if (ctx->verbose == 0) {
        if (data.truncated())
            c.fail(0);
        return;
    }
    PRINT("\n\tEAP %s (%u), id %u, length %u", value_name(eap_code_names, "Unknown", code), code, id, eap_length);
    if (!typed) {
        print_undecoded(ctx, data, indent1);
    } else if (data.ok()) {
        PRINT("%stype %s (%u)", indent1, value_name(eap_type_names, "Unknown", type), type);
        print_eap_type_data(ctx, data, type);
    }
    carry_fault(ctx, c, data, eap_length);
}

// ---------------------------------------------------------------------------
// Key descriptors

void print_bytes_line(dissect_context *ctx, const char *label, const uint8_t *b, unsigned n)
{
    PRINT("%s%s ", indent1, label);
    for (unsigned i = 0; i < n; ++i)
        PRINT("%02x", get_u8(b + i));
}

// The message of the 4-way or group key handshake (IEEE 802.11 12.7.6 and
// 12.7.7) its key information shows, or nullptr.
const char *handshake_message(unsigned info)
{
    bool pairwise = info & 0x0008, install = info & 0x0040, ack = info & 0x0080, mic = info & 0x0100,
         secure = info & 0x0200;
    if (info & 0x0c00)
        return nullptr; // error and request reports
    if (pairwise) {
        if (ack && !mic)
            return "message 1 of 4";
        if (ack && mic && install)
            return "message 3 of 4";
        if (!ack && mic && !secure)
            return "message 2 of 4";
        if (!ack && mic && secure)
            return "message 4 of 4";
        return nullptr;
    }
    if (ack && mic && secure)
        return "group message 1 of 2";
    if (!ack && mic && secure)
        return "group message 2 of 2";
    return nullptr;
}

void print_rsn_key(dissect_context *ctx, cursor &c, unsigned body_length)
{
    unsigned info = c.be16();
    unsigned key_length = c.be16();
    uint64_t replay = c.be64();
    const uint8_t *nonce = c.span(32);
    const uint8_t *iv = c.span(16);
    const uint8_t *rsc = c.span(8);
    c.skip(8);
    const uint8_t *mic = c.span(16);
    unsigned data_length = c.be16();
    if (!c.ok()) {
        PRINT(", length %u", body_length);
        return;
    }
    const char *message = handshake_message(info);
    if (message != nullptr)
        PRINT(", %s", message);
    PRINT(", key info [%s] (0x%04x), length %u", flag_names(key_info_names, "none", info & 0x3fc8), info,
          body_length);
    if (ctx->verbose == 0)
        return;
    unsigned version = info & 7;
    PRINT("%sdescriptor version %s (%u), key length %u, replay counter %llu", indent1,
          value_name(key_version_names, "Unknown", version), version, key_length,
          static_cast<unsigned long long>(replay));
    if (info & 0x0030)
        PRINT(", key index %u", (info >> 4) & 3);
    print_bytes_line(ctx, "nonce", nonce, 32);
    print_bytes_line(ctx, "key IV", iv, 16);
    print_bytes_line(ctx, "key RSC", rsc, 8);
    print_bytes_line(ctx, "key MIC", mic, 16);
    PRINT("%skey data length %u", indent1, data_length);
    cursor data = c.sub(data_length);
    if (c.bad_length()) {
        PRINT(" [bad length %u]", data_length);
        return;
    }
    print_undecoded(ctx, data, indent2);
    carry_fault(ctx, c, data, data_length);
}

void print_rc4_key(dissect_context *ctx, cursor &c, unsigned body_length)
{
    unsigned key_length = c.be16();
    uint64_t replay = c.be64();
    const uint8_t *iv = c.span(16);
    unsigned index = c.u8();
    const uint8_t *signature = c.span(16);
    PRINT(", length %u", body_length);
    if (!c.ok() || ctx->verbose == 0)
        return;
    PRINT("%skey length %u, replay counter %llu, %s key, index %u", indent1, key_length,
          static_cast<unsigned long long>(replay), index & 0x80 ? "unicast" : "broadcast", index & 0x7f);
    print_bytes_line(ctx, "key IV", iv, 16);
    print_bytes_line(ctx, "key signature", signature, 16);
    if (!c.empty()) {
        PRINT("%skey, %u bytes", indent1, c.declared_left());
        print_undecoded(ctx, c, indent2);
    }
}

void print_key(dissect_context *ctx, cursor &c, unsigned body_length)
{
    unsigned descriptor = c.u8();
    if (!c.ok()) {
        PRINT(", length %u", body_length);
        return;
    }
    PRINT(", %s", value_name(key_descriptor_names, "Unknown descriptor (%u)", descriptor));
    if (descriptor == 2 || descriptor == 254) {
        print_rsn_key(ctx, c, body_length);
    } else if (descriptor == 1) {
        print_rc4_key(ctx, c, body_length);
    } else {
        PRINT(", length %u", body_length);
        if (ctx->verbose)
            print_undecoded(ctx, c, indent1);
    }
}

// ---------------------------------------------------------------------------
// MKA

void print_mka(dissect_context *ctx, cursor &c, unsigned body_length)
{
    unsigned version = c.u8();
    unsigned priority = c.u8();
    unsigned b = c.u8();
    unsigned low = c.u8();
    const uint8_t *sci = c.span(8);
    const uint8_t *member = c.span(12);
    uint32_t number = c.be32();
    if (!c.ok()) {
        PRINT(", length %u", body_length);
        return;
    }
    unsigned set_length = (b & 0x0f) << 8 | low;
    PRINT("v%u, SCI %s/%u, message number %u, length %u", version, mac48_to_name(ctx, sci),
          get_be16(sci + 6), number, body_length);
    if (ctx->verbose == 0)
        return;
    PRINT("\n\tBasic Parameter Set, length %u", set_length);
    PRINT("%skey server priority %u, key server %s, MACsec desired %s, MACsec capability %s (%u)", indent1,
          priority, b & 0x80 ? "yes" : "no", b & 0x40 ? "yes" : "no",
          value_name(mka_capability_names, "Unknown", (b >> 4) & 3), (b >> 4) & 3);
    PRINT("%sactor member id ", indent1);
    for (unsigned i = 0; i < 12; ++i)
        PRINT("%02x", get_u8(member + i));
    if (set_length < 28) {
        PRINT(" [bad length %u]", set_length);
        c.skip_rest();
        return;
    }
    // Algorithm agility, then the CAK name up to the set's end, padded to
    // a multiple of 4.
    cursor rest = c.sub(((set_length + 3) & ~3u) - 24);
    uint32_t agility = rest.be32();
    if (rest.ok()) {
        PRINT(", algorithm agility 0x%08x%sCAK name ", agility, indent1);
        print_cursor_hex(ctx, rest, set_length - 28);
    }
    carry_fault(ctx, c, rest, set_length);
    if (!rest.ok())
        return;
    // Parameter sets up to the ICV.
    while (c.declared_left() > 16) {
        unsigned type = c.u8();
        unsigned flags = c.u8();
        unsigned bl = c.u8();
        unsigned n = (bl & 0x0f) << 8 | c.u8();
        if (!c.ok())
            return;
        PRINT("\n\t%s (%u), length %u", value_name(mka_parameter_set_names, "Unknown", type), type, n);
        if (type == 255) {
            // The ICV indicator: the ICV follows the 4-byte header.
            break;
        }
        (void)flags;
        cursor v = c.sub((n + 3) & ~3u);
        if (c.bad_length()) {
            PRINT(" [bad length %u]", n);
            return;
        }
        if ((type == 1 || type == 2) && n % 16 == 0) {
            while (!v.empty()) {
                const uint8_t *id = v.span(12);
                uint32_t mn = v.be32();
                if (!v.ok())
                    break;
                PRINT("%smember id ", indent1);
                for (unsigned i = 0; i < 12; ++i)
                    PRINT("%02x", get_u8(id + i));
                PRINT(", message number %u", mn);
            }
        } else {
            print_undecoded(ctx, v, indent1);
        }
        carry_fault(ctx, c, v, n);
        if (!v.ok())
            return;
    }
    const uint8_t *icv = c.span(16);
    if (!c.ok())
        return;
    PRINT("\n\tICV ");
    for (unsigned i = 0; i < 16; ++i)
        PRINT("%02x", get_u8(icv + i));
}

} // namespace

void print_eapol(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    cursor c = make_cursor(ctx, p, length);
    unsigned version = c.u8();
    unsigned type = c.u8();
    unsigned body_length = c.be16();
    if (print_truncated(ctx, c, "eap"))
        return;
    PRINT("EAPOLv%u", version);
    if (type != eapol_eap)
        PRINT(", %s", value_name(eapol_type_names, "Unknown (%u)", type));
    // Padding to the minimum frame follows a short body.
    cursor body = c.sub(body_length);
    if (c.bad_length()) {
        PRINT(", length %u [bad length %u]", body_length, body_length);
        return;
    }
    switch (type) {
    case eapol_eap:
        print_eap(ctx, body, body_length);
        break;
    case eapol_key:
        print_key(ctx, body, body_length);
        break;
    case eapol_mka:
        print_mka(ctx, body, body_length);
        break;
    default:
        PRINT(", length %u", body_length);
        if (ctx->verbose)
            print_undecoded(ctx, body, indent1);
        break;
    }
    print_truncated(ctx, body, "eap");
}
