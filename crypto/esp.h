// IPsec ESP (RFC 4303) decryption with the security associations given by
// -E, and IKEv2 (RFC 7296) encrypted-payload decryption for the ISAKMP
// printer.
#pragma once

#include "dissect/dissect.h"

#include <openssl/evp.h>

#include <cstdint>

struct security_association {
    security_association *next;
    uint32_t daddr_version;   // 4 or 6 when bound to a destination, else 0
    uint8_t daddr[16];
    uint32_t spi;             // 0 for IKEv2 associations and the default
    int32_t initiator;        // IKEv2: 1 initiator keys, 0 responder
    uint8_t spii[8];
    uint8_t spir[8];
    const EVP_CIPHER *cipher; // null when no cipher is known
    int32_t ivlen;
    int32_t authlen;          // integrity check value length: 0, 12, 16, 24 or 32
    uint8_t secret[256];      // key bytes, zero-filled behind the key
    int32_t secretlen;
};

// Prints the ESP header at bp and decrypts the payload in place when an
// association matches.  Returns the bytes to skip to the decrypted inner
// payload, or -1 when the caller cannot go on; next_header and pad_length
// (either may be null) receive the trailer's next header and pad length + 2.
int print_esp(dissect_context *ctx, const uint8_t *bp, unsigned length, const uint8_t *ip_header,
              int *next_header, int *pad_length);

// Parses ctx->espsecret into ctx->sa_list once; espsecret is then null.
void load_esp_secrets(dissect_context *ctx);
// Frees every association ever loaded (tests and fuzzers that load secrets
// many times over); the contexts' lists must no longer be used after it.
void release_esp_secrets();

// One association description from source `file` ("cmdline" for -E) at
// line `lineno`.  The line is modified while parsed.
void parse_sa_line(dissect_context *ctx, char *line, const char *file, unsigned lineno);

// Decrypts an IKEv2 encrypted payload [buf, end) in place with the
// association of the given role and SPIs; on success moves packet_start and
// snapend to the plain text and returns 1, else returns 0.
int decrypt_ikev2_payload(dissect_context *ctx, int initiator, const uint8_t spii[8], const uint8_t spir[8],
                          const uint8_t *buf, const uint8_t *end);
