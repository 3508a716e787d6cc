// ARCNET as captured on BSD (data-link type 7) and Linux (type 129).
#pragma once

#include "dissect/dissect.h"

unsigned print_arcnet_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
unsigned print_arcnet_linux_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
