// ForCES protocol messages (RFC 5810) carried in SCTP DATA chunks: summary
// printer.
#pragma once

#include "dissect/dissect.h"

void print_forces(dissect_context *ctx, const uint8_t *p, unsigned length);
