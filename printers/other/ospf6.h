// OSPFv3 (RFC 5340) printer, with LLS (RFC 5613) and the authentication
// trailer (RFC 7166).
#pragma once

#include "dissect/dissect.h"

// ip6 is the enclosing IPv6 header (for the checksum), or nullptr.
void print_ospf6(dissect_context *ctx, const uint8_t *p, unsigned length, const uint8_t *ip6);
