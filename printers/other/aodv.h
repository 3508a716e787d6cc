// AODV (RFC 3561) summary printer.
#pragma once

#include "dissect/dissect.h"

void print_aodv(dissect_context *ctx, const uint8_t *p, unsigned length, int is_ipv6);
