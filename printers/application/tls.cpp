// TLS (RFC 8446, RFC 5246; extensions RFC 6066, 7301, 8449 and the IANA TLS
// registries) and DTLS (RFC 6347, RFC 9147) records and handshake messages.
//
// TLS record: content type (1), legacy version (2), length (2), fragment.
// DTLS record: content type (1), version (2), epoch (2), sequence number
// (6), length (2), fragment.  A handshake fragment holds messages of type
// (1) and length (3); DTLS adds message sequence (2), fragment offset (3)
// and fragment length (3).  ClientHello: legacy version (2), random (32),
// session id (1 + n), DTLS cookie (1 + n), cipher suites (2 + n),
// compression methods (1 + n), extensions (2 + n) of type (2), length (2),
// data.  ServerHello: version, random, session id, cipher suite (2),
// compression method (1), extensions; a HelloRetryRequest is a ServerHello
// with the fixed random of RFC 8446 section 4.1.3.  Certificates are DER
// X.509 and are parsed with OpenSSL.
//
// Without -v one summary: the version (from supported_versions where the
// hello carries it), then each record's message by name with the names an
// operator looks for (server name, ALPN, cipher suite, certificate name).
// With -v each record, message and element on its own line.  A record that
// goes on past the segment prints what is there and " [continued]"; there
// is no stream reassembly.
#include "printers/application/tls.h"

#include "dissect/cursor.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>

namespace {

// ---------------------------------------------------------------------------
// Tables.

enum : unsigned {
    CT_CHANGE_CIPHER_SPEC = 20, CT_ALERT = 21, CT_HANDSHAKE = 22, CT_APPLICATION_DATA = 23,
    CT_HEARTBEAT = 24, CT_TLS12_CID = 25,
};

constexpr value_name_table content_type_names[] = {
    {20, "ChangeCipherSpec"}, {21, "Alert"}, {22, "Handshake"}, {23, "Application Data"},
    {24, "Heartbeat"}, {25, "Connection ID"}, {0, nullptr},
};

constexpr value_name_table version_names[] = {
    {0x0300, "SSLv3"}, {0x0301, "TLSv1.0"}, {0x0302, "TLSv1.1"}, {0x0303, "TLSv1.2"},
    {0x0304, "TLSv1.3"}, {0xfeff, "DTLSv1.0"}, {0xfefd, "DTLSv1.2"}, {0xfefc, "DTLSv1.3"},
    {0, nullptr},
};

enum : unsigned {
    HS_HELLO_REQUEST = 0, HS_CLIENT_HELLO = 1, HS_SERVER_HELLO = 2, HS_HELLO_VERIFY_REQUEST = 3,
    HS_NEW_SESSION_TICKET = 4, HS_END_OF_EARLY_DATA = 5, HS_ENCRYPTED_EXTENSIONS = 8,
    HS_CERTIFICATE = 11, HS_SERVER_KEY_EXCHANGE = 12, HS_CERTIFICATE_REQUEST = 13,
    HS_SERVER_HELLO_DONE = 14, HS_CERTIFICATE_VERIFY = 15, HS_CLIENT_KEY_EXCHANGE = 16,
    HS_FINISHED = 20, HS_KEY_UPDATE = 24,
};

constexpr value_name_table handshake_names[] = {
    {0, "HelloRequest"}, {1, "ClientHello"}, {2, "ServerHello"}, {3, "HelloVerifyRequest"},
    {4, "NewSessionTicket"}, {5, "EndOfEarlyData"}, {6, "HelloRetryRequest"},
    {8, "EncryptedExtensions"}, {9, "RequestConnectionId"}, {10, "NewConnectionId"},
    {11, "Certificate"}, {12, "ServerKeyExchange"}, {13, "CertificateRequest"},
    {14, "ServerHelloDone"}, {15, "CertificateVerify"}, {16, "ClientKeyExchange"},
    {17, "ClientCertificateRequest"}, {20, "Finished"}, {21, "CertificateURL"},
    {22, "CertificateStatus"}, {23, "SupplementalData"}, {24, "KeyUpdate"},
    {25, "CompressedCertificate"}, {26, "EKTKey"}, {254, "MessageHash"}, {0, nullptr},
};

constexpr value_name_table cipher_suite_names[] = {
    {0x0000, "TLS_NULL_WITH_NULL_NULL"},
    {0x0004, "TLS_RSA_WITH_RC4_128_MD5"},
    {0x0005, "TLS_RSA_WITH_RC4_128_SHA"},
    {0x000a, "TLS_RSA_WITH_3DES_EDE_CBC_SHA"},
    {0x0016, "TLS_DHE_RSA_WITH_3DES_EDE_CBC_SHA"},
    {0x002f, "TLS_RSA_WITH_AES_128_CBC_SHA"},
    {0x0032, "TLS_DHE_DSS_WITH_AES_128_CBC_SHA"},
    {0x0033, "TLS_DHE_RSA_WITH_AES_128_CBC_SHA"},
    {0x0035, "TLS_RSA_WITH_AES_256_CBC_SHA"},
    {0x0038, "TLS_DHE_DSS_WITH_AES_256_CBC_SHA"},
    {0x0039, "TLS_DHE_RSA_WITH_AES_256_CBC_SHA"},
    {0x003c, "TLS_RSA_WITH_AES_128_CBC_SHA256"},
    {0x003d, "TLS_RSA_WITH_AES_256_CBC_SHA256"},
    {0x0040, "TLS_DHE_DSS_WITH_AES_128_CBC_SHA256"},
    {0x0067, "TLS_DHE_RSA_WITH_AES_128_CBC_SHA256"},
    {0x006a, "TLS_DHE_DSS_WITH_AES_256_CBC_SHA256"},
    {0x006b, "TLS_DHE_RSA_WITH_AES_256_CBC_SHA256"},
    {0x008c, "TLS_PSK_WITH_AES_128_CBC_SHA"},
    {0x008d, "TLS_PSK_WITH_AES_256_CBC_SHA"},
    {0x009c, "TLS_RSA_WITH_AES_128_GCM_SHA256"},
    {0x009d, "TLS_RSA_WITH_AES_256_GCM_SHA384"},
    {0x009e, "TLS_DHE_RSA_WITH_AES_128_GCM_SHA256"},
    {0x009f, "TLS_DHE_RSA_WITH_AES_256_GCM_SHA384"},
    {0x00a2, "TLS_DHE_DSS_WITH_AES_128_GCM_SHA256"},
    {0x00a3, "TLS_DHE_DSS_WITH_AES_256_GCM_SHA384"},
    {0x00a8, "TLS_PSK_WITH_AES_128_GCM_SHA256"},
    {0x00a9, "TLS_PSK_WITH_AES_256_GCM_SHA384"},
    {0x00ff, "TLS_EMPTY_RENEGOTIATION_INFO_SCSV"},
    {0x1301, "TLS_AES_128_GCM_SHA256"},
    {0x1302, "TLS_AES_256_GCM_SHA384"},
    {0x1303, "TLS_CHACHA20_POLY1305_SHA256"},
    {0x1304, "TLS_AES_128_CCM_SHA256"},
    {0x1305, "TLS_AES_128_CCM_8_SHA256"},
    {0x5600, "TLS_FALLBACK_SCSV"},
    {0xc009, "TLS_ECDHE_ECDSA_WITH_AES_128_CBC_SHA"},
    {0xc00a, "TLS_ECDHE_ECDSA_WITH_AES_256_CBC_SHA"},
    {0xc012, "TLS_ECDHE_RSA_WITH_3DES_EDE_CBC_SHA"},
    {0xc013, "TLS_ECDHE_RSA_WITH_AES_128_CBC_SHA"},
    {0xc014, "TLS_ECDHE_RSA_WITH_AES_256_CBC_SHA"},
    {0xc023, "TLS_ECDHE_ECDSA_WITH_AES_128_CBC_SHA256"},
    {0xc024, "TLS_ECDHE_ECDSA_WITH_AES_256_CBC_SHA384"},
    {0xc027, "TLS_ECDHE_RSA_WITH_AES_128_CBC_SHA256"},
    {0xc028, "TLS_ECDHE_RSA_WITH_AES_256_CBC_SHA384"},
    {0xc02b, "TLS_ECDHE_ECDSA_WITH_AES_128_GCM_SHA256"},
    {0xc02c, "TLS_ECDHE_ECDSA_WITH_AES_256_GCM_SHA384"},
    {0xc02f, "TLS_ECDHE_RSA_WITH_AES_128_GCM_SHA256"},
    {0xc030, "TLS_ECDHE_RSA_WITH_AES_256_GCM_SHA384"},
    {0xc035, "TLS_ECDHE_PSK_WITH_AES_128_CBC_SHA"},
    {0xc036, "TLS_ECDHE_PSK_WITH_AES_256_CBC_SHA"},
    {0xc09c, "TLS_RSA_WITH_AES_128_CCM"},
    {0xc09d, "TLS_RSA_WITH_AES_256_CCM"},
    {0xc09e, "TLS_DHE_RSA_WITH_AES_128_CCM"},
    {0xc09f, "TLS_DHE_RSA_WITH_AES_256_CCM"},
    {0xc0a0, "TLS_RSA_WITH_AES_128_CCM_8"},
    {0xc0a1, "TLS_RSA_WITH_AES_256_CCM_8"},
    {0xc0ac, "TLS_ECDHE_ECDSA_WITH_AES_128_CCM"},
    {0xc0ad, "TLS_ECDHE_ECDSA_WITH_AES_256_CCM"},
    {0xc0ae, "TLS_ECDHE_ECDSA_WITH_AES_128_CCM_8"},
    {0xc0af, "TLS_ECDHE_ECDSA_WITH_AES_256_CCM_8"},
    {0xcca8, "TLS_ECDHE_RSA_WITH_CHACHA20_POLY1305_SHA256"},
    {0xcca9, "TLS_ECDHE_ECDSA_WITH_CHACHA20_POLY1305_SHA256"},
    {0xccaa, "TLS_DHE_RSA_WITH_CHACHA20_POLY1305_SHA256"},
    {0xccab, "TLS_PSK_WITH_CHACHA20_POLY1305_SHA256"},
    {0xccac, "TLS_ECDHE_PSK_WITH_CHACHA20_POLY1305_SHA256"},
    {0xccad, "TLS_DHE_PSK_WITH_CHACHA20_POLY1305_SHA256"},
    {0, nullptr},
};

enum : unsigned {
    EXT_SERVER_NAME = 0, EXT_MAX_FRAGMENT_LENGTH = 1, EXT_STATUS_REQUEST = 5, EXT_SUPPORTED_GROUPS = 10,
    EXT_EC_POINT_FORMATS = 11, EXT_SIGNATURE_ALGORITHMS = 13, EXT_ALPN = 16, EXT_PADDING = 21,
    EXT_RECORD_SIZE_LIMIT = 28, EXT_COMPRESS_CERTIFICATE = 27, EXT_PRE_SHARED_KEY = 41,
    EXT_SUPPORTED_VERSIONS = 43, EXT_PSK_KEY_EXCHANGE_MODES = 45, EXT_SIGNATURE_ALGORITHMS_CERT = 50,
    EXT_KEY_SHARE = 51, EXT_RENEGOTIATION_INFO = 65281,
};

constexpr value_name_table extension_names[] = {
    {0, "server_name"}, {1, "max_fragment_length"}, {2, "client_certificate_url"},
    {3, "trusted_ca_keys"}, {4, "truncated_hmac"}, {5, "status_request"}, {6, "user_mapping"},
    {7, "client_authz"}, {8, "server_authz"}, {9, "cert_type"}, {10, "supported_groups"},
    {11, "ec_point_formats"}, {12, "srp"}, {13, "signature_algorithms"}, {14, "use_srtp"},
    {15, "heartbeat"}, {16, "application_layer_protocol_negotiation"},
    {17, "status_request_v2"}, {18, "signed_certificate_timestamp"},
    {19, "client_certificate_type"}, {20, "server_certificate_type"}, {21, "padding"},
    {22, "encrypt_then_mac"}, {23, "extended_master_secret"}, {24, "token_binding"},
    {25, "cached_info"}, {26, "tls_lts"}, {27, "compress_certificate"},
    {28, "record_size_limit"}, {29, "pwd_protect"}, {30, "pwd_clear"}, {31, "password_salt"},
    {32, "ticket_pinning"}, {33, "tls_cert_with_extern_psk"}, {34, "delegated_credential"},
    {35, "session_ticket"}, {36, "TLMSP"}, {37, "TLMSP_proxying"}, {38, "TLMSP_delegate"},
    {39, "supported_ekt_ciphers"}, {41, "pre_shared_key"}, {42, "early_data"},
    {43, "supported_versions"}, {44, "cookie"}, {45, "psk_key_exchange_modes"},
    {47, "certificate_authorities"}, {48, "oid_filters"}, {49, "post_handshake_auth"},
    {50, "signature_algorithms_cert"}, {51, "key_share"}, {52, "transparency_info"},
    {53, "connection_id_deprecated"}, {54, "connection_id"}, {55, "external_id_hash"},
    {56, "external_session_id"}, {57, "quic_transport_parameters"}, {58, "ticket_request"},
    {59, "dnssec_chain"}, {60, "sequence_number_encryption_algorithms"}, {61, "rrc"},
    {17513, "application_settings"}, {65037, "encrypted_client_hello"},
    {65281, "renegotiation_info"}, {0, nullptr},
};

constexpr value_name_table group_names[] = {
    {19, "secp192r1"}, {21, "secp224r1"}, {23, "secp256r1"}, {24, "secp384r1"}, {25, "secp521r1"},
    {26, "brainpoolP256r1"}, {27, "brainpoolP384r1"}, {28, "brainpoolP512r1"}, {29, "x25519"},
    {30, "x448"}, {31, "brainpoolP256r1tls13"}, {32, "brainpoolP384r1tls13"},
    {33, "brainpoolP512r1tls13"}, {256, "ffdhe2048"}, {257, "ffdhe3072"}, {258, "ffdhe4096"},
    {259, "ffdhe6144"}, {260, "ffdhe8192"}, {512, "MLKEM512"}, {513, "MLKEM768"}, {514, "MLKEM1024"},
    {4587, "SecP256r1MLKEM768"}, {4588, "X25519MLKEM768"}, {4589, "SecP384r1MLKEM1024"},
    {25497, "X25519Kyber768Draft00"}, {0, nullptr},
};

constexpr value_name_table signature_scheme_names[] = {
    {0x0201, "rsa_pkcs1_sha1"}, {0x0203, "ecdsa_sha1"}, {0x0202, "dsa_sha1"},
    {0x0301, "rsa_pkcs1_sha224"}, {0x0303, "ecdsa_sha224"}, {0x0302, "dsa_sha224"},
    {0x0401, "rsa_pkcs1_sha256"}, {0x0403, "ecdsa_secp256r1_sha256"}, {0x0402, "dsa_sha256"},
    {0x0501, "rsa_pkcs1_sha384"}, {0x0503, "ecdsa_secp384r1_sha384"}, {0x0502, "dsa_sha384"},
    {0x0601, "rsa_pkcs1_sha512"}, {0x0603, "ecdsa_secp521r1_sha512"}, {0x0602, "dsa_sha512"},
    {0x0804, "rsa_pss_rsae_sha256"}, {0x0805, "rsa_pss_rsae_sha384"}, {0x0806, "rsa_pss_rsae_sha512"},
    {0x0807, "ed25519"}, {0x0808, "ed448"}, {0x0809, "rsa_pss_pss_sha256"},
    {0x080a, "rsa_pss_pss_sha384"}, {0x080b, "rsa_pss_pss_sha512"},
    {0x081a, "ecdsa_brainpoolP256r1tls13_sha256"}, {0x081b, "ecdsa_brainpoolP384r1tls13_sha384"},
    {0x081c, "ecdsa_brainpoolP512r1tls13_sha512"}, {0x0904, "mldsa44"}, {0x0905, "mldsa65"},
    {0x0906, "mldsa87"}, {0, nullptr},
};

constexpr value_name_table alert_level_names[] = {
    {1, "warning"}, {2, "fatal"}, {0, nullptr},
};

constexpr value_name_table alert_names[] = {
    {0, "close_notify"}, {10, "unexpected_message"}, {20, "bad_record_mac"},
    {21, "decryption_failed"}, {22, "record_overflow"}, {30, "decompression_failure"},
    {40, "handshake_failure"}, {41, "no_certificate"}, {42, "bad_certificate"},
    {43, "unsupported_certificate"}, {44, "certificate_revoked"}, {45, "certificate_expired"},
    {46, "certificate_unknown"}, {47, "illegal_parameter"}, {48, "unknown_ca"},
    {49, "access_denied"}, {50, "decode_error"}, {51, "decrypt_error"},
    {52, "too_many_cids_requested"}, {60, "export_restriction"}, {70, "protocol_version"},
    {71, "insufficient_security"}, {80, "internal_error"}, {86, "inappropriate_fallback"},
    {90, "user_canceled"}, {100, "no_renegotiation"}, {109, "missing_extension"},
    {110, "unsupported_extension"}, {111, "certificate_unobtainable"}, {112, "unrecognized_name"},
    {113, "bad_certificate_status_response"}, {114, "bad_certificate_hash_value"},
    {115, "unknown_psk_identity"}, {116, "certificate_required"}, {117, "general_error"},
    {120, "no_application_protocol"}, {121, "ech_required"}, {0, nullptr},
};

constexpr value_name_table psk_mode_names[] = {
    {0, "psk_ke"}, {1, "psk_dhe_ke"}, {0, nullptr},
};

constexpr value_name_table point_format_names[] = {
    {0, "uncompressed"}, {1, "ansiX962_compressed_prime"}, {2, "ansiX962_compressed_char2"},
    {0, nullptr},
};

constexpr value_name_table compression_names[] = {
    {0, "null"}, {1, "DEFLATE"}, {64, "LZS"}, {0, nullptr},
};

constexpr value_name_table certificate_compression_names[] = {
    {1, "zlib"}, {2, "brotli"}, {3, "zstd"}, {0, nullptr},
};

constexpr value_name_table certificate_type_names[] = {
    {1, "rsa_sign"}, {2, "dss_sign"}, {3, "rsa_fixed_dh"}, {4, "dss_fixed_dh"},
    {5, "rsa_ephemeral_dh"}, {6, "dss_ephemeral_dh"}, {20, "fortezza_dms"}, {64, "ecdsa_sign"},
    {65, "rsa_fixed_ecdh"}, {66, "ecdsa_fixed_ecdh"}, {0, nullptr},
};

constexpr value_name_table key_update_names[] = {
    {0, "update_not_requested"}, {1, "update_requested"}, {0, nullptr},
};

constexpr value_name_table curve_type_names[] = {
    {1, "explicit_prime"}, {2, "explicit_char2"}, {3, "named_curve"}, {0, nullptr},
};

// QUIC transport parameters (RFC 9000 18.2, RFC 9368, RFC 9221, RFC 9287).
enum : unsigned { EXT_QUIC_TRANSPORT_PARAMETERS = 57 };

constexpr value_name_table quic_parameter_names[] = {
    {0x00, "original_destination_connection_id"}, {0x01, "max_idle_timeout"},
    {0x02, "stateless_reset_token"}, {0x03, "max_udp_payload_size"}, {0x04, "initial_max_data"},
    {0x05, "initial_max_stream_data_bidi_local"}, {0x06, "initial_max_stream_data_bidi_remote"},
    {0x07, "initial_max_stream_data_uni"}, {0x08, "initial_max_streams_bidi"},
    {0x09, "initial_max_streams_uni"}, {0x0a, "ack_delay_exponent"}, {0x0b, "max_ack_delay"},
    {0x0c, "disable_active_migration"}, {0x0d, "preferred_address"},
    {0x0e, "active_connection_id_limit"}, {0x0f, "initial_source_connection_id"},
    {0x10, "retry_source_connection_id"}, {0x11, "version_information"},
    {0x20, "max_datagram_frame_size"}, {0x2ab2, "grease_quic_bit"}, {0, nullptr},
};

// The random of a ServerHello that is a HelloRetryRequest (RFC 8446 4.1.3).
constexpr uint8_t hello_retry_random[32] = {
    0xcf, 0x21, 0xad, 0x74, 0xe5, 0x9a, 0x61, 0x11, 0xbe, 0x1d, 0x8c, 0x02, 0x1e, 0x65, 0xb8, 0x91,
    0xc2, 0xa2, 0x11, 0x16, 0x7a, 0xbb, 0x8c, 0x5e, 0x07, 0x9e, 0x09, 0xe2, 0xc8, 0xa8, 0x33, 0x9c,
};

// ---------------------------------------------------------------------------
// Small helpers.

// GREASE values (RFC 8701): 0x0a0a, 0x1a1a, ... 0xfafa.
bool is_grease(unsigned v)
{
    return (v & 0x0f0f) == 0x0a0a && (v >> 8) == (v & 0xff);
}

const char *name_of(const value_name_table *table, unsigned v, char *buffer, size_t size)
{
    if (is_grease(v) && (table == cipher_suite_names || table == extension_names || table == group_names ||
                         table == version_names || table == signature_scheme_names))
        return "GREASE";
    return value_name_into(table, "Unknown", v, buffer, size);
}

// "name (0x1301)" for 16-bit code points, "name (23)" for small ones.
void print_named16(dissect_context *ctx, const value_name_table *table, unsigned v)
{
    char buffer[32];
    PRINT("%s (0x%04x)", name_of(table, v, buffer, sizeof buffer), v);
}

void print_named(dissect_context *ctx, const value_name_table *table, unsigned v)
{
    char buffer[32];
    PRINT("%s (%u)", name_of(table, v, buffer, sizeof buffer), v);
}

// A new line at a nesting level: "\n\t" and two blanks a level.
void newline(dissect_context *ctx, unsigned level)
{
    static const char text[] = "\n\t                                ";
    if (level > 16)
        level = 16;
    print_text(ctx, text, 2 + 2 * level);
}

// The -vv dump of an element under its line at the nesting level.
void dump_element(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned level)
{
    if (ctx->verbose < 2 || length == 0)
        return;
    char indent[40] = "\n\t";
    unsigned blanks = 2 * (level > 16 ? 16 : level);
    memset(indent + 2, ' ', blanks);
    indent[2 + blanks] = '\0';
    print_unknown_data(ctx, p, indent, int(length));
}

// Text the protocol carries (a host name, an ALPN id): the string printer's
// escapes for anything not printable.
void print_wire_text(dissect_context *ctx, const uint8_t *p, unsigned n)
{
    print_counted_string(ctx, p, n, ctx->snapend);
}

// Text OpenSSL made from a certificate (already escaped where it holds
// control or high bytes): printable ASCII as it is, anything else as \xNN.
void print_cert_text(dissect_context *ctx, const char *s, size_t n)
{
    size_t start = 0;
    for (size_t i = 0; i < n; ++i) {
        unsigned char ch = static_cast<unsigned char>(s[i]);
        if (ch >= 0x20 && ch < 0x7f)
            continue;
        print_text(ctx, s + start, i - start);
        PRINT("\\x%02x", ch);
        start = i + 1;
    }
    print_text(ctx, s + start, n - start);
}

// Where a run of reads stopped: " [|tls]" for the end of the capture, "
// [continued]" for the end of a segment the record goes on past, "[bad
// length N]" for a length that contradicts its structure.  True when the
// caller must stop.
bool stopped(dissect_context *ctx, const cursor &c, bool more, const char *name)
{
    if (c.ok())
        return false;
    if (c.bad_length() && more) {
        print_literal(ctx, " [continued]");
        return true;
    }
    return print_truncated(ctx, c, name);
}

// A child cursor over n bytes of c, or over what c has when n goes on past
// it; *more says so, when c itself ends where the bytes go on.
cursor sub_upto(cursor &c, uint32_t n, bool c_more, bool *more)
{
    uint32_t have = c.declared_left();
    *more = false;
    if (n > have && c_more) {
        *more = true;
        n = have;
    }
    return c.sub(n);
}

const char *version_label(unsigned v, char *buffer, size_t size)
{
    const char *name = value_name_or_null(version_names, v);
    if (name != nullptr)
        return name;
    snprintf(buffer, size, "%s 0x%04x", (v >> 8) == 0xfe ? "DTLS" : "TLS", v);
    return buffer;
}

// ---------------------------------------------------------------------------
// What the summary shows of a hello: read ahead without printing.

struct hello_info {
    unsigned legacy_version = 0;
    unsigned version = 0;        // from supported_versions, else legacy
    unsigned cipher = 0;
    bool retry = false;
    bool has_cipher = false;
    const uint8_t *sni = nullptr;
    unsigned sni_length = 0;
    const uint8_t *alpn = nullptr; // the protocol name list
    unsigned alpn_length = 0;
};

// Skips a vector with a length prefix of `width` bytes.
void skip_vector(cursor &c, unsigned width)
{
    uint32_t n = width == 1 ? c.u8() : width == 2 ? c.be16() : c.be24();
    c.skip(n);
}

void scan_extensions(cursor &c, bool client, bool dtls, hello_info *h)
{
    uint32_t total = c.be16();
    if (!c.ok())
        return;
    bool more;
    cursor e = sub_upto(c, total, true, &more);
    while (e.has(4)) {
        unsigned type = e.be16();
        unsigned len = e.be16();
        if (!e.has(len))
            return;
        cursor v = e.sub(len);
        if (type == EXT_SERVER_NAME && client) {
            v.skip(2);
            unsigned name_type = v.u8();
            unsigned n = v.be16();
            const uint8_t *name = v.span(n);
            if (name != nullptr && name_type == 0) {
                h->sni = name;
                h->sni_length = n;
            }
        } else if (type == EXT_ALPN) {
            unsigned n = v.be16();
            const uint8_t *list = v.span(n);
            if (list != nullptr) {
                h->alpn = list;
                h->alpn_length = n;
            }
        } else if (type == EXT_SUPPORTED_VERSIONS) {
            if (client) {
                // The highest version offered; DTLS numbers count down.
                unsigned n = v.u8(), best = 0;
                for (unsigned i = 0; i + 1 < n && v.has(2); i += 2) {
                    unsigned ver = v.be16();
                    if (is_grease(ver))
                        continue;
                    if (dtls ? (ver >> 8) == 0xfe && (best == 0 || ver < best) : (ver >> 8) == 3 && ver > best)
                        best = ver;
                }
                if (best != 0)
                    h->version = best;
            } else if (v.has(2)) {
                h->version = v.be16();
            }
        }
    }
}

void scan_hello(cursor c, unsigned type, bool dtls, hello_info *h)
{
    h->legacy_version = c.be16();
    h->version = h->legacy_version;
    const uint8_t *random = c.span(32);
    c.skip(c.u8());
    if (type == HS_CLIENT_HELLO) {
        if (dtls)
            c.skip(c.u8());
        skip_vector(c, 2);
        skip_vector(c, 1);
        if (!c.ok() || c.empty())
            return;
        scan_extensions(c, true, dtls, h);
        return;
    }
    if (random != nullptr && memcmp(random, hello_retry_random, 32) == 0)
        h->retry = true;
    h->cipher = c.be16();
    h->has_cipher = c.ok();
    c.skip(1);
    if (!c.ok() || c.empty())
        return;
    scan_extensions(c, false, dtls, h);
}

// ---------------------------------------------------------------------------
// Certificates (OpenSSL's DER parser).

void print_x509_name(dissect_context *ctx, X509_NAME *name)
{
    BIO *bio = BIO_new(BIO_s_mem());
    if (bio == nullptr)
        return;
    X509_NAME_print_ex(bio, name, 0, XN_FLAG_ONELINE & ~XN_FLAG_SPC_EQ);
    char *text = nullptr;
    long n = BIO_get_mem_data(bio, &text);
    if (n > 0)
        print_cert_text(ctx, text, size_t(n));
    BIO_free(bio);
}

// Appends OpenSSL's text to out as print_cert_text prints it; returns the
// new length (the text is cut where out is full).
unsigned append_cert_text(char *out, unsigned size, unsigned used, const char *s, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    for (size_t i = 0; i < n; ++i) {
        unsigned char ch = static_cast<unsigned char>(s[i]);
        bool plain = ch >= 0x20 && ch < 0x7f;
        if (used + (plain ? 1 : 4) > size)
            break;
        if (plain) {
            out[used++] = char(ch);
        } else {
            out[used++] = '\\';
            out[used++] = 'x';
            out[used++] = digits[ch >> 4];
            out[used++] = digits[ch & 15];
        }
    }
    return used;
}

// The subject's common name, or the whole subject when it has none, into
// out; its length.
unsigned common_name_text(X509 *cert, char *out, unsigned size)
{
    X509_NAME *subject = X509_get_subject_name(cert);
    int at = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
    unsigned used = 0;
    if (at < 0) {
        BIO *bio = BIO_new(BIO_s_mem());
        if (bio == nullptr)
            return 0;
        X509_NAME_print_ex(bio, subject, 0, XN_FLAG_ONELINE & ~XN_FLAG_SPC_EQ);
        char *text = nullptr;
        long n = BIO_get_mem_data(bio, &text);
        if (n > 0)
            used = append_cert_text(out, size, 0, text, size_t(n));
        BIO_free(bio);
        return used;
    }
    ASN1_STRING *cn = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, at));
    unsigned char *utf8 = nullptr;
    int n = ASN1_STRING_to_UTF8(&utf8, cn);
    if (n >= 0)
        used = append_cert_text(out, size, 0, reinterpret_cast<const char *>(utf8), size_t(n));
    OPENSSL_free(utf8);
    return used;
}

void print_asn1_time(dissect_context *ctx, const ASN1_TIME *t)
{
    struct tm tm;
    if (t == nullptr || ASN1_TIME_to_tm(t, &tm) != 1) {
        print_literal(ctx, "invalid");
        return;
    }
    PRINT("%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
          tm.tm_sec);
}

void print_subject_alt_names(dissect_context *ctx, X509 *cert, unsigned level)
{
    auto *names = static_cast<GENERAL_NAMES *>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr));
    if (names == nullptr)
        return;
    newline(ctx, level);
    print_literal(ctx, "subject alternative names:");
    int count = sk_GENERAL_NAME_num(names);
    for (int i = 0; i < count; ++i) {
        const GENERAL_NAME *gn = sk_GENERAL_NAME_value(names, i);
        if (i == 0)
            print_literal(ctx, " ");
        else
            print_literal(ctx, ", ");
        switch (gn->type) {
        case GEN_DNS:
        case GEN_EMAIL:
        case GEN_URI: {
            const ASN1_IA5STRING *s = gn->d.ia5;
            PRINT("%s:", gn->type == GEN_DNS ? "DNS" : gn->type == GEN_EMAIL ? "email" : "URI");
            print_cert_text(ctx, reinterpret_cast<const char *>(ASN1_STRING_get0_data(s)),
                            size_t(ASN1_STRING_length(s)));
            break;
        }
        case GEN_IPADD: {
            const unsigned char *a = ASN1_STRING_get0_data(gn->d.ip);
            int n = ASN1_STRING_length(gn->d.ip);
            print_literal(ctx, "IP:");
            if (n == 4) {
                PRINT("%u.%u.%u.%u", a[0], a[1], a[2], a[3]);
            } else if (n == 16) {
                for (int k = 0; k < 16; k += 2)
                    PRINT("%s%x", k == 0 ? "" : ":", unsigned(a[k] << 8 | a[k + 1]));
            } else {
                print_literal(ctx, "?");
            }
            break;
        }
        default:
            PRINT("type %d", gn->type);
            break;
        }
    }
    GENERAL_NAMES_free(names);
}

// The summary's common names of the certificates seen last: a server
// sends the same certificate in every handshake, and parsing one costs
// more than printing many packets.
struct name_cache_entry {
    unsigned der_length = 0;
    unsigned name_length = 0;
    uint8_t der[4096];
    char name[256];
};

name_cache_entry name_cache[4];
unsigned name_cache_next;

void print_cached_common_name(dissect_context *ctx, X509 *cert, const uint8_t *der, unsigned length)
{
    name_cache_entry &e = name_cache[name_cache_next++ % std::size(name_cache)];
    e.name_length = common_name_text(cert, e.name, sizeof e.name);
    e.der_length = length <= sizeof e.der ? length : 0;
    if (e.der_length != 0)
        memcpy(e.der, der, length);
    print_text(ctx, e.name, e.name_length);
}

bool print_known_common_name(dissect_context *ctx, const uint8_t *der, unsigned length)
{
    for (const name_cache_entry &e : name_cache)
        if (e.der_length == length && length != 0 && memcmp(e.der, der, length) == 0) {
            print_literal(ctx, ", CN ");
            print_text(ctx, e.name, e.name_length);
            return true;
        }
    return false;
}

// One DER certificate: at -v its subject, issuer, validity and names; in
// the summary (level 0) the subject's common name.
void print_certificate(dissect_context *ctx, const uint8_t *der, unsigned length, unsigned level, bool summary)
{
    if (summary && print_known_common_name(ctx, der, length))
        return;
    const unsigned char *in = der;
    X509 *cert = d2i_X509(nullptr, &in, long(length));
    if (cert == nullptr) {
        if (!summary) {
            newline(ctx, level);
            print_literal(ctx, "[invalid certificate]");
        }
        return;
    }
    if (summary) {
        print_literal(ctx, ", CN ");
        print_cached_common_name(ctx, cert, der, length);
        X509_free(cert);
        return;
    }
    newline(ctx, level);
    print_literal(ctx, "subject ");
    print_x509_name(ctx, X509_get_subject_name(cert));
    newline(ctx, level);
    print_literal(ctx, "issuer ");
    print_x509_name(ctx, X509_get_issuer_name(cert));
    newline(ctx, level);
    print_literal(ctx, "validity ");
    print_asn1_time(ctx, X509_get0_notBefore(cert));
    print_literal(ctx, " to ");
    print_asn1_time(ctx, X509_get0_notAfter(cert));
    print_literal(ctx, " UTC");
    print_subject_alt_names(ctx, cert, level);
    X509_free(cert);
}

// ---------------------------------------------------------------------------
// Handshake messages.

struct hs_flags {
    bool dtls;
    unsigned version; // the connection's version as far as it is known
};

// A QUIC variable-length integer (RFC 9000 16).
uint64_t quic_varint(cursor &c)
{
    switch (c.peek_u8() >> 6) {
    case 0:
        return c.u8();
    case 1:
        return c.be16() & 0x3fff;
    case 2:
        return c.be32() & 0x3fffffff;
    default:
        return c.be64() & 0x3fffffffffffffffull;
    }
}

// The transport parameters, one a line: integers as numbers, connection
// ids and tokens in hex, others by their length.
void print_quic_parameters(dissect_context *ctx, cursor v, unsigned level)
{
    while (!v.empty()) {
        uint64_t id = quic_varint(v);
        uint64_t n = quic_varint(v);
        if (print_truncated(ctx, v, "tls"))
            return;
        newline(ctx, level);
        const char *name = id <= 0xffffffffu ? value_name_or_null(quic_parameter_names, uint32_t(id)) : nullptr;
        PRINT("%s (0x%llx), length %llu", name != nullptr ? name : "Unknown", static_cast<unsigned long long>(id),
              static_cast<unsigned long long>(n));
        if (n > v.declared_left()) {
            v.skip(size_t(n > 0xffffffffu ? 0xffffffffu : n));
            print_truncated(ctx, v, "tls");
            return;
        }
        cursor value = v.sub(size_t(n));
        bool integer = id == 0x01 || (id >= 0x03 && id <= 0x0b) || id == 0x0e || id == 0x20;
        bool bytes = id == 0x00 || id == 0x02 || id == 0x0f || id == 0x10;
        if (integer && n != 0) {
            uint64_t x = quic_varint(value);
            if (print_truncated(ctx, value, "tls"))
                return;
            PRINT(": %llu", static_cast<unsigned long long>(x));
        } else if (bytes && n != 0) {
            const uint8_t *b = value.span(size_t(n));
            if (print_truncated(ctx, value, "tls"))
                return;
            print_literal(ctx, ": ");
            for (uint64_t i = 0; i < n; ++i)
                PRINT("%02x", get_u8(b + i));
        } else {
            dump_element(ctx, value.pos(), value.remaining(), level + 1);
        }
    }
}

// Extension bodies at -v, after "name (type), length N".
void print_extension_value(dissect_context *ctx, unsigned type, cursor v, unsigned msg_type, unsigned level)
{
    bool client = msg_type == HS_CLIENT_HELLO;
    const uint8_t *start = v.pos();
    unsigned total = v.declared_left();
    auto list16 = [&](const value_name_table *table, unsigned width_prefix) {
        uint32_t n = width_prefix == 1 ? v.u8() : v.be16();
        cursor l = v.sub(n);
        bool first = true;
        while (l.has(2)) {
            print_literal(ctx, first ? ": " : ", ");
            first = false;
            unsigned code = l.be16();
            if (table == group_names)
                print_named(ctx, table, code);
            else
                print_named16(ctx, table, code);
        }
        if (!l.ok() || !l.empty())
            print_truncated(ctx, l.ok() ? v : l, "tls");
    };
    auto list8 = [&](const value_name_table *table) {
        uint32_t n = v.u8();
        cursor l = v.sub(n);
        bool first = true;
        while (l.has(1)) {
            print_literal(ctx, first ? ": " : ", ");
            first = false;
            print_named(ctx, table, l.u8());
        }
    };
    switch (type) {
    case EXT_SERVER_NAME: {
        if (!client)
            return;
        uint32_t n = v.be16();
        cursor l = v.sub(n);
        bool first = true;
        while (l.has(3)) {
            unsigned name_type = l.u8();
            unsigned len = l.be16();
            const uint8_t *name = l.span(len);
            if (name == nullptr)
                break;
            print_literal(ctx, first ? ": " : ", ");
            first = false;
            if (name_type != 0)
                PRINT("type %u ", name_type);
            print_wire_text(ctx, name, len);
        }
        print_truncated(ctx, l, "tls");
        return;
    }
    case EXT_SUPPORTED_GROUPS:
        list16(group_names, 2);
        return;
    case EXT_SIGNATURE_ALGORITHMS:
    case EXT_SIGNATURE_ALGORITHMS_CERT:
        list16(signature_scheme_names, 2);
        return;
    case EXT_EC_POINT_FORMATS:
        list8(point_format_names);
        return;
    case EXT_PSK_KEY_EXCHANGE_MODES:
        list8(psk_mode_names);
        return;
    case EXT_COMPRESS_CERTIFICATE: {
        uint32_t n = v.u8();
        cursor l = v.sub(n);
        bool first = true;
        while (l.has(2)) {
            print_literal(ctx, first ? ": " : ", ");
            first = false;
            print_named(ctx, certificate_compression_names, l.be16());
        }
        return;
    }
    case EXT_SUPPORTED_VERSIONS:
        if (client) {
            uint32_t n = v.u8();
            cursor l = v.sub(n);
            bool first = true;
            while (l.has(2)) {
                print_literal(ctx, first ? ": " : ", ");
                first = false;
                print_named16(ctx, version_names, l.be16());
            }
        } else {
            unsigned ver = v.be16();
            if (v.ok()) {
                print_literal(ctx, ": ");
                print_named16(ctx, version_names, ver);
            }
        }
        return;
    case EXT_ALPN: {
        uint32_t n = v.be16();
        cursor l = v.sub(n);
        bool first = true;
        while (l.has(1)) {
            unsigned len = l.u8();
            const uint8_t *name = l.span(len);
            if (name == nullptr)
                break;
            print_literal(ctx, first ? ": " : ", ");
            first = false;
            print_wire_text(ctx, name, len);
        }
        print_truncated(ctx, l, "tls");
        return;
    }
    case EXT_KEY_SHARE:
        if (msg_type == 6 || (!client && total == 2)) {
            // HelloRetryRequest: the group the server wants.
            unsigned group = v.be16();
            if (v.ok()) {
                print_literal(ctx, ": ");
                print_named(ctx, group_names, group);
            }
            return;
        }
        {
            cursor l = v;
            if (client)
                l = v.sub(v.be16());
            bool first = true;
            while (l.has(4)) {
                unsigned group = l.be16();
                unsigned len = l.be16();
                l.skip(len);
                print_literal(ctx, first ? ": " : ", ");
                first = false;
                print_named(ctx, group_names, group);
                PRINT(" key %u bytes", len);
            }
            print_truncated(ctx, l, "tls");
        }
        return;
    case EXT_RECORD_SIZE_LIMIT: {
        unsigned limit = v.be16();
        if (v.ok())
            PRINT(": %u", limit);
        return;
    }
    case EXT_MAX_FRAGMENT_LENGTH: {
        unsigned code = v.u8();
        if (v.ok())
            PRINT(": 2^%u", code + 8);
        return;
    }
    case EXT_PRE_SHARED_KEY:
        if (client) {
            uint32_t n = v.be16();
            cursor l = v.sub(n);
            unsigned count = 0;
            while (l.has(2)) {
                l.skip(l.be16());
                l.skip(4);
                ++count;
            }
            if (l.ok())
                PRINT(": %u identit%s", count, count == 1 ? "y" : "ies");
        } else {
            unsigned selected = v.be16();
            if (v.ok())
                PRINT(": selected identity %u", selected);
        }
        return;
    case EXT_QUIC_TRANSPORT_PARAMETERS:
        print_quic_parameters(ctx, v, level + 1);
        return;
    case EXT_PADDING:
        return;
    default:
        dump_element(ctx, start, total, level + 1);
        return;
    }
}

// "extensions, length N", then one extension a line below it.
void print_extensions(dissect_context *ctx, cursor &c, unsigned msg_type, unsigned level, bool more)
{
    if (c.empty())
        return;
    uint32_t total = c.be16();
    if (stopped(ctx, c, more, "tls"))
        return;
    newline(ctx, level);
    PRINT("extensions, length %u", total);
    bool e_more;
    cursor e = sub_upto(c, total, more, &e_more);
    while (!e.empty()) {
        unsigned type = e.be16();
        unsigned len = e.be16();
        if (stopped(ctx, e, e_more, "tls"))
            return;
        newline(ctx, level + 1);
        char buffer[32];
        PRINT("%s (%u), length %u", name_of(extension_names, type, buffer, sizeof buffer), type, len);
        bool v_more;
        cursor v = sub_upto(e, len, e_more, &v_more);
        if (v_more) {
            print_literal(ctx, " [continued]");
            return;
        }
        if (!v.ok()) {
            print_truncated(ctx, v, "tls");
            return;
        }
        print_extension_value(ctx, type, v, msg_type, level + 1);
    }
    stopped(ctx, e, e_more, "tls");
}

void print_session_id(dissect_context *ctx, cursor &c, const char *what, unsigned level)
{
    unsigned n = c.u8();
    const uint8_t *id = c.span(n);
    if (!c.ok())
        return;
    newline(ctx, level);
    PRINT("%s, length %u", what, n);
    if (ctx->verbose >= 2 && n != 0) {
        print_literal(ctx, ": ");
        for (unsigned i = 0; i < n; ++i)
            PRINT("%02x", get_u8(id + i));
    }
}

void print_client_hello(dissect_context *ctx, cursor c, const hs_flags &f, unsigned level, bool more)
{
    unsigned version = c.be16();
    const uint8_t *random = c.span(32);
    if (stopped(ctx, c, more, "tls"))
        return;
    newline(ctx, level);
    print_literal(ctx, "version ");
    print_named16(ctx, version_names, version);
    if (ctx->verbose >= 2) {
        newline(ctx, level);
        print_literal(ctx, "random ");
        for (unsigned i = 0; i < 32; ++i)
            PRINT("%02x", get_u8(random + i));
    }
    print_session_id(ctx, c, "session id", level);
    if (f.dtls)
        print_session_id(ctx, c, "cookie", level);
    if (stopped(ctx, c, more, "tls"))
        return;
    uint32_t n = c.be16();
    if (stopped(ctx, c, more, "tls"))
        return;
    newline(ctx, level);
    PRINT("cipher suites, length %u", n);
    bool s_more;
    cursor s = sub_upto(c, n, more, &s_more);
    while (s.has(2)) {
        newline(ctx, level + 1);
        print_named16(ctx, cipher_suite_names, s.be16());
    }
    if (!s.empty() && s.ok())
        s.u8(); // an odd byte left: the list's length is wrong
    if (stopped(ctx, s, s_more, "tls"))
        return;
    n = c.u8();
    bool m_more;
    cursor m = sub_upto(c, n, more, &m_more);
    if (stopped(ctx, c, more, "tls"))
        return;
    newline(ctx, level);
    PRINT("compression methods, length %u", n);
    bool first = true;
    while (m.has(1)) {
        print_literal(ctx, first ? ": " : ", ");
        first = false;
        print_named(ctx, compression_names, m.u8());
    }
    if (stopped(ctx, m, m_more, "tls"))
        return;
    print_extensions(ctx, c, HS_CLIENT_HELLO, level, more);
}

void print_server_hello(dissect_context *ctx, cursor c, unsigned level, bool more, bool retry)
{
    unsigned version = c.be16();
    const uint8_t *random = c.span(32);
    if (stopped(ctx, c, more, "tls"))
        return;
    newline(ctx, level);
    print_literal(ctx, "version ");
    print_named16(ctx, version_names, version);
    if (ctx->verbose >= 2) {
        newline(ctx, level);
        print_literal(ctx, "random ");
        for (unsigned i = 0; i < 32; ++i)
            PRINT("%02x", get_u8(random + i));
    }
    print_session_id(ctx, c, "session id", level);
    unsigned cipher = c.be16();
    unsigned compression = c.u8();
    if (stopped(ctx, c, more, "tls"))
        return;
    newline(ctx, level);
    print_literal(ctx, "cipher suite ");
    print_named16(ctx, cipher_suite_names, cipher);
    newline(ctx, level);
    print_literal(ctx, "compression method ");
    print_named(ctx, compression_names, compression);
    print_extensions(ctx, c, retry ? 6u : unsigned(HS_SERVER_HELLO), level, more);
}

void print_certificate_list(dissect_context *ctx, cursor c, const hs_flags &f, unsigned level, bool more,
                            bool summary)
{
    bool tls13 = f.version == 0x0304 || f.version == 0xfefc;
    if (tls13) {
        unsigned n = c.u8();
        c.skip(n);
        if (!summary && c.ok()) {
            newline(ctx, level);
            PRINT("request context, length %u", n);
        }
    }
    uint32_t total = c.be24();
    if (summary ? !c.ok() : stopped(ctx, c, more, "tls"))
        return;
    if (!summary) {
        newline(ctx, level);
        PRINT("certificates, length %u", total);
    }
    bool l_more;
    cursor l = sub_upto(c, total, more, &l_more);
    for (unsigned i = 1; !l.empty(); ++i) {
        uint32_t n = l.be24();
        if (summary ? !l.ok() : stopped(ctx, l, l_more, "tls"))
            return;
        if (!summary) {
            newline(ctx, level + 1);
            PRINT("certificate %u, length %u", i, n);
        }
        bool d_more;
        cursor d = sub_upto(l, n, l_more, &d_more);
        const uint8_t *der = d.span(n);
        if (der == nullptr) {
            if (!summary)
                stopped(ctx, d, d_more, "tls");
            return;
        }
        print_certificate(ctx, der, n, level + 2, summary);
        if (summary)
            return;
        if (tls13) {
            unsigned ext = l.be16();
            l.skip(ext);
            if (stopped(ctx, l, l_more, "tls"))
                return;
            if (ext != 0) {
                newline(ctx, level + 2);
                PRINT("extensions, length %u", ext);
            }
        }
    }
}

// A TLS 1.2 CertificateRequest (RFC 5246 7.4.4): the certificate types,
// the signature algorithms and the names of the authorities the server
// trusts (DER names, read with OpenSSL).  TLS 1.3's is a context and
// extensions.
void print_certificate_request(dissect_context *ctx, cursor c, const hs_flags &f, unsigned level, bool more)
{
    if (f.version == 0x0304 || f.version == 0xfefc) {
        unsigned n = c.u8();
        c.skip(n);
        if (stopped(ctx, c, more, "tls"))
            return;
        newline(ctx, level);
        PRINT("request context, length %u", n);
        print_extensions(ctx, c, HS_CERTIFICATE_REQUEST, level, more);
        return;
    }
    unsigned n = c.u8();
    bool t_more;
    cursor types = sub_upto(c, n, more, &t_more);
    if (stopped(ctx, c, more, "tls"))
        return;
    newline(ctx, level);
    PRINT("certificate types, length %u", n);
    for (bool first = true; types.has(1); first = false) {
        print_literal(ctx, first ? ": " : ", ");
        print_named(ctx, certificate_type_names, types.u8());
    }
    if (stopped(ctx, types, t_more, "tls"))
        return;
    n = c.be16();
    bool s_more;
    cursor schemes = sub_upto(c, n, more, &s_more);
    if (stopped(ctx, c, more, "tls"))
        return;
    newline(ctx, level);
    PRINT("signature algorithms, length %u", n);
    for (bool first = true; schemes.has(2); first = false) {
        print_literal(ctx, first ? ": " : ", ");
        print_named16(ctx, signature_scheme_names, schemes.be16());
    }
    if (stopped(ctx, schemes, s_more, "tls"))
        return;
    n = c.be16();
    bool a_more;
    cursor names = sub_upto(c, n, more, &a_more);
    if (stopped(ctx, c, more, "tls"))
        return;
    newline(ctx, level);
    PRINT("certificate authorities, length %u", n);
    while (!names.empty()) {
        unsigned len = names.be16();
        const uint8_t *der = names.span(len);
        if (stopped(ctx, names, a_more, "tls"))
            return;
        newline(ctx, level + 1);
        const unsigned char *in = der;
        X509_NAME *name = d2i_X509_NAME(nullptr, &in, long(len));
        if (name == nullptr) {
            print_literal(ctx, "[invalid name]");
            continue;
        }
        print_x509_name(ctx, name);
        X509_NAME_free(name);
    }
}

// A ServerKeyExchange of an ECDHE suite (the only form that says what it
// is without the negotiated suite): curve type, group, point, signature.
void print_server_key_exchange(dissect_context *ctx, cursor c, unsigned level, bool more)
{
    if (c.peek_u8() != 3) {
        dump_element(ctx, c.pos(), c.remaining(), level);
        return;
    }
    unsigned curve_type = c.u8();
    unsigned group = c.be16();
    unsigned key = c.u8();
    c.skip(key);
    if (stopped(ctx, c, more, "tls"))
        return;
    newline(ctx, level);
    print_literal(ctx, "curve type ");
    print_named(ctx, curve_type_names, curve_type);
    print_literal(ctx, ", group ");
    print_named(ctx, group_names, group);
    PRINT(", public key length %u", key);
    if (c.empty())
        return;
    unsigned scheme = c.be16();
    unsigned sig = c.be16();
    if (stopped(ctx, c, more, "tls"))
        return;
    newline(ctx, level);
    print_literal(ctx, "signature ");
    print_named16(ctx, signature_scheme_names, scheme);
    PRINT(", length %u", sig);
}

void print_handshake_body(dissect_context *ctx, unsigned type, cursor body, const hs_flags &f, unsigned level,
                          bool more, bool retry)
{
    switch (type) {
    case HS_CLIENT_HELLO:
        print_client_hello(ctx, body, f, level, more);
        return;
    case HS_SERVER_HELLO:
        print_server_hello(ctx, body, level, more, retry);
        return;
    case HS_HELLO_VERIFY_REQUEST: {
        unsigned version = body.be16();
        if (stopped(ctx, body, more, "tls"))
            return;
        newline(ctx, level);
        print_literal(ctx, "version ");
        print_named16(ctx, version_names, version);
        print_session_id(ctx, body, "cookie", level);
        stopped(ctx, body, more, "tls");
        return;
    }
    case HS_NEW_SESSION_TICKET: {
        uint32_t lifetime = body.be32();
        if (f.version == 0x0304) {
            uint32_t age_add = body.be32();
            unsigned nonce = body.u8();
            body.skip(nonce);
            unsigned ticket = body.be16();
            if (stopped(ctx, body, more, "tls"))
                return;
            newline(ctx, level);
            PRINT("lifetime %u s, age add %u, ticket length %u", lifetime, age_add, ticket);
            return;
        }
        unsigned ticket = body.be16();
        if (stopped(ctx, body, more, "tls"))
            return;
        newline(ctx, level);
        PRINT("lifetime hint %u s, ticket length %u", lifetime, ticket);
        return;
    }
    case HS_ENCRYPTED_EXTENSIONS:
        print_extensions(ctx, body, type, level, more);
        return;
    case HS_CERTIFICATE:
        print_certificate_list(ctx, body, f, level, more, false);
        return;
    case HS_SERVER_KEY_EXCHANGE:
        print_server_key_exchange(ctx, body, level, more);
        return;
    case HS_CERTIFICATE_REQUEST:
        print_certificate_request(ctx, body, f, level, more);
        return;
    case HS_CERTIFICATE_VERIFY: {
        unsigned scheme = body.be16();
        unsigned sig = body.be16();
        if (stopped(ctx, body, more, "tls"))
            return;
        newline(ctx, level);
        print_literal(ctx, "signature ");
        print_named16(ctx, signature_scheme_names, scheme);
        PRINT(", length %u", sig);
        return;
    }
    case HS_KEY_UPDATE: {
        unsigned request = body.u8();
        if (stopped(ctx, body, more, "tls"))
            return;
        newline(ctx, level);
        print_literal(ctx, "request ");
        print_named(ctx, key_update_names, request);
        return;
    }
    case HS_HELLO_REQUEST:
    case HS_SERVER_HELLO_DONE:
    case HS_END_OF_EARLY_DATA:
        return;
    default:
        dump_element(ctx, body.pos(), body.remaining(), level);
        return;
    }
}

struct hs_header {
    unsigned type = 0;
    uint32_t length = 0;        // the message's length
    unsigned message_seq = 0;   // DTLS
    uint32_t fragment_offset = 0;
    uint32_t fragment_length = 0; // bytes of the message in this fragment
    bool fragment = false;        // DTLS: a part of the message only
};

// Reads a handshake header; false when the bytes are not one (an encrypted
// Finished after ChangeCipherSpec, a type no standard defines, a length
// past the record).  h->fragment_length bytes of the message follow.
bool read_hs_header(cursor &c, bool dtls, bool more, bool first, hs_header *h)
{
    h->type = c.u8();
    h->length = c.be24();
    if (dtls) {
        h->message_seq = c.be16();
        h->fragment_offset = c.be24();
        h->fragment_length = c.be24();
        h->fragment = h->fragment_offset != 0 || h->fragment_length != h->length;
        if (c.ok() && (h->fragment_offset > h->length || h->fragment_length > h->length - h->fragment_offset))
            return false;
    } else {
        h->fragment_length = h->length;
    }
    if (!c.ok())
        return !first || !c.bad_length() || more;
    if (value_name_or_null(handshake_names, h->type) == nullptr)
        return !first;
    if (h->fragment_length > c.declared_left() && !more)
        return !first;
    return true;
}

const char *handshake_name(unsigned type, bool retry)
{
    if (retry)
        return "HelloRetryRequest";
    const char *name = value_name_or_null(handshake_names, type);
    return name != nullptr ? name : "Unknown";
}

// True when the hello's random is the HelloRetryRequest value.
bool is_retry(cursor c)
{
    c.skip(2);
    const uint8_t *random = c.span(32);
    return random != nullptr && memcmp(random, hello_retry_random, 32) == 0;
}

// The summary of the handshake messages in c (one record's fragment, or
// QUIC CRYPTO data).  Returns false after a stop marker.
bool summarise_handshake(dissect_context *ctx, cursor c, const hs_flags &f, bool more, bool *first_item,
                         bool encrypted, const char *name)
{
    bool first = true;
    if (encrypted) {
        if (!*first_item)
            print_literal(ctx, ", ");
        print_literal(ctx, "Encrypted Handshake Message");
        *first_item = false;
        return true;
    }
    while (!c.empty()) {
        hs_header h;
        if (!read_hs_header(c, f.dtls, more, first, &h)) {
            if (first && c.truncated())
                return !print_truncated(ctx, c, name);
            if (!*first_item)
                print_literal(ctx, ", ");
            print_literal(ctx, "Encrypted Handshake Message");
            *first_item = false;
            return true;
        }
        first = false;
        if (!c.ok()) {
            if (c.truncated() || !more)
                return !print_truncated(ctx, c, name);
            print_literal(ctx, " [continued]");
            return false;
        }
        bool m_more;
        cursor m = sub_upto(c, h.fragment_length, more, &m_more);
        bool retry = h.type == HS_SERVER_HELLO && is_retry(m);
        if (!*first_item)
            print_literal(ctx, ", ");
        *first_item = false;
        PRINT("%s", handshake_name(h.type, retry));
        if (h.fragment)
            print_literal(ctx, " (fragment)");
        if (!h.fragment || h.fragment_offset == 0) {
            if (h.type == HS_CLIENT_HELLO || h.type == HS_SERVER_HELLO) {
                hello_info hi;
                scan_hello(m, h.type, f.dtls, &hi);
                if (hi.sni != nullptr) {
                    print_literal(ctx, ", SNI ");
                    print_wire_text(ctx, hi.sni, hi.sni_length);
                }
                if (hi.alpn != nullptr) {
                    print_literal(ctx, ", ALPN ");
                    cursor a = make_cursor(ctx, hi.alpn, hi.alpn_length);
                    for (bool one = true; a.has(1); one = false) {
                        unsigned len = a.u8();
                        const uint8_t *p = a.span(len);
                        if (p == nullptr)
                            break;
                        if (!one)
                            print_literal(ctx, ",");
                        print_wire_text(ctx, p, len);
                    }
                }
                if (hi.has_cipher) {
                    char buffer[32];
                    PRINT(", %s", name_of(cipher_suite_names, hi.cipher, buffer, sizeof buffer));
                }
            } else if (h.type == HS_CERTIFICATE) {
                print_certificate_list(ctx, m, f, 0, m_more, true);
            }
        }
        if (m_more) {
            print_literal(ctx, " [continued]");
            return false;
        }
        if (!m.ok())
            return !print_truncated(ctx, m, name);
        if (m.remaining() < m.declared_left()) {
            print_literal(ctx, " [|");
            PRINT("%s]", name);
            return false;
        }
    }
    return true;
}

// The -v lines of the handshake messages in c.
void detail_handshake(dissect_context *ctx, cursor c, const hs_flags &f, bool more, unsigned level, bool encrypted,
                      const char *name)
{
    bool first = true;
    while (!c.empty()) {
        hs_header h;
        if (encrypted || !read_hs_header(c, f.dtls, more, first, &h)) {
            if (first && c.truncated()) {
                print_truncated(ctx, c, name);
                return;
            }
            newline(ctx, level);
            print_literal(ctx, "Encrypted Handshake Message");
            return;
        }
        first = false;
        if (stopped(ctx, c, more, name))
            return;
        bool m_more;
        cursor m = sub_upto(c, h.fragment_length, more, &m_more);
        bool retry = h.type == HS_SERVER_HELLO && is_retry(m);
        newline(ctx, level);
        PRINT("%s (%u), length %u", handshake_name(h.type, retry), h.type, h.length);
        if (f.dtls)
            PRINT(", message sequence %u, fragment offset %u, length %u", h.message_seq, h.fragment_offset,
                  h.fragment_length);
        if (!m.ok() && !m_more) {
            // Longer than what holds it.
            print_truncated(ctx, m, name);
            return;
        }
        if (h.fragment && h.fragment_offset != 0) {
            dump_element(ctx, m.pos(), m.remaining(), level + 1);
            continue;
        }
        // A message cut by its fragment is followed as far as it goes.
        print_handshake_body(ctx, h.type, m, f, level + 1, m_more || h.fragment, retry);
        if (m_more)
            return;
    }
}

// ---------------------------------------------------------------------------
// Records.

struct record {
    unsigned type;
    unsigned version;
    unsigned epoch;       // DTLS
    uint64_t sequence;    // DTLS
    uint32_t length;
    cursor body;          // what the segment holds of the fragment
    bool more;            // the fragment goes on past the segment
};

// Whether 3 bytes look like the start of a record of the given family.
bool looks_like_record(unsigned type, unsigned major, unsigned minor, bool dtls)
{
    if (dtls)
        return type >= 20 && type <= 25 && major == 0xfe && minor >= 0xfc;
    return type >= 20 && type <= 24 && major == 3 && minor <= 4;
}

// Reads a record header; false at the end of the bytes, after a fault has
// been printed, or when what follows is not a record header.
bool next_record(dissect_context *ctx, cursor &c, bool dtls, bool seg_more, record *r, bool print, const char *name)
{
    unsigned t = c.peek_u8(0), major = c.peek_u8(1), minor = c.peek_u8(2);
    if (c.has(3) && !looks_like_record(t, major, minor, dtls)) {
        if (print)
            print_literal(ctx, " [malformed record]");
        return false;
    }
    r->type = c.u8();
    r->version = c.be16();
    if (dtls) {
        r->epoch = c.be16();
        r->sequence = uint64_t(c.be16()) << 32;
        r->sequence |= c.be32();
    }
    r->length = c.be16();
    if (!c.ok()) {
        // Only a later record's header can be cut here: the first one has
        // been read before.
        if (print) {
            if (c.bad_length() && seg_more)
                print_literal(ctx, ", record header [continued]");
            else
                print_truncated(ctx, c, name);
        }
        return false;
    }
    r->body = sub_upto(c, r->length, seg_more, &r->more);
    return true;
}

// After ChangeCipherSpec a handshake record is encrypted (a Finished),
// unless it holds one message of a known type that fills it exactly: the
// second ClientHello TLS 1.3 sends after a HelloRetryRequest in
// compatibility mode, behind a ChangeCipherSpec.
bool encrypted_after_ccs(const record &r, bool dtls)
{
    cursor c = r.body;
    unsigned type = c.u8();
    uint32_t length = c.be24();
    unsigned header = 4;
    if (dtls) {
        c.skip(5);
        length = c.be24();
        header = 12;
    }
    return !c.ok() || value_name_or_null(handshake_names, type) == nullptr || length + header != r.length;
}

// The summary of one record.
bool summarise_record(dissect_context *ctx, const record &r, const hs_flags &f, bool *first_item, bool *after_ccs,
                      bool *after_data, const char *name)
{
    cursor b = r.body;
    if (r.type != CT_APPLICATION_DATA)
        *after_data = false;
    switch (r.type) {
    case CT_HANDSHAKE:
        return summarise_handshake(ctx, b, f, r.more, first_item, *after_ccs && encrypted_after_ccs(r, f.dtls),
                                   name);
    case CT_ALERT:
        if (!*first_item)
            print_literal(ctx, ", ");
        *first_item = false;
        if (r.length == 2 && !*after_ccs) {
            unsigned level = b.u8();
            unsigned description = b.u8();
            if (!b.ok())
                return !print_truncated(ctx, b, name);
            PRINT("Alert %s %s", value_name(alert_level_names, "level %u", level),
                  value_name(alert_names, "Unknown (%u)", description));
        } else {
            print_literal(ctx, "Encrypted Alert");
        }
        break;
    case CT_CHANGE_CIPHER_SPEC:
        if (!*first_item)
            print_literal(ctx, ", ");
        *first_item = false;
        print_literal(ctx, "ChangeCipherSpec");
        *after_ccs = true;
        break;
    case CT_APPLICATION_DATA:
        // A run of data records: "Application Data, length 32, 517, 281".
        if (*after_data) {
            PRINT(", %u", r.length);
            break;
        }
        [[fallthrough]];
    default:
        if (!*first_item)
            print_literal(ctx, ", ");
        *first_item = false;
        PRINT("%s, length %u", value_name(content_type_names, "Unknown (%u)", r.type), r.length);
        break;
    }
    *after_data = r.type == CT_APPLICATION_DATA;
    if (r.more) {
        print_literal(ctx, " [continued]");
        return false;
    }
    return true;
}

void detail_record(dissect_context *ctx, const record &r, const hs_flags &f, bool *after_ccs, const char *name)
{
    newline(ctx, 0);
    char buffer[32];
    PRINT("%s (%u), %s (0x%04x)", value_name(content_type_names, "Unknown", r.type), r.type,
          name_of(version_names, r.version, buffer, sizeof buffer), r.version);
    if (f.dtls)
        PRINT(", epoch %u, sequence %llu", r.epoch, static_cast<unsigned long long>(r.sequence));
    PRINT(", length %u", r.length);
    cursor b = r.body;
    switch (r.type) {
    case CT_HANDSHAKE:
        detail_handshake(ctx, b, f, r.more, 1, *after_ccs && encrypted_after_ccs(r, f.dtls), name);
        return;
    case CT_ALERT:
        if (r.length == 2 && !*after_ccs) {
            unsigned level = b.u8();
            unsigned description = b.u8();
            if (print_truncated(ctx, b, name))
                return;
            newline(ctx, 1);
            print_literal(ctx, "level ");
            print_named(ctx, alert_level_names, level);
            print_literal(ctx, ", description ");
            print_named(ctx, alert_names, description);
        }
        return;
    case CT_CHANGE_CIPHER_SPEC:
        *after_ccs = true;
        return;
    default:
        return;
    }
}

// The version the summary starts with: that of the first hello when the
// segment starts with one (supported_versions), else the record's.
unsigned summary_version(cursor c, bool dtls, unsigned record_version, hs_header *first)
{
    hs_header h;
    if (!read_hs_header(c, dtls, true, true, &h) || !c.ok())
        return record_version;
    if (first != nullptr)
        *first = h;
    if (h.type != HS_CLIENT_HELLO && h.type != HS_SERVER_HELLO)
        return record_version;
    if (h.fragment && h.fragment_offset != 0)
        return record_version;
    hello_info hi;
    scan_hello(c, h.type, dtls, &hi);
    return hi.version != 0 ? hi.version : record_version;
}

void print_records(dissect_context *ctx, const uint8_t *p, unsigned length, bool dtls)
{
    const char *name = dtls ? "dtls" : "tls";
    cursor c = make_cursor(ctx, p, length);
    // TCP: the stream goes on past the segment; a datagram holds whole
    // records.
    bool seg_more = !dtls;
    record r;
    cursor start = c;
    if (!next_record(ctx, c, dtls, seg_more, &r, false, name)) {
        // The first bytes look like a record; its header was cut.
        if (!dtls)
            print_literal(ctx, ": ");
        PRINT("%s", dtls ? "DTLS" : "TLS");
        if (c.bad_length())
            print_literal(ctx, " [continued]");
        else
            print_truncated(ctx, c, name);
        return;
    }
    c = start;
    hs_flags f{dtls, r.version};
    unsigned label = r.version;
    if (r.type == CT_HANDSHAKE) {
        label = summary_version(r.body, dtls, r.version, nullptr);
    } else if (r.type == CT_CHANGE_CIPHER_SPEC && !r.more) {
        // A ChangeCipherSpec ahead of a hello (TLS 1.3 compatibility mode):
        // the hello's version.
        record next;
        cursor look = start;
        if (next_record(ctx, look, dtls, seg_more, &next, false, name) &&
            next_record(ctx, look, dtls, seg_more, &next, false, name) && next.type == CT_HANDSHAKE &&
            !encrypted_after_ccs(next, dtls))
            label = summary_version(next.body, dtls, next.version, nullptr);
    }
    f.version = label;
    char buffer[32];
    if (!dtls)
        print_literal(ctx, ": ");
    PRINT("%s ", version_label(label, buffer, sizeof buffer));
    bool first_item = true, after_ccs = false, after_data = false;
    while (!c.empty()) {
        if (!next_record(ctx, c, dtls, seg_more, &r, true, name))
            break;
        if (!summarise_record(ctx, r, f, &first_item, &after_ccs, &after_data, name))
            break;
    }
    if (ctx->verbose == 0)
        return;
    c = start;
    after_ccs = false;
    while (!c.empty()) {
        if (!next_record(ctx, c, dtls, seg_more, &r, false, name))
            break;
        detail_record(ctx, r, f, &after_ccs, name);
        if (r.more)
            break;
    }
}

} // namespace

void print_tls(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (length < 3 || !bytes_available(ctx, p, 3))
        return;
    if (!looks_like_record(get_u8(p), get_u8(p + 1), get_u8(p + 2), false))
        return;
    print_records(ctx, p, length, false);
}

bool is_dtls_record(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    return length >= 3 && bytes_available(ctx, p, 3) &&
           looks_like_record(get_u8(p), get_u8(p + 1), get_u8(p + 2), true);
}

bool print_dtls(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (!is_dtls_record(ctx, p, length))
        return false;
    print_records(ctx, p, length, true);
    return true;
}

void print_tls_handshake_summary(dissect_context *ctx, cursor c, bool more)
{
    unsigned version = summary_version(c, false, 0x0304, nullptr);
    char buffer[32];
    PRINT("%s ", version_label(version, buffer, sizeof buffer));
    hs_flags f{false, 0x0304};
    bool first_item = true;
    summarise_handshake(ctx, c, f, more, &first_item, false, "tls");
}

void print_tls_handshake_detail(dissect_context *ctx, cursor c, bool more, unsigned level)
{
    hs_flags f{false, 0x0304};
    detail_handshake(ctx, c, f, more, level, false, "tls");
}
