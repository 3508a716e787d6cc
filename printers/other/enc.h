// OpenBSD enc(4) encapsulating interface (data-link type 109).
#pragma once

#include "dissect/dissect.h"

unsigned print_enc_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
