// Realtek remote control protocol: summary printer; p is the Ethernet header.
#pragma once

#include "dissect/dissect.h"

void print_rrcp(dissect_context *ctx, const uint8_t *eth, unsigned length);
