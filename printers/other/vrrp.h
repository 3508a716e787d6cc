// VRRP (RFC 3768, RFC 5798) and CARP printers for IP protocol 112.
#pragma once

#include "dissect/dissect.h"

void print_vrrp(dissect_context *ctx, const uint8_t *p, unsigned length, const uint8_t *ip_header, unsigned ttl);
void print_carp(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned ttl);
