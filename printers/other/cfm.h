// IEEE 802.1ag connectivity fault management: summary printer.
#pragma once

#include "dissect/dissect.h"

void print_cfm(dissect_context *ctx, const uint8_t *p, unsigned length);
