// RIPng (RFC 2080) printer for UDP port 521.
#pragma once

#include "dissect/dissect.h"

void print_ripng(dissect_context *ctx, const uint8_t *p, unsigned length);
// One captured 20-byte route entry; the metric prints when not 0.
void print_ripng_entry(dissect_context *ctx, const uint8_t *entry, unsigned metric);
