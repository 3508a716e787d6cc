// DCCP (RFC 4340): generic header, type-specific fields and options.
#pragma once

#include "dissect/dissect.h"

// p: the DCCP header; ip: the IPv4 or IPv6 header carrying it; length: the
// DCCP length on the wire.
void print_dccp(dissect_context *ctx, const uint8_t *p, const uint8_t *ip, unsigned length);
