// ISAKMP and IKE: IKEv1 (RFC 2408, 2409, the IPsec DOI of RFC 2407, NAT
// traversal of RFC 3947), IKEv2 (RFC 7296, fragmentation RFC 7383, session
// resumption RFC 5723), and the UDP encapsulation of IKE and ESP on the
// NAT-traversal port (RFC 3948).
//
// Header, 28 bytes: initiator SPI or cookie (8), responder SPI or cookie
// (8), next payload (1), major and minor version (a nibble each), exchange
// type (1), flags (1), message id (4), length (4).  Then a chain of
// payloads, each led by next payload (1), a byte whose top bit is IKEv2's
// critical flag (1) and the payload's length with this 4-byte header (2).
// IKEv1 proposals (2) and transforms (3) chain the same way inside an SA;
// IKEv2's proposal and transform substructures have the same 4-byte lead.
// Attributes are TV (top bit of the type set, a 2-byte value) or TLV (a
// 2-byte length and the value).
//
// IKEv2's Encrypted payload (SK) holds the IV, the encrypted inner payloads
// with their padding and pad length byte, and the integrity check value; its
// next-payload field names the first inner payload.  With the keys of an
// ikev2 line of -E matching the SPIs and the sender's role it is decrypted
// in place and the inner payloads are printed as the outer ones.
//
// NAT traversal: a single 0xff byte is a keep-alive; four zero bytes (the
// non-ESP marker) precede an IKE message; anything else is ESP.
#include "printers/other/isakmp.h"

#include "crypto/esp.h"
#include "dissect/cursor.h"
#include "names/names.h"
#include "printers/printers.h"

#include <cstring>

namespace {

// Prints ISAKMP and IKE messages by walking chains of length-prefixed structures with nested
// cursors. The main entry point reads the fixed header into one ike_message and hands the rest to
// print_payloads, which cuts out a child cursor per payload and either prints a short name or
// dispatches on the type to a body printer. An Encrypted payload that can be decrypted is fed back
// into print_payloads. A fault stays in the cursor that met it until child_fault or element_fault
// deals with it, so a child is checked before its parent is read on. The NAT-traversal entry point
// sorts keep-alives, IKE and ESP apart.
constexpr unsigned isakmp_header_length = 28;
// The deepest indentation step. It is tied to the 16 blanks in print_indent, two per level, and to
// the max_level + 1 entries of indents in print_opaque, so raising it means extending both.
constexpr unsigned max_level = 8;

// ---- tables ---------------------------------------------------------------

constexpr value_name_table v1_exchange_names[] = {
    {0, "None"},
    {1, "Base"},
    {2, "Identity Protection (Main Mode)"},
    {3, "Authentication Only"},
    {4, "Aggressive"},
    {5, "Informational"},
    {6, "Transaction (Config Mode)"},
    {32, "Quick Mode"},
    {33, "New Group Mode"},
    {0, nullptr},
};

// Used by print_isakmp for major version 2 alone; other majors look in the v1 table. The end mark
// of these tables is the null name, not the value 0, so a table may hold a real entry for 0.
constexpr value_name_table v2_exchange_names[] = {
    {34, "IKE_SA_INIT"},
    {35, "IKE_AUTH"},
    {36, "CREATE_CHILD_SA"},
    {37, "INFORMATIONAL"},
    {38, "IKE_SESSION_RESUME"},
    {43, "IKE_INTERMEDIATE"},
    {0, nullptr},
};

// Payload types: the short names of the summary and the names of -v.
constexpr value_name_table payload_short_names[] = {
    {0, "NONE"},  {1, "SA"},    {2, "P"},       {3, "T"},       {4, "KE"},     {5, "ID"},    {6, "CERT"},
    {7, "CR"},    {8, "HASH"},    {9, "SIG"},     {10, "NONCE"}, {11, "N"},    {12, "D"},
    {13, "VID"},  {14, "ATTR"},   {20, "NAT-D"},  {21, "NAT-OA"}, {130, "NAT-D"}, {131, "NAT-OA"},
    {132, "FRAG"}, {33, "SA"},    {34, "KE"},     {35, "IDi"},   {36, "IDr"},  {37, "CERT"},
    {38, "CERTREQ"}, {39, "AUTH"}, {40, "Nonce"}, {41, "N"},     {42, "D"},    {43, "V"},
    {44, "TSi"},  {45, "TSr"},    {46, "SK"},     {47, "CP"},    {48, "EAP"},  {49, "GSPM"},
    {53, "SKF"},  {0, nullptr},
};

// One table serves both versions, since their types do not overlap: IKEv1 has 1-21 and 130-132
// here, IKEv2 has 33-53. print_payload_body switches on the same combined numbering.
constexpr value_name_table payload_names[] = {
    {1, "Security Association"},
    {2, "Proposal"},
    {3, "Transform"},
    {4, "Key Exchange"},
    {5, "Identification"},
    {6, "Certificate"},
    {7, "Certificate Request"},
    {8, "Hash"},
    {9, "Signature"},
    {10, "Nonce"},
    {11, "Notification"},
    {12, "Delete"},
    {13, "Vendor ID"},
    {14, "Attributes"},
    {20, "NAT Discovery"},
    {21, "NAT Original Address"},
    {130, "NAT Discovery (draft)"},
    {131, "NAT Original Address (draft)"},
    {132, "Fragment"},
    {33, "Security Association"},
    {34, "Key Exchange"},
    {35, "Identification - Initiator"},
    {36, "Identification - Responder"},
    {37, "Certificate"},
    {38, "Certificate Request"},
    {39, "Authentication"},
    {40, "Nonce"},
    {41, "Notify"},
    {42, "Delete"},
    {43, "Vendor ID"},
    {44, "Traffic Selector - Initiator"},
    {45, "Traffic Selector - Responder"},
    {46, "Encrypted and Authenticated"},
    {47, "Configuration"},
    {48, "Extensible Authentication"},
    {49, "Generic Secure Password Methods"},
    {53, "Encrypted and Authenticated Fragment"},
    {0, nullptr},
};

// Kept apart from the IKEv2 names because 1 to 3 are labelled differently there; protocol_name
// picks the table by major version. The same numbers choose the transform table in
// print_v1_transforms.
constexpr value_name_table v1_protocol_names[] = {
    {1, "ISAKMP"},
    {2, "IPSEC_AH"},
    {3, "IPSEC_ESP"},
    {4, "IPCOMP"},
    {0, nullptr},
};

constexpr value_name_table v2_protocol_names[] = {
    {1, "IKE"},
    {2, "AH"},
    {3, "ESP"},
    {0, nullptr},
};

constexpr value_name_table doi_names[] = {
    {0, "ISAKMP"},
    {1, "IPsec"},
    {0, nullptr},
};

// Bit masks rather than consecutive values: print_v1_sa tests each one against the field, so a
// situation of 5 prints "identity, integrity".
constexpr value_name_table situation_names[] = {
    {1, "identity"},
    {2, "secrecy"},
    {4, "integrity"},
    {0, nullptr},
};

// IKEv1 transform ids by protocol (RFC 2407 4.4).
constexpr value_name_table v1_isakmp_transform_names[] = {
    {1, "KEY_IKE"},
    {0, nullptr},
};
constexpr value_name_table v1_ah_transform_names[] = {
    {2, "AH_MD5"},      {3, "AH_SHA"},      {4, "AH_DES"},      {5, "AH_SHA2-256"},
    {6, "AH_SHA2-384"}, {7, "AH_SHA2-512"}, {0, nullptr},
};
constexpr value_name_table v1_esp_transform_names[] = {
    {1, "ESP_DES_IV64"}, {2, "ESP_DES"},      {3, "ESP_3DES"},     {4, "ESP_RC5"},      {5, "ESP_IDEA"},
    {6, "ESP_CAST"},     {7, "ESP_BLOWFISH"}, {8, "ESP_3IDEA"},    {9, "ESP_DES_IV32"}, {10, "ESP_RC4"},
    {11, "ESP_NULL"},    {12, "ESP_AES-CBC"}, {13, "ESP_AES-CTR"}, {14, "ESP_AES-CCM_8"},
    {15, "ESP_AES-CCM_12"}, {16, "ESP_AES-CCM_16"}, {18, "ESP_AES-GCM_8"}, {19, "ESP_AES-GCM_12"},
    {20, "ESP_AES-GCM_16"}, {0, nullptr},
};
constexpr value_name_table v1_ipcomp_transform_names[] = {
    {1, "IPCOMP_OUI"}, {2, "IPCOMP_DEFLATE"}, {3, "IPCOMP_LZS"}, {4, "IPCOMP_LZJH"}, {0, nullptr},
};

// Phase 1 attributes (RFC 2409 appendix A) and their values.
constexpr value_name_table v1_ike_attribute_names[] = {
    {1, "Encryption Algorithm"},
    {2, "Hash Algorithm"},
    {3, "Authentication Method"},
    {4, "Group Description"},
    {5, "Group Type"},
    {6, "Group Prime/Irreducible Polynomial"},
    {7, "Group Generator One"},
    {8, "Group Generator Two"},
    {9, "Group Curve A"},
    {10, "Group Curve B"},
    {11, "Life Type"},
    {12, "Life Duration"},
    {13, "PRF"},
    {14, "Key Length"},
    {15, "Field Size"},
    {16, "Group Order"},
    {0, nullptr},
};
// Values of attribute 1 in phase 1 only. In the IPsec DOI type 1 is the life type, which is why
// v1_attribute_values takes a phase flag.
constexpr value_name_table v1_encryption_names[] = {
    {1, "DES-CBC"},  {2, "IDEA-CBC"}, {3, "Blowfish-CBC"}, {4, "RC5-R16-B64-CBC"},
    {5, "3DES-CBC"}, {6, "CAST-CBC"}, {7, "AES-CBC"},      {8, "CAMELLIA-CBC"},
    {0, nullptr},
};
constexpr value_name_table v1_hash_names[] = {
    {1, "MD5"}, {2, "SHA"}, {3, "Tiger"}, {4, "SHA2-256"}, {5, "SHA2-384"}, {6, "SHA2-512"}, {0, nullptr},
};
constexpr value_name_table v1_auth_method_names[] = {
    {1, "pre-shared key"},
    {2, "DSS signatures"},
    {3, "RSA signatures"},
    {4, "Encryption with RSA"},
    {5, "Revised encryption with RSA"},
    {9, "ECDSA with SHA-256 on the P-256 curve"},
    {10, "ECDSA with SHA-384 on the P-384 curve"},
    {11, "ECDSA with SHA-512 on the P-521 curve"},
    {65001, "XAUTHInitPreShared"},
    {65002, "XAUTHRespPreShared"},
    {65005, "XAUTHInitRSA"},
    {65006, "XAUTHRespRSA"},
    {0, nullptr},
};
constexpr value_name_table group_type_names[] = {
    {1, "MODP"}, {2, "ECP"}, {3, "EC2N"}, {0, nullptr},
};
// Shared by two attributes: type 11 in phase 1 and type 1 in the IPsec DOI.
constexpr value_name_table life_type_names[] = {
    {1, "seconds"}, {2, "kilobytes"}, {0, nullptr},
};

// IPsec DOI attributes (RFC 2407 4.5, RFC 3947 for the UDP modes).
constexpr value_name_table v1_ipsec_attribute_names[] = {
    {1, "SA Life Type"},
    {2, "SA Life Duration"},
    {3, "Group Description"},
    {4, "Encapsulation Mode"},
    {5, "Authentication Algorithm"},
    {6, "Key Length"},
    {7, "Key Rounds"},
    {8, "Compress Dictionary Size"},
    {9, "Compress Private Algorithm"},
    {0, nullptr},
};
constexpr value_name_table encapsulation_mode_names[] = {
    {1, "Tunnel"},
    {2, "Transport"},
    {3, "UDP-Encapsulated-Tunnel"},
    {4, "UDP-Encapsulated-Transport"},
    {61443, "UDP-Encapsulated-Tunnel (draft)"},
    {61444, "UDP-Encapsulated-Transport (draft)"},
    {0, nullptr},
};
constexpr value_name_table v1_auth_algorithm_names[] = {
    {1, "HMAC-MD5"},      {2, "HMAC-SHA"},      {3, "DES-MAC"},       {4, "KPDK"},
    {5, "HMAC-SHA2-256"}, {6, "HMAC-SHA2-384"}, {7, "HMAC-SHA2-512"}, {0, nullptr},
};

// Diffie-Hellman groups (IANA "Transform Type 4").
constexpr value_name_table dh_group_names[] = {
    {0, "NONE"},
    {1, "768-bit MODP"},
    {2, "1024-bit MODP"},
    {5, "1536-bit MODP"},
    {14, "2048-bit MODP"},
    {15, "3072-bit MODP"},
    {16, "4096-bit MODP"},
    {17, "6144-bit MODP"},
    {18, "8192-bit MODP"},
    {19, "256-bit random ECP"},
    {20, "384-bit random ECP"},
    {21, "521-bit random ECP"},
    {22, "1024-bit MODP with 160-bit Prime Order Subgroup"},
    {23, "2048-bit MODP with 224-bit Prime Order Subgroup"},
    {24, "2048-bit MODP with 256-bit Prime Order Subgroup"},
    {25, "192-bit random ECP"},
    {26, "224-bit random ECP"},
    {27, "brainpoolP224r1"},
    {28, "brainpoolP256r1"},
    {29, "brainpoolP384r1"},
    {30, "brainpoolP512r1"},
    {31, "Curve25519"},
    {32, "Curve448"},
    {0, nullptr},
};

// IKEv2 transforms (RFC 7296 3.3.2 and the IANA registry).
constexpr value_name_table v2_transform_type_names[] = {
    {1, "Encryption Algorithm"},
    {2, "Pseudorandom Function"},
    {3, "Integrity Algorithm"},
    {4, "Diffie-Hellman Group"},
    {5, "Extended Sequence Numbers"},
    {0, nullptr},
};
constexpr value_name_table v2_encryption_names[] = {
    {1, "ENCR_DES_IV64"},
    {2, "ENCR_DES"},
    {3, "ENCR_3DES"},
    {4, "ENCR_RC5"},
    {5, "ENCR_IDEA"},
    {6, "ENCR_CAST"},
    {7, "ENCR_BLOWFISH"},
    {8, "ENCR_3IDEA"},
    {9, "ENCR_DES_IV32"},
    {11, "ENCR_NULL"},
    {12, "ENCR_AES_CBC"},
    {13, "ENCR_AES_CTR"},
    {14, "ENCR_AES_CCM_8"},
    {15, "ENCR_AES_CCM_12"},
    {16, "ENCR_AES_CCM_16"},
    {18, "ENCR_AES_GCM_8"},
    {19, "ENCR_AES_GCM_12"},
    {20, "ENCR_AES_GCM_16"},
    {21, "ENCR_NULL_AUTH_AES_GMAC"},
    {23, "ENCR_CAMELLIA_CBC"},
    {24, "ENCR_CAMELLIA_CTR"},
    {25, "ENCR_CAMELLIA_CCM_8"},
    {26, "ENCR_CAMELLIA_CCM_12"},
    {27, "ENCR_CAMELLIA_CCM_16"},
    {28, "ENCR_CHACHA20_POLY1305"},
    {0, nullptr},
};
constexpr value_name_table v2_prf_names[] = {
    {1, "PRF_HMAC_MD5"},      {2, "PRF_HMAC_SHA1"},     {3, "PRF_HMAC_TIGER"},    {4, "PRF_AES128_XCBC"},
    {5, "PRF_HMAC_SHA2_256"}, {6, "PRF_HMAC_SHA2_384"}, {7, "PRF_HMAC_SHA2_512"}, {8, "PRF_AES128_CMAC"},
    {0, nullptr},
};
constexpr value_name_table v2_integrity_names[] = {
    {0, "NONE"},
    {1, "AUTH_HMAC_MD5_96"},
    {2, "AUTH_HMAC_SHA1_96"},
    {3, "AUTH_DES_MAC"},
    {4, "AUTH_KPDK_MD5"},
    {5, "AUTH_AES_XCBC_96"},
    {6, "AUTH_HMAC_MD5_128"},
    {7, "AUTH_HMAC_SHA1_160"},
    {8, "AUTH_AES_CMAC_96"},
    {9, "AUTH_AES_128_GMAC"},
    {10, "AUTH_AES_192_GMAC"},
    {11, "AUTH_AES_256_GMAC"},
    {12, "AUTH_HMAC_SHA2_256_128"},
    {13, "AUTH_HMAC_SHA2_384_192"},
    {14, "AUTH_HMAC_SHA2_512_256"},
    {0, nullptr},
};
constexpr value_name_table v2_esn_names[] = {
    {0, "No ESN"},
    {1, "ESN"},
    {0, nullptr},
};

// Identification types: IKEv1's IPsec DOI (RFC 2407 4.6.2.1) and IKEv2's.
constexpr value_name_table id_type_names[] = {
    {1, "ID_IPV4_ADDR"},
    {2, "ID_FQDN"},
    {3, "ID_USER_FQDN"},
    {4, "ID_IPV4_ADDR_SUBNET"},
    {5, "ID_IPV6_ADDR"},
    {6, "ID_IPV6_ADDR_SUBNET"},
    {7, "ID_IPV4_ADDR_RANGE"},
    {8, "ID_IPV6_ADDR_RANGE"},
    {9, "ID_DER_ASN1_DN"},
    {10, "ID_DER_ASN1_GN"},
    {11, "ID_KEY_ID"},
    {12, "ID_FC_NAME"},
    {13, "ID_NULL"},
    {0, nullptr},
};

constexpr value_name_table cert_encoding_names[] = {
    {1, "PKCS #7 wrapped X.509 certificate"},
    {2, "PGP Certificate"},
    {3, "DNS Signed Key"},
    {4, "X.509 Certificate - Signature"},
    {5, "X.509 Certificate - Key Exchange"},
    {6, "Kerberos Tokens"},
    {7, "Certificate Revocation List (CRL)"},
    {8, "Authority Revocation List (ARL)"},
    {9, "SPKI Certificate"},
    {10, "X.509 Certificate - Attribute"},
    {11, "Raw RSA Key"},
    {12, "Hash and URL of X.509 certificate"},
    {13, "Hash and URL of X.509 bundle"},
    {0, nullptr},
};

constexpr value_name_table v2_auth_method_names[] = {
    {1, "RSA Digital Signature"},
    {2, "Shared Key Message Integrity Code"},
    {3, "DSS Digital Signature"},
    {9, "ECDSA with SHA-256 on the P-256 curve"},
    {10, "ECDSA with SHA-384 on the P-384 curve"},
    {11, "ECDSA with SHA-512 on the P-521 curve"},
    {12, "Generic Secure Password Authentication Method"},
    {13, "NULL Authentication"},
    {14, "Digital Signature"},
    {0, nullptr},
};

// The versions reuse numbers with other meanings, so a lookup must go by major version: 17 is
// INVALID-KEY-INFORMATION here and INVALID_KE_PAYLOAD in IKEv2, 16384 is CONNECTED here and
// INITIAL_CONTACT there.
constexpr value_name_table v1_notify_names[] = {
    {1, "INVALID-PAYLOAD-TYPE"},
    {2, "DOI-NOT-SUPPORTED"},
    {3, "SITUATION-NOT-SUPPORTED"},
    {4, "INVALID-COOKIE"},
    {5, "INVALID-MAJOR-VERSION"},
    {6, "INVALID-MINOR-VERSION"},
    {7, "INVALID-EXCHANGE-TYPE"},
    {8, "INVALID-FLAGS"},
    {9, "INVALID-MESSAGE-ID"},
    {10, "INVALID-PROTOCOL-ID"},
    {11, "INVALID-SPI"},
    {12, "INVALID-TRANSFORM-ID"},
    {13, "ATTRIBUTES-NOT-SUPPORTED"},
    {14, "NO-PROPOSAL-CHOSEN"},
    {15, "BAD-PROPOSAL-SYNTAX"},
    {16, "PAYLOAD-MALFORMED"},
    {17, "INVALID-KEY-INFORMATION"},
    {18, "INVALID-ID-INFORMATION"},
    {19, "INVALID-CERT-ENCODING"},
    {20, "INVALID-CERTIFICATE"},
    {21, "CERT-TYPE-UNSUPPORTED"},
    {22, "INVALID-CERT-AUTHORITY"},
    {23, "INVALID-HASH-INFORMATION"},
    {24, "AUTHENTICATION-FAILED"},
    {25, "INVALID-SIGNATURE"},
    {26, "ADDRESS-NOTIFICATION"},
    {27, "NOTIFY-SA-LIFETIME"},
    {28, "CERTIFICATE-UNAVAILABLE"},
    {29, "UNSUPPORTED-EXCHANGE-TYPE"},
    {30, "UNEQUAL-PAYLOAD-LENGTHS"},
    {16384, "CONNECTED"},
    {24576, "RESPONDER-LIFETIME"},
    {24577, "REPLAY-STATUS"},
    {24578, "INITIAL-CONTACT"},
    {36136, "R-U-THERE"},
    {36137, "R-U-THERE-ACK"},
    {0, nullptr},
};

// Values below 16384 are errors, those from 16384 on are status types; print_v2_notify words its
// unknown names by that split. The summary reads this table through the two dense arrays below,
// and a new entry outside their ranges is still found through the value_name fallback in
// print_payload_name.
constexpr value_name_table v2_notify_names[] = {
    {1, "UNSUPPORTED_CRITICAL_PAYLOAD"},
    {4, "INVALID_IKE_SPI"},
    {5, "INVALID_MAJOR_VERSION"},
    {7, "INVALID_SYNTAX"},
    {9, "INVALID_MESSAGE_ID"},
    {11, "INVALID_SPI"},
    {14, "NO_PROPOSAL_CHOSEN"},
    {17, "INVALID_KE_PAYLOAD"},
    {24, "AUTHENTICATION_FAILED"},
    {34, "SINGLE_PAIR_REQUIRED"},
    {35, "NO_ADDITIONAL_SAS"},
    {36, "INTERNAL_ADDRESS_FAILURE"},
    {37, "FAILED_CP_REQUIRED"},
    {38, "TS_UNACCEPTABLE"},
    {39, "INVALID_SELECTORS"},
    {40, "UNACCEPTABLE_ADDRESSES"},
    {41, "UNEXPECTED_NAT_DETECTED"},
    {42, "USE_ASSIGNED_HoA"},
    {43, "TEMPORARY_FAILURE"},
    {44, "CHILD_SA_NOT_FOUND"},
    {45, "INVALID_GROUP_ID"},
    {46, "AUTHORIZATION_FAILED"},
    {47, "STATE_NOT_FOUND"},
    {16384, "INITIAL_CONTACT"},
    {16385, "SET_WINDOW_SIZE"},
    {16386, "ADDITIONAL_TS_POSSIBLE"},
    {16387, "IPCOMP_SUPPORTED"},
    {16388, "NAT_DETECTION_SOURCE_IP"},
    {16389, "NAT_DETECTION_DESTINATION_IP"},
    {16390, "COOKIE"},
    {16391, "USE_TRANSPORT_MODE"},
    {16392, "HTTP_CERT_LOOKUP_SUPPORTED"},
    {16393, "REKEY_SA"},
    {16394, "ESP_TFC_PADDING_NOT_SUPPORTED"},
    {16395, "NON_FIRST_FRAGMENTS_ALSO"},
    {16396, "MOBIKE_SUPPORTED"},
    {16397, "ADDITIONAL_IP4_ADDRESS"},
    {16398, "ADDITIONAL_IP6_ADDRESS"},
    {16399, "NO_ADDITIONAL_ADDRESSES"},
    {16400, "UPDATE_SA_ADDRESSES"},
    {16401, "COOKIE2"},
    {16402, "NO_NATS_ALLOWED"},
    {16403, "AUTH_LIFETIME"},
    {16404, "MULTIPLE_AUTH_SUPPORTED"},
    {16405, "ANOTHER_AUTH_FOLLOWS"},
    {16406, "REDIRECT_SUPPORTED"},
    {16407, "REDIRECT"},
    {16408, "REDIRECTED_FROM"},
    {16409, "TICKET_LT_OPAQUE"},
    {16410, "TICKET_REQUEST"},
    {16411, "TICKET_ACK"},
    {16412, "TICKET_NACK"},
    {16413, "TICKET_OPAQUE"},
    {16414, "LINK_ID"},
    {16415, "USE_WESP_MODE"},
    {16416, "ROHC_SUPPORTED"},
    {16417, "EAP_ONLY_AUTHENTICATION"},
    {16418, "CHILDLESS_IKEV2_SUPPORTED"},
    {16419, "QUICK_CRASH_DETECTION"},
    {16420, "IKEV2_MESSAGE_ID_SYNC_SUPPORTED"},
    {16421, "IPSEC_REPLAY_COUNTER_SYNC_SUPPORTED"},
    {16422, "IKEV2_MESSAGE_ID_SYNC"},
    {16423, "IPSEC_REPLAY_COUNTER_SYNC"},
    {16424, "SECURE_PASSWORD_METHODS"},
    {16425, "PSK_PERSIST"},
    {16426, "PSK_CONFIRM"},
    {16427, "ERX_SUPPORTED"},
    {16428, "IFOM_CAPABILITY"},
    {16429, "SENDER_REQUEST_ID"},
    {16430, "IKEV2_FRAGMENTATION_SUPPORTED"},
    {16431, "SIGNATURE_HASH_ALGORITHMS"},
    {16432, "CLONE_IKE_SA_SUPPORTED"},
    {16433, "CLONE_IKE_SA"},
    {16434, "PUZZLE"},
    {16435, "USE_PPK"},
    {16436, "PPK_IDENTITY"},
    {16437, "NO_PPK_AUTH"},
    {16438, "INTERMEDIATE_EXCHANGE_SUPPORTED"},
    {0, nullptr},
};

// RFC 7427 hash algorithms of SIGNATURE_HASH_ALGORITHMS.
constexpr value_name_table signature_hash_names[] = {
    {1, "SHA1"}, {2, "SHA2-256"}, {3, "SHA2-384"}, {4, "SHA2-512"}, {5, "Identity"}, {0, nullptr},
};

// Types 7 and 8 are decoded by print_v2_ts, with addresses of 4 and 16 bytes; type 9 has a name,
// but its body is shown as opaque bytes.
constexpr value_name_table ts_type_names[] = {
    {7, "TS_IPV4_ADDR_RANGE"},
    {8, "TS_IPV6_ADDR_RANGE"},
    {9, "TS_FC_ADDR_RANGE"},
    {0, nullptr},
};

// Also names the type byte of IKEv1's Attributes payload, see print_v1_attribute_payload.
constexpr value_name_table cfg_type_names[] = {
    {1, "CFG_REQUEST"},
    {2, "CFG_REPLY"},
    {3, "CFG_SET"},
    {4, "CFG_ACK"},
    {0, nullptr},
};

// In an IKEv2 Configuration payload the number also decides the value's format in print_cfg_value,
// so an attribute added here prints as opaque bytes until that switch knows it.
constexpr value_name_table cfg_attribute_names[] = {
    {1, "INTERNAL_IP4_ADDRESS"},
    {2, "INTERNAL_IP4_NETMASK"},
    {3, "INTERNAL_IP4_DNS"},
    {4, "INTERNAL_IP4_NBNS"},
    {6, "INTERNAL_IP4_DHCP"},
    {7, "APPLICATION_VERSION"},
    {8, "INTERNAL_IP6_ADDRESS"},
    {10, "INTERNAL_IP6_DNS"},
    {12, "INTERNAL_IP6_DHCP"},
    {13, "INTERNAL_IP4_SUBNET"},
    {14, "SUPPORTED_ATTRIBUTES"},
    {15, "INTERNAL_IP6_SUBNET"},
    {16, "MIP6_HOME_PREFIX"},
    {17, "INTERNAL_IP6_LINK"},
    {18, "INTERNAL_IP6_PREFIX"},
    {19, "HOME_AGENT_ADDRESS"},
    {20, "P_CSCF_IP4_ADDRESS"},
    {21, "P_CSCF_IP6_ADDRESS"},
    {22, "FTT_KAT"},
    {23, "EXTERNAL_SOURCE_IP4_NAT_INFO"},
    {24, "TIMEOUT_PERIOD_FOR_LIVENESS_CHECK"},
    {25, "INTERNAL_DNS_DOMAIN"},
    {26, "INTERNAL_DNSSEC_TA"},
    {0, nullptr},
};

constexpr value_name_table eap_code_names[] = {
    {1, "Request"}, {2, "Response"}, {3, "Success"}, {4, "Failure"}, {0, nullptr},
};
constexpr value_name_table eap_type_names[] = {
    {1, "Identity"}, {2, "Notification"}, {3, "Nak"},      {4, "MD5-Challenge"}, {5, "One-Time Password"},
    {6, "Generic Token Card"}, {13, "EAP-TLS"}, {18, "EAP-SIM"}, {21, "EAP-TTLS"}, {23, "EAP-AKA"},
    {25, "PEAP"},     {26, "EAP-MSCHAPv2"}, {43, "EAP-FAST"}, {50, "EAP-AKA'"}, {0, nullptr},
};

// The names of a value_name_table for the values Base .. Base + Count - 1
// as an array, for the look-ups every message makes (payload types,
// notification types).
template <uint32_t Base, uint32_t Count>
struct dense_names {
    // Null where the table has no entry for the value; print_payload_name falls back to value_name
    // then.
    const char *names[Count] = {};
    constexpr explicit dense_names(const value_name_table *t)
    {
        // Stops at the null name, so a leading entry for 0 is copied like the others. The first
        // entry for a value wins, and entries outside the range are passed over: with Base 16384
        // and Count 64, value 16390 lands in slot 6 and value 24 is skipped.
        for (; t->name != nullptr; ++t)
            if (t->value >= Base && t->value - Base < Count && names[t->value - Base] == nullptr)
                names[t->value - Base] = t->name;
    }
    // A value below Base wraps to a large unsigned number, so the single comparison rejects both
    // ends of the range: with Base 16384, looking up 5 gives an index above 4 billion and
    // therefore null.
    const char *operator()(uint32_t v) const { return v - Base < Count ? names[v - Base] : nullptr; }
};

// Covers types 0 to 132, the last being FRAG; higher types take the value_name path.
constexpr dense_names<0, 133> payload_short_dense(payload_short_names);
// Error types 0 to 47, where 47 is the highest error in the table.
constexpr dense_names<0, 48> v2_error_dense(v2_notify_names);
// Status types 16384 to 16447. The table's last entry, 16438, sits in slot 54, so a few more fit
// before Count has to grow.
constexpr dense_names<16384, 64> v2_status_dense(v2_notify_names);

// Vendor ids that implementations send, by their leading bytes.
struct vendor_id {
    const char *name;
    // How many of the bytes below count, at most the 16 the array holds. Only these are compared,
    // so whatever follows them in the payload does not prevent a match.
    uint8_t length;
    uint8_t bytes[16];
};
// Searched in order with the first match winning, so an entry whose bytes begin another entry's
// must come after the longer one.
constexpr vendor_id vendor_ids[] = {
    {"RFC 3947", 16, {0x4a, 0x13, 0x1c, 0x81, 0x07, 0x03, 0x58, 0x45, 0x5c, 0x57, 0x28, 0xf2, 0x0e, 0x95, 0x45, 0x2f}},
    {"draft-ietf-ipsec-nat-t-ike-03", 16,
     {0x7d, 0x94, 0x19, 0xa6, 0x53, 0x10, 0xca, 0x6f, 0x2c, 0x17, 0x9d, 0x92, 0x15, 0x52, 0x9d, 0x56}},
    {"draft-ietf-ipsec-nat-t-ike-02", 16,
     {0xcd, 0x60, 0x46, 0x43, 0x35, 0xdf, 0x21, 0xf8, 0x7c, 0xfd, 0xb2, 0xfc, 0x68, 0xb6, 0xa4, 0x48}},
    {"draft-ietf-ipsec-nat-t-ike-02\\n", 16,
     {0x90, 0xcb, 0x80, 0x91, 0x3e, 0xbb, 0x69, 0x6e, 0x08, 0x63, 0x81, 0xb5, 0xec, 0x42, 0x7b, 0x1f}},
    {"draft-ietf-ipsec-nat-t-ike-00", 16,
     {0x44, 0x85, 0x15, 0x2d, 0x18, 0xb6, 0xbb, 0xcd, 0x0b, 0xe8, 0xa8, 0x46, 0x95, 0x79, 0xdd, 0xcc}},
    {"Dead Peer Detection", 16, {0xaf, 0xca, 0xd7, 0x13, 0x68, 0xa1, 0xf1, 0xc9, 0x6b, 0x86, 0x96, 0xfc, 0x77, 0x57, 0x01, 0x00}},
    {"strongSwan", 16, {0x88, 0x2f, 0xe5, 0x6d, 0x6f, 0xd2, 0x0d, 0xbc, 0x22, 0x51, 0x61, 0x3b, 0x2e, 0xbe, 0x5b, 0xeb}},
    {"XAUTH", 8, {0x09, 0x00, 0x26, 0x89, 0xdf, 0xd6, 0xb7, 0x12}},
    {"Cisco Unity", 14, {0x12, 0xf5, 0xf2, 0x8c, 0x45, 0x71, 0x68, 0xa9, 0x70, 0x2d, 0x9f, 0xe2, 0x74, 0xcc}},
    {"FRAGMENTATION", 16, {0x40, 0x48, 0xb7, 0xd5, 0x6e, 0xbc, 0xe8, 0x85, 0x25, 0xe7, 0xde, 0x7f, 0x00, 0xd6, 0xc2, 0xd3}},
    {"MS NT5 ISAKMPOAKLEY", 16,
     {0x1e, 0x2b, 0x51, 0x69, 0x05, 0x99, 0x1c, 0x7d, 0x7c, 0x96, 0xfc, 0xbf, 0xb5, 0x87, 0xe4, 0x61}},
    {"Libreswan", 16, {0xb8, 0x34, 0xb3, 0x3a, 0x26, 0x09, 0xea, 0x99, 0xd7, 0x33, 0x41, 0x3a, 0x62, 0x1f, 0x90, 0x48}},
    {"KAME/racoon", 16, {0x70, 0x03, 0xcb, 0xc1, 0x09, 0x7d, 0xbe, 0x9c, 0x26, 0x00, 0xba, 0x69, 0x83, 0xbc, 0x8b, 0x35}},
};

// ---- shared pieces --------------------------------------------------------

// What the payload printers need of the message header.
struct ike_message {
    // High nibble of the version byte; it selects the name tables. It is 1 or 2 whenever payloads
    // are walked, since print_isakmp returns early for other versions.
    unsigned major;
    bool initiator;       // IKEv2: sent by the original initiator
    // Both SPIs are copied out of the packet. Together with the sender's role they tell
    // decrypt_ikev2_payload which keys to look for.
    uint8_t spii[8];
    uint8_t spir[8];
    uint32_t msgid;
    // Non-zero while the inner payloads of a decrypted message are printed. An Encrypted payload
    // met there is reported by its size and not decrypted again, which bounds the recursion.
    unsigned decrypt_depth;
    // Tells print_isakmp to print the closing bracket, so a message without payloads gets no stray
    // "]".
    bool list_open;       // the summary's payload list was begun
};

// Starts a new line with a tab and two blanks per level: level 2 gives four blanks. Levels past
// max_level share the deepest indentation.
void print_indent(dissect_context *ctx, unsigned level)
{
    static const char blanks[] = "                ";
    if (level > max_level)
        level = max_level;
    PRINT("\n\t%.*s", int(2 * level), blanks);
}

// The faults of nested elements: a structure whose length contradicts it
// prints " [bad length N]" where it stands and the walk goes on with the
// next; the end of the capture is handed up to the payload chain, which
// prints the one marker and stops.

// Prints a cursor's fault; true when the walk must stop because the capture
// ended.
bool element_fault(dissect_context *ctx, const cursor &e)
{
    if (e.ok())
        return false;
    // Both kinds of fault are printed here, but only the end of the capture stops the walk. After
    // a bad length the chain can go on, because the outer cursor already stands at the next
    // payload.
    bool stop = e.truncated();
    print_truncated(ctx, e, "isakmp");
    return stop;
}

// After a child element: a bad length is printed, truncation goes to the
// parent (true: stop).
bool child_fault(dissect_context *ctx, const cursor &child, cursor &parent)
{
    if (child.ok())
        return false;
    if (child.truncated()) {
        // The fault moves up without being printed. Callers leave their loops on true, so it
        // climbs level by level to print_payloads and the marker appears once.
        parent.fault = cursor_truncated;
        parent.left = 0;
        return true;
    }
    // A bad length concerns this child alone: element_body cut it out of the parent with sub, so
    // the parent already stands behind it and its next element can be read.
    print_truncated(ctx, child, "isakmp");
    return false;
}

// The body of an element of declared length n whose header of `header`
// bytes was read; false after " [bad length n]" when the length is shorter
// than the header or overruns the parent (the parent is then used up).
bool element_body(dissect_context *ctx, cursor &parent, unsigned n, unsigned header, cursor &body)
{
    // The first test must come first, as the subtraction in the second would wrap for n below
    // header. With a header of 8 and 20 bytes left in the parent, n may be 8 to 28, and 8 gives an
    // empty body.
    if (n < header || n - header > parent.declared_left()) {
        PRINT(" [bad length %u]", n);
        // Without a believable length the start of the next element is unknown as well, so the
        // rest of the parent is given up.
        parent.skip_rest();
        return false;
    }
    // The check above goes by declared bytes, not captured ones. An element that the capture cut
    // short still gets its cursor and fails at the read that runs out.
    body = parent.sub(n - header);
    return true;
}

// Reads without a cursor of its own, so the n bytes must come from a span that was already found
// to be captured.
void print_hex(dissect_context *ctx, const uint8_t *p, unsigned n)
{
    for (unsigned i = 0; i < n; ++i)
        PRINT("%02x", get_u8(p + i));
}

// The two SPIs copied out of the header, "i/r" in hex, in one piece.
void print_spi_pair(dissect_context *ctx, const uint8_t (&spii)[8], const uint8_t (&spir)[8])
{
    static const char hex[] = "0123456789abcdef";
    // 32 hex digits, the slash and the closing zero make 34 bytes, which the loops below fill
    // exactly.
    char text[8 * 2 * 2 + 2];
    char *o = text;
    for (uint8_t b : spii) {
        *o++ = hex[b >> 4];
        *o++ = hex[b & 15];
    }
    *o++ = '/';
    for (uint8_t b : spir) {
        *o++ = hex[b >> 4];
        *o++ = hex[b & 15];
    }
    *o = '\0';
    PRINT("%s", text);
}

// "N bytes", with the bytes dumped under the line at -vv.
void print_opaque(dissect_context *ctx, cursor &c, unsigned level)
{
    unsigned n = c.declared_left();
    PRINT("%u byte%s", n, n == 1 ? "" : "s");
    // Fails for the whole count before anything is read, so a value cut off by the capture is
    // marked even at verbosity levels that never show its bytes.
    if (!c.has(n)) {
        c.fail(n);
        return;
    }
    // The bytes are used up even when they are not dumped, so the caller finds an empty cursor and
    // does not take them for leftovers.
    if (ctx->verbose < 2 || n == 0) {
        c.skip_rest();
        return;
    }
    const uint8_t *s = c.span(n);
    if (s == nullptr)
        return;
    // Line prefixes for print_unknown_data, one per level, matching what print_indent prints:
    // index 0 has no blanks, index 8 has 16.
    static const char indents[max_level + 1][24] = {
        "\n\t",         "\n\t  ",         "\n\t    ",         "\n\t      ",         "\n\t        ",
        "\n\t          ", "\n\t            ", "\n\t              ", "\n\t                ",
    };
    // The dump goes one level deeper than the line it belongs to, held at the last entry: level 1
    // picks four blanks, level 8 stays at 16.
    print_unknown_data(ctx, s, indents[level + 1 > max_level ? max_level : level + 1], int(n));
}

void print_text(dissect_context *ctx, cursor &c)
{
    unsigned n = c.declared_left();
    const uint8_t *s = c.span(n);
    if (s == nullptr)
        return;
    PRINT("\"");
    // The end bound is s + n, so the text stops with the element and not with the capture.
    print_counted_string(ctx, s, n, s + n);
    PRINT("\"");
}

const char *protocol_name(const ike_message &m, unsigned protocol)
{
    return value_name(m.major == 1 ? v1_protocol_names : v2_protocol_names, "Unknown", protocol);
}

// An SPI of `size` bytes: hex, as implementations log them.
void print_spi(dissect_context *ctx, cursor &c, unsigned size)
{
    const uint8_t *s = c.span(size);
    // Size 0 is normal and prints nothing. A size that overruns the element leaves its fault in
    // the cursor, which is why callers test ok() before they read what follows the SPI.
    if (s == nullptr || size == 0)
        return;
    PRINT(", spi 0x");
    print_hex(ctx, s, size);
}

// ---- attributes -------------------------------------------------------------

// The value table of an IKEv1 attribute: phase 1 (ISAKMP) or IPsec DOI.
const value_name_table *v1_attribute_values(bool phase1, unsigned type)
{
    // The same number means different things in the two phases: 4 is the Diffie-Hellman group in
    // phase 1 and the encapsulation mode in the IPsec DOI.
    if (phase1) {
        switch (type) {
        case 1: return v1_encryption_names;
        case 2: return v1_hash_names;
        case 3: return v1_auth_method_names;
        case 4: return dh_group_names;
        case 5: return group_type_names;
        case 11: return life_type_names;
        // Null makes print_attributes show the bare number, which is right for quantities such as
        // Key Length.
        default: return nullptr;
        }
    }
    switch (type) {
    case 1: return life_type_names;
    case 3: return dh_group_names;
    case 4: return encapsulation_mode_names;
    case 5: return v1_auth_algorithm_names;
    default: return nullptr;
    }
}

// A TLV attribute's value: a number when it fits in 4 bytes, else its size.
void print_variable_value(dissect_context *ctx, cursor &v, unsigned level)
{
    unsigned n = v.declared_left();
    // An empty value takes the other path and prints "0 bytes".
    if (n >= 1 && n <= 4) {
        uint32_t value = 0;
        // Big-endian, so the first byte ends up highest: a life duration of 00 00 70 80 becomes
        // 28800.
        for (unsigned i = 0; i < n; ++i)
            value = value << 8 | v.u8();
        // Nothing is printed for a value cut short; child_fault in print_attributes deals with the
        // fault.
        if (v.ok())
            PRINT("%u", value);
        return;
    }
    print_opaque(ctx, v, level);
}

// Data attributes (RFC 2408 3.3) until the cursor ends, one a line.
// `names` and `values` name the types and their values; IKEv2 transform
// attributes have only Key Length (14).
void print_attributes(dissect_context *ctx, cursor &c, unsigned level, const value_name_table *names,
                      bool phase1, bool ikev1)
{
    while (!c.empty()) {
        // Both words are read before the form is known, because either form starts with four
        // bytes: the second word is the value in a TV and the length in a TLV.
        unsigned word = c.be16();
        unsigned value = c.be16();
        if (!c.ok())
            return;
        // Drops the form bit: 0x800e is type 14 as a TV, 0x000e the same type as a TLV.
        unsigned type = word & 0x7fff;
        print_indent(ctx, level);
        PRINT("%s (%u)", value_name(names, "Unknown", type), type);
        if (word & 0x8000) {
            // Only IKEv1 SA attributes have value names. Config mode and IKEv2 pass ikev1 as
            // false, since their type numbers would hit unrelated tables; their values print as
            // plain numbers.
            const value_name_table *values = ikev1 ? v1_attribute_values(phase1, type) : nullptr;
            if (values != nullptr)
                PRINT(": %s (%u)", value_name(values, "Unknown", value), value);
            else
                PRINT(": %u", value);
            continue;
        }
        PRINT(", length %u: ", value);
        cursor v;
        // The header is 0 because a TLV's length counts the value alone, unlike proposals and
        // transforms, whose length includes their lead.
        if (!element_body(ctx, c, value, 0, v))
            return;
        print_variable_value(ctx, v, level);
        if (child_fault(ctx, v, c))
            return;
    }
}

// Used when a transform's attributes are anything but the single short Key Length that
// print_v2_transforms puts on the transform's own line.
constexpr value_name_table v2_attribute_names[] = {
    {14, "Key Length"},
    {0, nullptr},
};

// ---- IKEv1 --------------------------------------------------------------------

// Transform payloads (3) of a proposal.
void print_v1_transforms(dissect_context *ctx, cursor &c, unsigned protocol, unsigned level)
{
    // The protocol comes from the enclosing proposal, since a transform id means nothing without
    // it: 2 is AH_MD5 for AH but ESP_DES for ESP. A protocol outside 1 to 4 has no table and its
    // transforms print as Unknown.
    const value_name_table *ids = protocol == 1   ? v1_isakmp_transform_names
                                  : protocol == 2 ? v1_ah_transform_names
                                  : protocol == 3 ? v1_esp_transform_names
                                  : protocol == 4 ? v1_ipcomp_transform_names
                                                  : nullptr;
    while (!c.empty()) {
        // The next-payload byte and a reserved one are skipped: the proposal's length bounds the
        // chain, so the loop runs until the cursor is empty.
        c.skip(2);
        unsigned length = c.be16();
        unsigned number = c.u8();
        unsigned id = c.u8();
        c.skip(2);
        if (!c.ok())
            return;
        print_indent(ctx, level);
        PRINT("Transform #%u, length %u: %s (%u)", number, length,
              ids != nullptr ? value_name(ids, "Unknown", id) : "Unknown", id);
        cursor t;
        // The 8 bytes already read are the 4-byte lead, number, id and two reserved bytes; the
        // attributes fill the rest.
        if (!element_body(ctx, c, length, 8, t))
            return;
        // Protocol 1 is ISAKMP itself and carries phase 1 attributes; the others negotiate IPsec
        // SAs and use the DOI's numbering.
        print_attributes(ctx, t, level + 1, protocol == 1 ? v1_ike_attribute_names : v1_ipsec_attribute_names,
                         protocol == 1, true);
        if (child_fault(ctx, t, c))
            return;
    }
}

// Proposal payloads (2) of an SA.
void print_v1_proposals(dissect_context *ctx, cursor &c, const ike_message &m, unsigned level)
{
    while (!c.empty()) {
        c.skip(2);
        unsigned length = c.be16();
        unsigned number = c.u8();
        unsigned protocol = c.u8();
        unsigned spi_size = c.u8();
        // Printed as announced and not used as a loop bound; the transforms are walked until the
        // proposal's bytes run out.
        unsigned transforms = c.u8();
        if (!c.ok())
            return;
        print_indent(ctx, level);
        PRINT("Proposal #%u, length %u: protocol %s (%u), %u transform%s", number, length,
              protocol_name(m, protocol), protocol, transforms, transforms == 1 ? "" : "s");
        cursor p;
        if (!element_body(ctx, c, length, 8, p))
            return;
        // The SPI lies between the fixed part and the transforms, so it has to be consumed first.
        // If spi_size overruns the proposal, the fault keeps the transforms from being read out of
        // place.
        print_spi(ctx, p, spi_size);
        if (p.ok())
            print_v1_transforms(ctx, p, protocol, level + 1);
        if (child_fault(ctx, p, c))
            return;
    }
}

void print_v1_sa(dissect_context *ctx, cursor &b, const ike_message &m, unsigned level)
{
    uint32_t doi = b.be32();
    if (!b.ok())
        return;
    PRINT("DOI %s (%u)", value_name(doi_names, "Unknown", doi), doi);
    // The situation field and the proposals behind it are laid out by the IPsec DOI, so the body
    // of any other DOI is not decoded.
    if (doi != 1) {
        if (!b.empty())
            PRINT(", ");
        print_opaque(ctx, b, level);
        return;
    }
    uint32_t situation = b.be32();
    if (!b.ok())
        return;
    PRINT(", situation [");
    bool first = true;
    for (const value_name_table *r = situation_names; r->name != nullptr; ++r)
        if (situation & r->value) {
            PRINT("%s%s", first ? "" : ", ", r->name);
            first = false;
        }
    // Closes the bracket as well, so a situation with none of the three bits prints [none].
    PRINT("%s]", first ? "none" : "");
    print_v1_proposals(ctx, b, m, level + 1);
}

// Identification data: the forms of RFC 2407 4.6.2.1 and RFC 7296 3.5.
void print_id_data(dissect_context *ctx, cursor &b, unsigned type, unsigned level)
{
    const uint8_t *a;
    switch (type) {
    case 1:
        if ((a = b.span(4)) != nullptr)
            PRINT("%s", ipv4_to_name(ctx, a));
        break;
    case 5:
        if ((a = b.span(16)) != nullptr)
            PRINT("%s", ipv6_to_name(ctx, a));
        break;
    case 2:
    case 3:
        print_text(ctx, b);
        break;
    case 4:
    case 7:
        // Two 4-byte addresses: address and mask for type 4, first and last address for type 7. If
        // only the first one is there, it is still printed and the missing one leaves a fault in
        // the cursor.
        if ((a = b.span(4)) != nullptr)
            PRINT("%s", ipv4_to_name(ctx, a));
        if ((a = b.span(4)) != nullptr)
            PRINT("%s%s", type == 4 ? "/" : "-", ipv4_to_name(ctx, a));
        break;
    case 6:
    case 8:
        if ((a = b.span(16)) != nullptr)
            PRINT("%s", ipv6_to_name(ctx, a));
        if ((a = b.span(16)) != nullptr)
            PRINT("%s%s", type == 6 ? "/" : "-", ipv6_to_name(ctx, a));
        break;
    default:
        print_opaque(ctx, b, level);
        return;
    }
    // The fixed forms must fill the body exactly. Asking for one byte more than is left sets a
    // fault, so a 6-byte body for an IPv4 address prints the address and is then reported.
    if (b.ok() && !b.empty())
        b.fail(b.declared_left() + 1);
}

void print_v1_id(dissect_context *ctx, cursor &b, unsigned level)
{
    unsigned type = b.u8();
    unsigned protocol = b.u8();
    unsigned port = b.be16();
    if (!b.ok())
        return;
    PRINT("%s (%u)", value_name(id_type_names, "Unknown", type), type);
    // Protocol and port are left out when 0, the value with which the DOI says that the field is
    // to be ignored.
    if (protocol != 0)
        PRINT(", protocol %s (%u)", value_name(ip_protocol_names, "Unknown", protocol), protocol);
    if (port != 0)
        PRINT(", port %u", port);
    PRINT(": ");
    print_id_data(ctx, b, type, level);
}

// Serves payload types 6, 7, 37 and 38, certificates and requests of both versions, which all put
// an encoding byte in front of the data.
void print_cert(dissect_context *ctx, cursor &b, unsigned level)
{
    unsigned encoding = b.u8();
    if (!b.ok())
        return;
    PRINT("%s (%u), ", value_name(cert_encoding_names, "Unknown", encoding), encoding);
    print_opaque(ctx, b, level);
}

void print_v1_notify(dissect_context *ctx, cursor &b, const ike_message &m, unsigned level)
{
    uint32_t doi = b.be32();
    unsigned protocol = b.u8();
    unsigned spi_size = b.u8();
    unsigned type = b.be16();
    if (!b.ok())
        return;
    PRINT("%s (%u), DOI %s (%u), protocol %s (%u)", value_name(v1_notify_names, "Unknown", type), type,
          value_name(doi_names, "Unknown", doi), doi, protocol_name(m, protocol), protocol);
    print_spi(ctx, b, spi_size);
    // The SPI may have overrun the payload; its fault is then left for print_payloads to report.
    if (!b.ok() || b.empty())
        return;
    // R-U-THERE and its acknowledgement carry a 4-byte sequence number. Data of another size falls
    // through to print_opaque.
    if ((type == 36136 || type == 36137) && b.declared_left() == 4) {
        PRINT(", sequence %u", b.be32());
        return;
    }
    PRINT(", data ");
    print_opaque(ctx, b, level);
}

void print_spi_list(dissect_context *ctx, cursor &b, unsigned spi_size, unsigned count)
{
    PRINT(", %u spi%s", count, count == 1 ? "" : "s");
    // The count comes from the packet and may be as high as 65535. The loop therefore also ends
    // when the cursor fails, or when spi_size is 0 and a round would consume nothing.
    for (unsigned i = 0; i < count && b.ok(); ++i) {
        const uint8_t *s = b.span(spi_size);
        if (s == nullptr || spi_size == 0)
            return;
        PRINT("%s0x", i == 0 ? " " : ", ");
        print_hex(ctx, s, spi_size);
    }
}

void print_v1_delete(dissect_context *ctx, cursor &b, const ike_message &m)
{
    uint32_t doi = b.be32();
    unsigned protocol = b.u8();
    unsigned spi_size = b.u8();
    unsigned count = b.be16();
    if (!b.ok())
        return;
    PRINT("DOI %s (%u), protocol %s (%u)", value_name(doi_names, "Unknown", doi), doi, protocol_name(m, protocol),
          protocol);
    print_spi_list(ctx, b, spi_size, count);
}

void print_vendor_id(dissect_context *ctx, cursor &b)
{
    unsigned n = b.declared_left();
    const uint8_t *s = b.span(n);
    if (s == nullptr)
        return;
    // Longer payloads match too: for Cisco Unity 14 bytes are compared and the remainder is not
    // shown.
    for (const vendor_id &v : vendor_ids)
        if (n >= v.length && memcmp(s, v.bytes, v.length) == 0) {
            PRINT("%s", v.name);
            return;
        }
    // Unknown ids are printed whole, since the bytes are all there is to identify the
    // implementation by.
    print_hex(ctx, s, n);
}

// The Attributes payload of the transaction exchange (config mode).
void print_v1_attribute_payload(dissect_context *ctx, cursor &b, unsigned level)
{
    unsigned type = b.u8();
    b.skip(1);
    unsigned id = b.be16();
    if (!b.ok())
        return;
    PRINT("%s (%u), id %u", value_name(cfg_type_names, "Unknown", type), type, id);
    print_attributes(ctx, b, level + 1, cfg_attribute_names, false, false);
}

// ---- IKEv2 --------------------------------------------------------------------

const value_name_table *v2_transform_ids(unsigned type)
{
    // The numbers of one transform type say nothing about another: 2 is ENCR_DES, PRF_HMAC_SHA1 or
    // AUTH_HMAC_SHA1_96. For types past 5 the null result makes the caller print Unknown.
    switch (type) {
    case 1: return v2_encryption_names;
    case 2: return v2_prf_names;
    case 3: return v2_integrity_names;
    case 4: return dh_group_names;
    case 5: return v2_esn_names;
    default: return nullptr;
    }
}

void print_v2_transforms(dissect_context *ctx, cursor &c, unsigned level)
{
    while (!c.empty()) {
        // The byte saying whether another transform follows is skipped; the proposal's length ends
        // the loop.
        c.skip(2);
        unsigned length = c.be16();
        unsigned type = c.u8();
        c.skip(1);
        unsigned id = c.be16();
        if (!c.ok())
            return;
        const value_name_table *ids = v2_transform_ids(type);
        print_indent(ctx, level);
        PRINT("%s (%u), length %u: %s (%u)", value_name(v2_transform_type_names, "Unknown", type), type, length,
              ids != nullptr ? value_name(ids, "Unknown", id) : "Unknown", id);
        cursor t;
        if (!element_body(ctx, c, length, 8, t))
            return;
        // The key length, the one attribute defined, goes on the line.
        if (t.declared_left() == 4 && t.peek_be16() == 0x800e) {
            // Steps over the type word checked above, so that the value follows: the bytes 80 0e
            // 01 00 print "key length 256".
            t.skip(2);
            unsigned bits = t.be16();
            if (t.ok())
                PRINT(", key length %u", bits);
        } else {
            // An empty body also comes here and prints nothing, as the attribute loop ends at
            // once.
            print_attributes(ctx, t, level + 1, v2_attribute_names, false, false);
        }
        if (child_fault(ctx, t, c))
            return;
    }
}

void print_v2_sa(dissect_context *ctx, cursor &b, const ike_message &m, unsigned level)
{
    while (!b.empty()) {
        b.skip(2);
        unsigned length = b.be16();
        unsigned number = b.u8();
        unsigned protocol = b.u8();
        unsigned spi_size = b.u8();
        unsigned transforms = b.u8();
        if (!b.ok())
            return;
        // Each proposal opens its own line, which is why print_payloads leaves out the ": " for
        // type 33.
        print_indent(ctx, level + 1);
        PRINT("Proposal #%u, length %u: protocol %s (%u), %u transform%s", number, length,
              protocol_name(m, protocol), protocol, transforms, transforms == 1 ? "" : "s");
        cursor p;
        if (!element_body(ctx, b, length, 8, p))
            return;
        // As in IKEv1, the SPI has to be consumed before the transforms, and a fault in it keeps
        // them from being read.
        print_spi(ctx, p, spi_size);
        if (p.ok())
            print_v2_transforms(ctx, p, level + 2);
        // Truncation goes into the payload's cursor, where print_payloads finds and prints it.
        if (child_fault(ctx, p, b))
            return;
    }
}

void print_v2_ke(dissect_context *ctx, cursor &b, unsigned level)
{
    unsigned group = b.be16();
    b.skip(2);
    if (!b.ok())
        return;
    PRINT("group %s (%u), ", value_name(dh_group_names, "Unknown", group), group);
    print_opaque(ctx, b, level);
}

void print_v2_id(dissect_context *ctx, cursor &b, unsigned level)
{
    unsigned type = b.u8();
    b.skip(3);
    if (!b.ok())
        return;
    PRINT("%s (%u): ", value_name(id_type_names, "Unknown", type), type);
    print_id_data(ctx, b, type, level);
}

void print_v2_auth(dissect_context *ctx, cursor &b, unsigned level)
{
    unsigned method = b.u8();
    b.skip(3);
    if (!b.ok())
        return;
    PRINT("%s (%u), ", value_name(v2_auth_method_names, "Unknown", method), method);
    print_opaque(ctx, b, level);
}

void print_v2_notify(dissect_context *ctx, cursor &b, const ike_message &m, unsigned level)
{
    unsigned protocol = b.u8();
    unsigned spi_size = b.u8();
    unsigned type = b.be16();
    if (!b.ok())
        return;
    PRINT("%s (%u)", value_name(v2_notify_names, type < 16384 ? "Unknown error" : "Unknown status", type),
          type);
    if (protocol != 0)
        PRINT(", protocol %s (%u)", protocol_name(m, protocol), protocol);
    print_spi(ctx, b, spi_size);
    // Ends here when no data follows, or when the SPI overran the payload and left its fault in b.
    if (!b.ok() || b.empty())
        return;
    unsigned n = b.declared_left();
    // INVALID_KE_PAYLOAD carries the group the responder wants instead: the data 00 0e prints
    // "group 2048-bit MODP (14)".
    if (type == 17 && n == 2) {
        unsigned group = b.be16();
        PRINT(", group %s (%u)", value_name(dh_group_names, "Unknown", group), group);
        return;
    }
    // SET_WINDOW_SIZE and AUTH_LIFETIME hold a single 4-byte number. The special forms all test
    // the size first, so data that does not fit its type ends in the general dump.
    if ((type == 16385 || type == 16403) && n == 4) {
        PRINT(", %s %u", type == 16385 ? "window" : "lifetime", b.be32());
        return;
    }
    // A list of 2-byte ids: 00 02 00 03 prints "SHA2-256 (2) SHA2-384 (3)". An odd size cannot be
    // such a list and is shown as opaque data.
    if (type == 16431 && n % 2 == 0) {
        PRINT(":");
        while (!b.empty()) {
            unsigned h = b.be16();
            if (!b.ok())
                return;
            PRINT(" %s (%u)", value_name(signature_hash_names, "Unknown", h), h);
        }
        return;
    }
    PRINT(", data ");
    print_opaque(ctx, b, level);
}

void print_v2_delete(dissect_context *ctx, cursor &b, const ike_message &m)
{
    unsigned protocol = b.u8();
    unsigned spi_size = b.u8();
    unsigned count = b.be16();
    if (!b.ok())
        return;
    PRINT("protocol %s (%u)", protocol_name(m, protocol), protocol);
    // Deleting the IKE SA itself names no SPI, with size and count both 0, and the list is left
    // out. An inconsistent pair such as size 0 with count 2 still prints the count.
    if (count != 0 || spi_size != 0)
        print_spi_list(ctx, b, spi_size, count);
}

void print_port_range(dissect_context *ctx, unsigned from, unsigned to)
{
    // Runs from the special cases to the general one. A reversed pair is printed as it stands:
    // 65535 and 0 give "ports 65535-0".
    if (from == 0 && to == 65535)
        PRINT("any port");
    else if (from == to)
        PRINT("port %u", from);
    else
        PRINT("ports %u-%u", from, to);
}

void print_v2_ts(dissect_context *ctx, cursor &b, unsigned level)
{
    unsigned count = b.u8();
    b.skip(3);
    if (!b.ok())
        return;
    PRINT("%u selector%s", count, count == 1 ? "" : "s");
    // Here the count rules and not the end of the cursor: with fewer selectors than announced the
    // next read fails, and surplus bytes are reported after the loop.
    for (unsigned i = 0; i < count; ++i) {
        unsigned type = b.u8();
        unsigned protocol = b.u8();
        unsigned length = b.be16();
        if (!b.ok())
            return;
        print_indent(ctx, level + 1);
        PRINT("%s (%u), length %u: ", value_name(ts_type_names, "Unknown", type), type, length);
        cursor s;
        if (!element_body(ctx, b, length, 4, s))
            return;
        // Address size, with 0 for a type whose layout is not decoded. An IPv4 selector is thus 16
        // bytes long: 4 of lead, 4 of ports and two addresses; an IPv6 one is 40.
        unsigned alen = type == 7 ? 4 : type == 8 ? 16 : 0;
        if (alen == 0) {
            print_opaque(ctx, s, level + 1);
        } else {
            // All four fields are read before any is printed, so a short selector shows only its
            // fault, and start and end are not null when they are used.
            unsigned from = s.be16();
            unsigned to = s.be16();
            const uint8_t *start = s.span(alen);
            const uint8_t *end = s.span(alen);
            if (s.ok()) {
                if (protocol == 0)
                    PRINT("any protocol, ");
                else
                    PRINT("protocol %s (%u), ", value_name(ip_protocol_names, "Unknown", protocol), protocol);
                print_port_range(ctx, from, to);
                PRINT(", %s", alen == 4 ? ipv4_to_name(ctx, start) : ipv6_to_name(ctx, start));
                PRINT(" - %s", alen == 4 ? ipv4_to_name(ctx, end) : ipv6_to_name(ctx, end));
                // Extra bytes inside a selector are made a fault of that selector alone, and the
                // next one is still read.
                if (!s.empty())
                    s.fail(s.declared_left() + 1);
            }
        }
        if (child_fault(ctx, s, b))
            return;
    }
    if (!b.empty())
        PRINT(" [%u bytes after the selectors]", b.declared_left());
    b.skip_rest();
}

// A configuration attribute's value: addresses by name, text for the
// version and domain, else its size.
void print_cfg_value(dissect_context *ctx, cursor &v, unsigned type, unsigned level)
{
    unsigned n = v.declared_left();
    const uint8_t *a;
    switch (type) {
    // The IPv4 address attributes. A value of another size leaves the switch and is shown as
    // opaque bytes, so a wrong length never passes for an address.
    case 1: case 2: case 3: case 4: case 6: case 20:
        if (n != 4)
            break;
        if ((a = v.span(4)) != nullptr)
            PRINT("%s", ipv4_to_name(ctx, a));
        return;
    case 13:
        if (n != 8)
            break;
        if ((a = v.span(4)) != nullptr)
            PRINT("%s", ipv4_to_name(ctx, a));
        if ((a = v.span(4)) != nullptr)
            PRINT("/%s", ipv4_to_name(ctx, a));
        return;
    case 8: case 15:
        // 16 address bytes and one byte of prefix length. The prefix is read before printing, so
        // either both appear or neither.
        if (n != 17)
            break;
        if ((a = v.span(16)) != nullptr) {
            unsigned prefix = v.u8();
            if (v.ok())
                PRINT("%s/%u", ipv6_to_name(ctx, a), prefix);
        }
        return;
    case 10: case 12: case 21:
        if (n != 16)
            break;
        if ((a = v.span(16)) != nullptr)
            PRINT("%s", ipv6_to_name(ctx, a));
        return;
    case 7: case 25:
        print_text(ctx, v);
        return;
    default:
        break;
    }
    print_opaque(ctx, v, level);
}

void print_v2_cp(dissect_context *ctx, cursor &b, unsigned level)
{
    unsigned type = b.u8();
    b.skip(3);
    if (!b.ok())
        return;
    PRINT("%s (%u)", value_name(cfg_type_names, "Unknown", type), type);
    while (!b.empty()) {
        // The top bit is reserved in configuration attributes. Unlike in print_attributes it does
        // not mark a short form, so a length follows in every case.
        unsigned attr = b.be16() & 0x7fff;
        unsigned length = b.be16();
        if (!b.ok())
            return;
        print_indent(ctx, level + 1);
        PRINT("%s (%u), length %u", value_name(cfg_attribute_names, "Unknown", attr), attr, length);
        cursor v;
        if (!element_body(ctx, b, length, 0, v))
            return;
        // A CFG_REQUEST usually names attributes without giving values; the line then ends after
        // the length.
        if (length != 0) {
            PRINT(": ");
            print_cfg_value(ctx, v, attr, level + 1);
        }
        if (child_fault(ctx, v, b))
            return;
    }
}

void print_v2_eap(dissect_context *ctx, cursor &b, unsigned level)
{
    unsigned code = b.u8();
    unsigned id = b.u8();
    unsigned length = b.be16();
    if (!b.ok())
        return;
    PRINT("%s (%u), id %u, length %u", value_name(eap_code_names, "Unknown", code), code, id, length);
    // The EAP packet's own length bounds it inside the payload.
    cursor e;
    // The EAP length counts its own 4 header bytes, so 4 is the smallest accepted value and gives
    // an empty e.
    if (!element_body(ctx, b, length, 4, e))
        return;
    // Success and Failure, codes 3 and 4, have no type byte; bytes found after them are shown as
    // opaque data below.
    if ((code == 1 || code == 2) && !e.empty()) {
        unsigned type = e.u8();
        if (!e.ok()) {
            // The length promised a type byte that could not be read, so the fault is passed to
            // the payload's cursor.
            child_fault(ctx, e, b);
            return;
        }
        PRINT(", type %s (%u)", value_name(eap_type_names, "Unknown", type), type);
        if (type == 1 && !e.empty()) {
            PRINT(": ");
            print_text(ctx, e);
            child_fault(ctx, e, b);
            return;
        }
    }
    if (!e.empty()) {
        PRINT(", ");
        print_opaque(ctx, e, level);
    }
    if (!child_fault(ctx, e, b) && !b.empty()) {
        PRINT(" [%u bytes after the EAP packet]", b.declared_left());
        b.skip_rest();
    }
}

// Declared ahead because print_v2_encrypted and print_payloads call each other.
bool print_payloads(dissect_context *ctx, cursor &c, unsigned next, ike_message &m, unsigned level);

// The Encrypted payload (and a fragment of it): decrypted in place with the
// keys of the sender's role when -E has them, its inner payloads printed
// one level deeper; otherwise its length.
void print_v2_encrypted(dissect_context *ctx, cursor &b, ike_message &m, unsigned level, unsigned inner,
                        bool fragment)
{
    // The fragment numbers are read even when they are not printed, since the encrypted data
    // starts behind them.
    if (fragment) {
        unsigned number = b.be16();
        unsigned total = b.be16();
        if (!b.ok())
            return;
        if (ctx->verbose)
            PRINT("fragment %u of %u, ", number, total);
    }
    if (ctx->verbose)
        PRINT("first payload %s (%u)", value_name(payload_short_names, "Unknown", inner), inner);
    unsigned n = b.declared_left();
    // Decryption needs the payload whole, from the IV to the integrity check value, so one cut off
    // by the capture is marked and not tried.
    if (!b.has(n)) {
        b.fail(n);
        return;
    }
    // Moves b to its end. Whatever becomes of the plain text below, the caller finds neither
    // leftover bytes nor a fault in b.
    const uint8_t *buf = b.span(n);
    // Keys are loaded on first need and only when -E gave some. If the list is still null
    // afterwards, the test below takes the path that prints just the size.
    if (ctx->sa_list == nullptr && ctx->espsecret != nullptr)
        load_esp_secrets(ctx);
    // Has to stand before the decryption, which on success points packet_start and snapend at the
    // plain text. The scope puts the old bounds back on each return below; otherwise the outer
    // packet would be measured against the wrong buffer.
    snapend_scope keep(ctx, ctx->packet_start, ctx->snapend);
    if (m.decrypt_depth != 0 || ctx->sa_list == nullptr ||
        !decrypt_ikev2_payload(ctx, m.initiator, m.spii, m.spir, buf, buf + n)) {
        if (ctx->verbose)
            PRINT(", %u bytes encrypted", n);
        return;
    }
    // The plain text ends in the padding and its length byte.
    cursor d = make_cursor(ctx, ctx->packet_start, size_t(ctx->snapend - ctx->packet_start));
    unsigned plain = d.declared_left();
    unsigned pad = plain != 0 ? d.peek_u8(plain - 1) : 0;
    // Padding and its length byte must fit together, or the subtraction below would wrap. With 16
    // bytes of plain text, a last byte of 3 leaves 12 bytes of payloads, 15 leaves none, and 16 is
    // reported as bad.
    if (plain == 0 || pad + 1 > plain) {
        PRINT(ctx->verbose ? ", decrypted [bad pad length %u]" : "(bad pad length %u)", pad);
        return;
    }
    if (ctx->verbose)
        PRINT(", decrypted");
    cursor payloads = d.sub(plain - pad - 1);
    if (fragment && inner == 0) {
        // A later fragment continues the inner payloads of the first.
        if (ctx->verbose)
            PRINT(", %u bytes of plain text", payloads.declared_left());
        return;
    }
    // The message is shared by reference, so the depth is taken back once the inner chain is done.
    ++m.decrypt_depth;
    if (ctx->verbose == 0)
        PRINT("(");
    // The deeper level also keeps the summary from opening a second ", payloads [", which happens
    // at level 1 only. The result is dropped, as a fault in the plain text is already printed and
    // says nothing about the outer capture. With an inner type of 0 the summary shows "()".
    print_payloads(ctx, payloads, inner, m, level + 1);
    if (ctx->verbose == 0)
        PRINT(")");
    --m.decrypt_depth;
}

// ---- the payload chain --------------------------------------------------------

void print_payload_body(dissect_context *ctx, cursor &b, unsigned type, ike_message &m, unsigned level)
{
    // One switch covers both versions, and the major version is not checked: a type that belongs
    // to the other version is still decoded by its number. Types 46 and 53 do not arrive here,
    // because print_payloads handles them itself.
    switch (type) {
    case 1: print_v1_sa(ctx, b, m, level); break;
    case 4: case 8: case 9: case 10: case 20: case 130: print_opaque(ctx, b, level); break;
    case 5: print_v1_id(ctx, b, level); break;
    case 6: case 7: case 37: case 38: print_cert(ctx, b, level); break;
    case 11: print_v1_notify(ctx, b, m, level); break;
    case 12: print_v1_delete(ctx, b, m); break;
    case 13: case 43: print_vendor_id(ctx, b); break;
    case 14: print_v1_attribute_payload(ctx, b, level); break;
    // The original address has the layout of an IKEv2 identification: a type byte, three reserved
    // bytes and the data.
    case 21: case 131: {
        unsigned id = b.u8();
        b.skip(3);
        if (!b.ok())
            break;
        PRINT("%s (%u): ", value_name(id_type_names, "Unknown", id), id);
        print_id_data(ctx, b, id, level);
        break;
    }
    case 33: print_v2_sa(ctx, b, m, level); break;
    case 34: print_v2_ke(ctx, b, level); break;
    case 35: case 36: print_v2_id(ctx, b, level); break;
    case 39: print_v2_auth(ctx, b, level); break;
    case 40: print_opaque(ctx, b, level); break;
    case 41: print_v2_notify(ctx, b, m, level); break;
    case 42: print_v2_delete(ctx, b, m); break;
    case 44: case 45: print_v2_ts(ctx, b, level); break;
    case 47: print_v2_cp(ctx, b, level); break;
    case 48: print_v2_eap(ctx, b, level); break;
    // Types without a decoder, such as a stray Proposal (2) or an IKEv1 Fragment (132), are shown
    // by their size.
    default: print_opaque(ctx, b, level); break;
    }
}

// The summary's name of a payload: the short name, with the type of a
// notification.
void print_payload_name(dissect_context *ctx, const cursor &b, unsigned type, const ike_message &m)
{
    const char *name = payload_short_dense(type);
    if (name == nullptr)
        name = value_name(payload_short_names, "Unknown (%u)", type);
    // Offset of the notification type in the body: in IKEv1 it follows the DOI (4 bytes), protocol
    // and SPI size, in IKEv2 only the last two. For other payloads 0 means that there is none.
    unsigned at = type == 11 ? 6 : type == 41 ? 2 : 0;
    // A body too short for the type gives the bare name. Peeking leaves the cursor as it is, so
    // the caller still checks the whole body for truncation.
    if (at == 0 || !b.has(at + 2)) {
        PRINT("%s", name);
        return;
    }
    unsigned n = b.peek_be16(at);
    // An IKEv2 type of 14 gives "N(NO_PROPOSAL_CHOSEN)". A value that neither array names, and
    // every IKEv1 value, goes through value_name, which falls back to the number.
    const char *notify = m.major == 2 ? (n < 16384 ? v2_error_dense(n) : v2_status_dense(n)) : nullptr;
    if (notify == nullptr)
        notify = value_name(m.major == 1 ? v1_notify_names : v2_notify_names, "%u", n);
    PRINT("%s(%s)", name, notify);
}

// Prints the chain of payloads starting with type `next`; true when the
// capture ended inside it.
bool print_payloads(dissect_context *ctx, cursor &c, unsigned next, ike_message &m, unsigned level)
{
    bool first = true;
    // Type 0 ends the chain. Each round takes at least the 4 header bytes, so a chain that keeps
    // naming further payloads ends when the cursor runs out.
    while (next != 0) {
        // Saved first, because the byte read next names the following payload and not this one.
        unsigned type = next;
        next = c.u8();
        unsigned flags = c.u8();
        unsigned length = c.be16();
        // A next type with no bytes behind it ends up here. The fault is printed either way, but
        // true is returned only if the capture ended, not if the message was too short.
        if (!c.ok())
            return element_fault(ctx, c);
        if (ctx->verbose == 0) {
            if (!first) {
                PRINT(", ");
            } else if (level == 1) {
                PRINT(", payloads [");
                m.list_open = true;
            }
        } else {
            print_indent(ctx, level);
            PRINT("%s (%u), length %u", value_name(payload_names, "Unknown", type), type, length);
            // Only IKEv2 defines the critical bit; in IKEv1 this byte is reserved.
            if (m.major >= 2 && (flags & 0x80))
                PRINT(", critical");
        }
        first = false;
        cursor b;
        // False although the walk stops: the bad length is the message's own fault and is already
        // printed, so the summary still gets its closing bracket and total length.
        if (!element_body(ctx, c, length, 4, b))
            return false;
        if (ctx->verbose == 0) {
            print_payload_name(ctx, b, type, m);
            // For an Encrypted payload next is the type of the first inner payload, so it is
            // passed down and not followed. The other payloads are not parsed in the summary, only
            // checked for having been captured whole.
            if (type == 46 || type == 53)
                print_v2_encrypted(ctx, b, m, level, next, type == 53);
            else if (b.has(b.declared_left()))
                b.skip_rest();
            else
                b.fail(b.declared_left());
        } else {
            // Empty bodies and the proposals of an IKEv2 SA put nothing on this line and take no
            // colon. An Encrypted payload takes it even when empty, since the name of its first
            // inner payload follows.
            if ((!b.empty() && type != 33) || type == 46 || type == 53)
                PRINT(": ");
            if (type == 46 || type == 53)
                print_v2_encrypted(ctx, b, m, level, next, type == 53);
            else
                print_payload_body(ctx, b, type, m, level);
        }
        // A bad length inside the body is printed here and ends with this payload, because c
        // already stands at the next one.
        if (element_fault(ctx, b))
            return true;
        // The encrypted payload is the last; its next payload is inside.
        if (type == 46 || type == 53)
            break;
    }
    return false;
}

void print_flags(dissect_context *ctx, unsigned major, unsigned flags)
{
    static constexpr value_name_table v1_flags[] = {
        {0x01, "Encryption"}, {0x02, "Commit"}, {0x04, "Authentication"}, {0, nullptr}};
    static constexpr value_name_table v2_flags[] = {
        {0x08, "Initiator"}, {0x10, "Version"}, {0x20, "Response"}, {0, nullptr}};
    PRINT(", flags [");
    bool first = true;
    // Bits outside the table are not shown: in IKEv2 0x28 prints [Initiator, Response], and a byte
    // without a known bit prints [none].
    for (const value_name_table *r = major == 1 ? v1_flags : v2_flags; r->name != nullptr; ++r)
        if (flags & r->value) {
            PRINT("%s%s", first ? "" : ", ", r->name);
            first = false;
        }
    PRINT("%s]", first ? "none" : "");
}

} // namespace

void print_isakmp(dissect_context *ctx, const uint8_t *p, unsigned length, const uint8_t * /*ip_header*/)
{
    cursor c = make_cursor(ctx, p, length);
    // Zero-filled, so decrypt_depth and list_open start out as 0 and false.
    ike_message m{};
    // The header fields are read without single checks; a read past the end leaves its fault in
    // the cursor, and the one test below catches it before a value is used.
    c.bytes(m.spii, 8);
    c.bytes(m.spir, 8);
    unsigned next = c.u8();
    unsigned version = c.u8();
    unsigned exchange = c.u8();
    unsigned flags = c.u8();
    m.msgid = c.be32();
    uint32_t msg_length = c.be32();
    if (print_truncated(ctx, c, "isakmp"))
        return;
    m.major = version >> 4;
    // Chooses the sender's keys in print_v2_encrypted; the bit has this meaning in IKEv2 only.
    m.initiator = (flags & 0x08) != 0;
    PRINT("isakmp %u.%u ", m.major, version & 0xf);
    // Any major other than 2 gets the IKEv1 names here; versions that are neither 1 nor 2 are
    // stopped after the length check below.
    const value_name_table *exchanges = m.major == 2 ? v2_exchange_names : v1_exchange_names;
    PRINT("%s", value_name(exchanges, "Unknown", exchange));
    if (ctx->verbose) {
        PRINT(" (%u)", exchange);
        print_flags(ctx, m.major, flags);
    } else if (m.major == 2) {
        // Flags of 0x08 print "request [I]", 0x20 "response [R]", and 0x28 "response [I]".
        PRINT(" %s", (flags & 0x20) ? "response" : "request");
        PRINT(" [%s%s]", (flags & 0x08) ? "I" : "R", (flags & 0x10) ? ", V" : "");
    } else if (flags & 0x07) {
        // The letters are run together, so 0x05 prints [EA].
        PRINT(" [%s%s%s]", (flags & 0x01) ? "E" : "", (flags & 0x02) ? "C" : "", (flags & 0x04) ? "A" : "");
    }
    PRINT(", %s ", m.major == 2 ? "spi" : "cookie");
    print_spi_pair(ctx, m.spii, m.spir);
    if (m.major == 2)
        PRINT(", msgid %u", m.msgid);
    else
        PRINT(", msgid %08x", m.msgid);
    // The message may be shorter than the datagram, never longer.
    cursor body;
    // The lower bound keeps the subtraction below from wrapping, the upper one keeps the message
    // inside the datagram. A length of exactly 28 is a header without payloads.
    if (msg_length < isakmp_header_length || msg_length > length) {
        PRINT(" [bad length %u]", msg_length);
        return;
    }
    body = c.sub(msg_length - isakmp_header_length);
    // The payload layouts are known for versions 1 and 2 only, so others get the header and the
    // length.
    if (m.major != 1 && m.major != 2) {
        PRINT(", length %u", msg_length);
        return;
    }
    if (m.major == 1 && (flags & 0x01)) {
        // Everything after the header is encrypted with the phase 1 keys.
        unsigned n = body.declared_left();
        PRINT(", encrypted %u bytes, length %u", n, msg_length);
        // Dumped only if every byte was captured, which is why the span needs no null test.
        if (ctx->verbose >= 2 && body.has(n)) {
            const uint8_t *s = body.span(n);
            print_unknown_data(ctx, s, "\n\t  ", int(n));
        }
        return;
    }
    if (ctx->verbose == 0) {
        // On true the capture ended and the marker is already printed, so the line stops there
        // with the bracket left open.
        if (print_payloads(ctx, body, next, m, 1))
            return;
        if (m.list_open)
            PRINT("]");
        PRINT(", length %u", msg_length);
        return;
    }
    // With -v the length has to come before the payloads, which take lines of their own. Nothing
    // is printed after them, so the result is not needed.
    PRINT(", length %u", msg_length);
    print_payloads(ctx, body, next, m, 1);
}

void print_isakmp_nat_traversal(dissect_context *ctx, const uint8_t *p, unsigned length,
                                const uint8_t *ip_header)
{
    cursor c = make_cursor(ctx, p, length);
    // Must be tested before the marker is read: that read takes four bytes and would report a
    // one-byte keep-alive as cut short.
    if (length == 1 && c.peek_u8() == 0xff && c.has(1)) {
        PRINT("isakmp-nat-keep-alive");
        return;
    }
    // Read only to tell the cases apart. ESP starts with its SPI, which is never 0 on the wire, so
    // zero can mark IKE; print_esp is given p again and reads the SPI itself.
    uint32_t marker = c.be32();
    if (print_truncated(ctx, c, "isakmp", marker_tight))
        return;
    if (marker == 0) {
        PRINT("NONESP-encap: ");
        // The subtraction cannot wrap, since the 4-byte read succeeded within length.
        print_isakmp(ctx, p + 4, length - 4, ip_header);
        return;
    }
    // ESP in UDP (RFC 3948): decrypted as in IP, the inner packet printed.
    PRINT("UDP-encap: ");
    // Filled in by print_esp: the protocol of the inner data and the number of bytes to cut from
    // its end.
    int next = 0, pad = 0;
    int advance = print_esp(ctx, p, length, ip_header, &next, &pad);
    // Without a positive advance there is no inner packet to go on with.
    if (advance <= 0)
        return;
    // What is cut off in front and behind: a length of 100 with advance 24 and pad 14 leaves 62
    // bytes. If the two add up to more than length, the inner length becomes 0 and does not wrap.
    unsigned cut = unsigned(advance) + unsigned(pad);
    unsigned inner = cut < length ? length - cut : 0;
    print_ip_payload(ctx, p + advance, inner, uint8_t(next), ip_header);
}
