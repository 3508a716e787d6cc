// DHCPv6 messages, reached from the UDP port table (ports 546, 547).
#pragma once

#include "dissect/dissect.h"

#include <cstdint>

// One DHCPv6 message at msg; length is the UDP payload length.
void print_dhcp6(dissect_context *ctx, const uint8_t *msg, unsigned length);
// A run of options from cp up to ep (ep never beyond the captured data).
void print_dhcp6_options(dissect_context *ctx, const uint8_t *cp, const uint8_t *ep);
