// SS7 MTP3 user adaptation layer (RFC 4666): summary printer.
#pragma once

#include "dissect/dissect.h"

void print_m3ua(dissect_context *ctx, const uint8_t *p, unsigned length);
