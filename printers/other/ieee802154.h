// IEEE 802.15.4 frames (data-link types 195 with FCS, 230 without).
#pragma once

#include "dissect/dissect.h"

unsigned print_ieee802_15_4_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
