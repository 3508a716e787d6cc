// BOOTP and DHCP messages, reached from the UDP port table (ports 67, 68).
#pragma once

#include "dissect/dissect.h"

#include <cstdint>

// One BOOTP message at bytes; length is the UDP payload length, only
// printed, never used as a bound.
void print_bootp(dissect_context *ctx, const uint8_t *bytes, unsigned length);
