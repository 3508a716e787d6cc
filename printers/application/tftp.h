// TFTP printer.
#pragma once

#include "dissect/dissect.h"

void print_tftp(dissect_context *ctx, const uint8_t *p, unsigned length);
