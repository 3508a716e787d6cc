// SCTP (RFC 4960): common header and chunk printer.
#pragma once

#include "dissect/dissect.h"

// p: the SCTP common header; ip: the IPv4 or IPv6 header carrying it;
// length: the SCTP length on the wire.
void print_sctp(dissect_context *ctx, const uint8_t *p, const uint8_t *ip, unsigned length);
