// RADIUS messages, reached from the UDP port table (ports 1645, 1646, 1812,
// 1813, 3799) and by -T radius.
#pragma once

#include "dissect/dissect.h"

#include <cstdint>

// One RADIUS message at msg; length is the UDP payload length.
void print_radius(dissect_context *ctx, const uint8_t *msg, unsigned length);

// SMI private enterprise numbers (default "Unknown").
extern const value_name_table smi_enterprise_names[];
