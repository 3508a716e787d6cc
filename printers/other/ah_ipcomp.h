// IPsec authentication header (RFC 4302) and IP payload compression header
// (RFC 3173).
#pragma once

#include "dissect/dissect.h"

// Returns the bytes to skip to the protected header, or -1.
int print_ah(dissect_context *ctx, const uint8_t *p);
// Always returns -1: the compressed payload is not decoded.
int print_ipcomp(dissect_context *ctx, const uint8_t *p);
