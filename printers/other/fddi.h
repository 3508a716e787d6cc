// FDDI frames by their frame-control byte.
#pragma once

#include "dissect/dissect.h"

void print_fddi(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen);
unsigned print_fddi_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
