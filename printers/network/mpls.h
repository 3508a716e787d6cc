// MPLS label stacks (RFC 3032).
#pragma once

#include "dissect/dissect.h"

// p at the first label stack entry, length the bytes from there on.
void print_mpls(dissect_context *ctx, const uint8_t *p, unsigned length);
