// QUIC (RFC 9000, RFC 9001, RFC 9369) packets of a UDP datagram.
#pragma once

#include "dissect/dissect.h"

// The QUIC packets of a datagram: long and short headers, with Initial
// packets opened and their frames printed.
void print_quic(dissect_context *ctx, const uint8_t *p, unsigned length);

// Forgets the connection ids learnt from clients' Initial packets.
void reset_quic_state();
