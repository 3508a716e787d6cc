// Cisco unidirectional link detection: summary printer.
#pragma once

#include "dissect/dissect.h"

void print_udld(dissect_context *ctx, const uint8_t *p, unsigned length);
