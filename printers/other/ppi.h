// Per-Packet Information header (data-link type 192).
#pragma once

#include "dissect/dissect.h"

unsigned print_ppi_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
