// Linux Classical IP over ATM (data-link type 19).
#pragma once

#include "dissect/dissect.h"

unsigned print_atm_clip_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
