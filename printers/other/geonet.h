// ETSI GeoNetworking: summary printer; eth is the Ethernet header in front of p.
#pragma once

#include "dissect/dissect.h"

void print_geonet(dissect_context *ctx, const uint8_t *eth, const uint8_t *p, unsigned length);
