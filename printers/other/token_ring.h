// IEEE 802.5 token ring frames with source routing.
#pragma once

#include "dissect/dissect.h"

// Returns the header length: 14, or 14 plus the routing field.
unsigned print_token_ring(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen);
unsigned print_token_ring_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
