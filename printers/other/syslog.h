// BSD syslog message printer.
#pragma once

#include "dissect/dissect.h"

void print_syslog(dissect_context *ctx, const uint8_t *p, unsigned length);
