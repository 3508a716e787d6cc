// Solaris ipnet pseudo-header (data-link type 226).
#pragma once

#include "dissect/dissect.h"

unsigned print_ipnet_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
