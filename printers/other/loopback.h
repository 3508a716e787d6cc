// Ethernet configuration testing protocol (loopback): summary printer.
#pragma once

#include "dissect/dissect.h"

void print_loopback(dissect_context *ctx, const uint8_t *p, unsigned length);
