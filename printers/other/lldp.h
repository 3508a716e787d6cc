// IEEE 802.1AB link layer discovery protocol: summary printer.
#pragma once

#include "dissect/dissect.h"

void print_lldp(dissect_context *ctx, const uint8_t *p, unsigned length);
