// Apple PKTAP header (data-link types 258 and 149).
#pragma once

#include "dissect/dissect.h"

unsigned print_pktap_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
