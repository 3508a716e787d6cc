// Mobile IPv4 printers: registration messages (RFC 5944) and the minimal
// encapsulation within IP (RFC 2004).
#pragma once

#include "dissect/dissect.h"

// A registration request or reply, UDP port 434.
void print_mobile_ip_registration(dissect_context *ctx, const uint8_t *p, unsigned length);
// The minimal forwarding header, IP protocol 55.
void print_mobile_ip(dissect_context *ctx, const uint8_t *p, unsigned length);
