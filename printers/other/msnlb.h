// Microsoft network load balancing heartbeat: summary printer.
#pragma once

#include "dissect/dissect.h"

void print_msnlb(dissect_context *ctx, const uint8_t *p);
