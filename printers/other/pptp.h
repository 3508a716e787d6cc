// PPTP control messages (RFC 2637) on TCP port 1723.
#pragma once

#include "dissect/dissect.h"

void print_pptp(dissect_context *ctx, const uint8_t *p);
