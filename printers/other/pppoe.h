// PPP over Ethernet (RFC 2516): discovery and session stages.
#pragma once

#include "dissect/dissect.h"

// p at the PPPoE header; returns the bytes taken as header.
unsigned print_pppoe(dissect_context *ctx, const uint8_t *p, unsigned length);
// Data-link type PPP_ETHER: the frame starts with the PPPoE header.
unsigned print_pppoe_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
