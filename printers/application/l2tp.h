// L2TP version 2 (RFC 2661) over UDP port 1701; L2F (version 1) is only
// named.
#pragma once

#include "dissect/dissect.h"

#include <cstdint>

// One L2TP message at p; length is the UDP payload length.
void print_l2tp(dissect_context *ctx, const uint8_t *p, unsigned length);
