// IPv6 mobility header (RFC 6275) printer.
#pragma once

#include "dissect/dissect.h"

// length: the bytes the IPv6 payload leaves from p.  Returns the mobility
// header's length in bytes, or -1 when it was cut or its length is bad.
int print_mobility(dissect_context *ctx, const uint8_t *p, unsigned length, const uint8_t *ip6_header);
