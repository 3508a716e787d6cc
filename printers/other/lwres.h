// Lightweight resolver (lwres) summary printer.
#pragma once

#include "dissect/dissect.h"

void print_lwres(dissect_context *ctx, const uint8_t *p, unsigned length);
