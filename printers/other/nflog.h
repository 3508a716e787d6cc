// Linux netfilter log messages (data-link type 239).
#pragma once

#include "dissect/dissect.h"

unsigned print_nflog_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
