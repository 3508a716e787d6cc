// Cisco dynamic trunking protocol: summary printer.
#pragma once

#include "dissect/dissect.h"

void print_dtp(dissect_context *ctx, const uint8_t *p, unsigned length);
