// ISAKMP (RFC 2408) and its UDP encapsulation for NAT traversal (RFC 3948):
// summary printers.
#pragma once

#include "dissect/dissect.h"

void print_isakmp(dissect_context *ctx, const uint8_t *p, unsigned length, const uint8_t *ip_header);
void print_isakmp_nat_traversal(dissect_context *ctx, const uint8_t *p, unsigned length,
                                const uint8_t *ip_header);
