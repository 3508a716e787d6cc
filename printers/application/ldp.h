// LDP (RFC 5036) PDUs on TCP and UDP port 646.
#pragma once

#include "dissect/dissect.h"

// p at the TCP or UDP payload, length its length.
void print_ldp(dissect_context *ctx, const uint8_t *p, unsigned length);
// The TCP port's entry: print_ldp, with ": " before a PDU line that
// continues the TCP line.
void print_ldp_over_tcp(dissect_context *ctx, const uint8_t *p, unsigned length);
