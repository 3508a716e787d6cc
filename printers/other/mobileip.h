// Minimal IP-in-IP encapsulation for mobile IP (RFC 2004) printer.
#pragma once

#include "dissect/dissect.h"

void print_mobile_ip(dissect_context *ctx, const uint8_t *p, unsigned length);
