// LDP (RFC 5036) PDUs on TCP and UDP port 646.
#pragma once

#include "dissect/dissect.h"

// p at the TCP or UDP payload, length its length.
void print_ldp(dissect_context *ctx, const uint8_t *p, unsigned length);
