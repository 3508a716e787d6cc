// GRE (RFC 1701, RFC 2784, RFC 2890) and the enhanced GRE of PPTP (RFC 2637).
#pragma once

#include "dissect/dissect.h"

// p at the GRE header, length the GRE packet's length from the IP layer.
void print_gre(dissect_context *ctx, const uint8_t *p, unsigned length);
