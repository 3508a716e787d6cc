// OTV summary printer.
#pragma once

#include "dissect/dissect.h"

void print_otv(dissect_context *ctx, const uint8_t *p, unsigned length);
