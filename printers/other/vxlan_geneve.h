// VXLAN and Geneve tunnel encapsulation printers.
#pragma once

#include "dissect/dissect.h"

void print_vxlan(dissect_context *ctx, const uint8_t *p, unsigned length);
void print_geneve(dissect_context *ctx, const uint8_t *p, unsigned length);
