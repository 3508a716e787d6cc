// SLIP captures: a 16-byte pseudo-header (direction and the start of the
// link-level header, a Van Jacobson compressed header for compressed SLIP)
// in front of the IP packet.
#pragma once

#include "dissect/dissect.h"

unsigned print_slip_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
unsigned print_slip_bsdos_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
