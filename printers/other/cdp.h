// Cisco Discovery Protocol advertisements.
#pragma once

#include "dissect/dissect.h"

void print_cdp(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen);
// An address list value: 0, or -1 when its bytes are not captured or run
// past length.
int print_cdp_addresses(dissect_context *ctx, const uint8_t *p, unsigned length);
