// BGP-4 messages (RFC 4271) on TCP port 179, and the NLRI decoders and
// layer-2 encapsulation names the LDP printer shares.
#pragma once

#include "dissect/dissect.h"

#include <cstddef>

// p at the TCP payload, length its length.
void print_bgp(dissect_context *ctx, const uint8_t *p, unsigned length);

// One path attribute's value (length bytes at p).  Returns 1 when it was
// printed, 0 when bytes were missing (the caller prints the marker).
int print_bgp_attribute(dissect_context *ctx, unsigned type, const uint8_t *p, unsigned length);

// NLRI decoders write the text of one entry into buf (bgp_nlri_text_size
// bytes) and return the entry's length in bytes, or one of these.
constexpr size_t bgp_nlri_text_size = 164;
constexpr int BGP_NLRI_ILLEGAL = -1;   // illegal prefix length
constexpr int BGP_NLRI_TRUNCATED = -2; // entry not captured
constexpr int BGP_NLRI_TOO_LONG = -3;  // entry longer than the length left

// An IPv4 or IPv6 prefix: length in bits, then the prefix's bytes; left is
// how many bytes the entry may take.
int bgp_decode_prefix4(dissect_context *ctx, const uint8_t *p, unsigned left, char *buf, size_t size);
int bgp_decode_prefix6(dissect_context *ctx, const uint8_t *p, unsigned left, char *buf, size_t size);

// Layer-2 VPN and pseudowire encapsulation types (RFC 4446).
extern const value_name_table l2vpn_encaps_names[];
