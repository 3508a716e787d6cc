// IP over Fibre Channel (data-link type 122).
#pragma once

#include "dissect/dissect.h"

unsigned print_ipfc_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
