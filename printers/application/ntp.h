// NTP versions 1 to 4 (RFC 958, RFC 1059, RFC 1305, RFC 5905).
#pragma once

#include "dissect/dissect.h"

// bytes at the UDP payload, length the UDP payload length.
void print_ntp(dissect_context *ctx, const uint8_t *bytes, unsigned length);
// A short-format value (16-bit seconds, 16-bit fraction); 4 bytes captured.
void print_ntp_short(dissect_context *ctx, const uint8_t *p);
// A timestamp (32-bit seconds since 1900, 32-bit fraction) and, for non-zero
// seconds, its local date and time; 8 bytes captured.
void print_ntp_timestamp(dissect_context *ctx, const uint8_t *p);
// The later timestamp minus the earlier; 8 bytes captured at each.
void print_ntp_delta(dissect_context *ctx, const uint8_t *earlier, const uint8_t *later);
