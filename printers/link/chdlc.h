// Cisco HDLC framing and its Serial Line ARP (SLARP).
#pragma once

#include "dissect/dissect.h"

// Prints a Cisco HDLC frame from its address byte; returns 4.
unsigned print_chdlc(dissect_context *ctx, const uint8_t *p, unsigned length);
unsigned print_chdlc_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
