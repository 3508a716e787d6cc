// ISO CALM FAST: summary printer; eth is the Ethernet header in front of p.
#pragma once

#include "dissect/dissect.h"

void print_calm_fast(dissect_context *ctx, const uint8_t *eth, const uint8_t *p, unsigned length);
