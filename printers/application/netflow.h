// Cisco NetFlow export datagrams, versions 1, 5 and 6, printed when UDP is
// forced to them with -T cnfp (through print_flow_export).
#pragma once

#include "dissect/dissect.h"

#include <cstdint>

// One export datagram at p (the UDP payload); bounds come from snapend.
void print_netflow(dissect_context *ctx, const uint8_t *p);
