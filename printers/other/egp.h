// EGP (RFC 904) summary printer.
#pragma once

#include "dissect/dissect.h"

void print_egp(dissect_context *ctx, const uint8_t *p, unsigned length);
