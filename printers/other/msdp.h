// MSDP (RFC 3618) over TCP: summary printer.
#pragma once

#include "dissect/dissect.h"

void print_msdp(dissect_context *ctx, const uint8_t *p, unsigned length);
