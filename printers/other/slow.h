// IEEE 802.3 slow protocols (LACP, marker, OAM): summary printer.
#pragma once

#include "dissect/dissect.h"

void print_slow_protocols(dissect_context *ctx, const uint8_t *p, unsigned length);
