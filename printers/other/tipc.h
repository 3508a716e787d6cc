// Transparent inter-process communication: summary printer.
#pragma once

#include "dissect/dissect.h"

void print_tipc(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen);
