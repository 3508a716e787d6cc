// Time synchronisation protocol (timed) printer.
#pragma once

#include "dissect/dissect.h"

void print_timed(dissect_context *ctx, const uint8_t *p);
