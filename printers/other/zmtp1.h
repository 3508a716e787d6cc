// ZMTP/1.0 (ZeroMQ message transport 1.0) frame printer.
#pragma once

#include "dissect/dissect.h"

void print_zmtp1(dissect_context *ctx, const uint8_t *p, unsigned length);
// Prints one frame; returns the position after it, or ep after a truncation.
const uint8_t *print_zmtp1_frame(dissect_context *ctx, const uint8_t *cp, const uint8_t *ep);
void print_zmtp1_datagram(dissect_context *ctx, const uint8_t *p, unsigned length);
