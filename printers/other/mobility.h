// IPv6 mobility header (RFC 6275) summary printer.
#pragma once

#include "dissect/dissect.h"

// Returns the mobility header's length in bytes, or -1 when truncated.
int print_mobility(dissect_context *ctx, const uint8_t *p, const uint8_t *ip6_header);
