// OSPF version 2 (RFC 2328) packet printer.
#pragma once

#include "dissect/dissect.h"

void print_ospf(dissect_context *ctx, const uint8_t *p, unsigned length, const uint8_t *ip_header);
int print_ospf_lsa_header(dissect_context *ctx, const uint8_t *lsa);
int print_ospf_te_tlvs(dissect_context *ctx, const uint8_t *p, unsigned length);
int print_ospf_grace_tlvs(dissect_context *ctx, const uint8_t *p, unsigned length);
