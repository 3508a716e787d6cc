// IGMP (RFC 1112, RFC 2236, RFC 3376) and multicast traceroute.
#pragma once

#include "dissect/dissect.h"

// p at the IGMP message, length its length from the IP layer.
void print_igmp(dissect_context *ctx, const uint8_t *p, unsigned length);
