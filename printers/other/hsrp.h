// HSRP version 0 (RFC 2281) printer for UDP port 1985.
#pragma once

#include "dissect/dissect.h"

void print_hsrp(dissect_context *ctx, const uint8_t *p, unsigned length);
