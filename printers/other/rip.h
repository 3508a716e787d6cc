// RIP versions 1 and 2 (RFC 1058, RFC 2453, RFC 2082) printer for UDP port 520.
#pragma once

#include "dissect/dissect.h"

void print_rip(dissect_context *ctx, const uint8_t *p, unsigned length);
