// RSVP (RFC 2205) common-header printer.
#pragma once

#include "dissect/dissect.h"

void print_rsvp(dissect_context *ctx, const uint8_t *p, unsigned length);
