// SNMP versions 1, 2c and 3 in ASN.1 BER, reached from the UDP port table
// (ports 161 and 162), by -T snmp, and from the ATM ILMI channel.
#pragma once

#include "dissect/dissect.h"

#include <cstdint>

// One SNMP message at msg; length is the number of bytes it may span (the
// UDP payload length).
void print_snmp(dissect_context *ctx, const uint8_t *msg, unsigned length);
