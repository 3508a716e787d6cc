// BEEP (RFC 3080) over TCP: summary printer.
#pragma once

#include "dissect/dissect.h"

void print_beep(dissect_context *ctx, const uint8_t *p, unsigned length);
