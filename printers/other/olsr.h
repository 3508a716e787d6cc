// OLSR summary printer.
#pragma once

#include "dissect/dissect.h"

void print_olsr(dissect_context *ctx, const uint8_t *p, unsigned length, int is_ipv6);
