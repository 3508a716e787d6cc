// PGM (RFC 3208) summary printer.
#pragma once

#include "dissect/dissect.h"

void print_pgm(dissect_context *ctx, const uint8_t *p, unsigned length, const uint8_t *ip_header);
