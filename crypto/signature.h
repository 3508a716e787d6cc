// Keyed signatures checked with the -M secret: the TCP MD5 signature option
// (RFC 2385) and HMAC-MD5 digests (RFC 2104).
#pragma once

#include "dissect/dissect.h"

#include <cstdint>

enum signature_result { SIGNATURE_VALID = 0, SIGNATURE_INVALID = 1, CANT_CHECK_SIGNATURE = 2 };

extern const value_name_table signature_check_names[];

// Checks the 16-byte MD5 signature at sig of the TCP segment at tcp (IP
// header ip, payload of payload_length bytes at payload).  For a segment it
// cannot check it prints the reason, ending in ", ".
signature_result verify_tcp_signature(dissect_context *ctx, const uint8_t *ip, const uint8_t *tcp,
                                      const uint8_t *payload, unsigned payload_length, const uint8_t *sig);

// Checks the 16-byte HMAC-MD5 digest at digest inside [data, data + length),
// zeroing the digest field in the packet first.  Returns 0 valid, 1 invalid
// (after printing the computed digest) or 2 when no secret was given.
int verify_hmac_signature(dissect_context *ctx, const uint8_t *data, unsigned length, const uint8_t *digest);
