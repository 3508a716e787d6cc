// Novell IPX datagram printer.
#pragma once

#include "dissect/dissect.h"

void print_ipx(dissect_context *ctx, const uint8_t *p, unsigned length);
// "%08x.%02x:%02x:%02x:%02x:%02x:%02x" in one static buffer that the next
// call overwrites; node points at 6 bytes already checked or copied.
const char *ipx_address_string(uint32_t network, const uint8_t *node);
