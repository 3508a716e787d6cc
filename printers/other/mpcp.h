// IEEE 802.3ah multi-point control protocol: summary printer.
#pragma once

#include "dissect/dissect.h"

void print_mpcp(dissect_context *ctx, const uint8_t *p, unsigned length);
