// Cisco VLAN trunking protocol: summary printer.
#pragma once

#include "dissect/dissect.h"

void print_vtp(dissect_context *ctx, const uint8_t *p, unsigned length);
