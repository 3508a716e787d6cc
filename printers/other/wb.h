// Whiteboard (wb) summary printer.
#pragma once

#include "dissect/dissect.h"

void print_wb(dissect_context *ctx, const uint8_t *p, unsigned length);
