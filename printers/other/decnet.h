// DECnet Phase IV routing layer on Ethernet: summary printer.
#pragma once

#include "dissect/dissect.h"

void print_decnet(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen);
