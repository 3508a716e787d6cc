// EIGRP (RFC 7868) summary printer.
#pragma once

#include "dissect/dissect.h"

void print_eigrp(dissect_context *ctx, const uint8_t *p, unsigned length);
