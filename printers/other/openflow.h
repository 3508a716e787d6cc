// OpenFlow switch protocol over TCP: summary printer.
#pragma once

#include "dissect/dissect.h"

void print_openflow(dissect_context *ctx, const uint8_t *p, unsigned length);
