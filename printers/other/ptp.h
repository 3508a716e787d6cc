// IEEE 1588 precision time protocol, version 2.
#pragma once

#include "dissect/dissect.h"

void print_ptp(dissect_context *ctx, const uint8_t *p, unsigned length);
