// BFD (RFC 5880) control and echo packet printer.
#pragma once

#include "dissect/dissect.h"

void print_bfd(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned port);
