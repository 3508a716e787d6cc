// AFS Rx and the AFS services above it, reached from the UDP port table
// (ports 7000 to 7009, source or destination).
#pragma once

#include "dissect/dissect.h"

#include <cstdint>

// One Rx packet at p; length is the UDP payload length, ip the IPv4 or IPv6
// header the datagram came in (its addresses key the table of recent calls).
void print_rx(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned sport, unsigned dport,
              const uint8_t *ip);

// Forgets every remembered call (tests start each case afresh).
void reset_rx_state();
