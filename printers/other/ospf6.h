// OSPFv3 (RFC 5340) common-header printer.
#pragma once

#include "dissect/dissect.h"

void print_ospf6(dissect_context *ctx, const uint8_t *p, unsigned length);
