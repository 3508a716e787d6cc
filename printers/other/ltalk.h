// Apple LocalTalk (data-link type 114).
#pragma once

#include "dissect/dissect.h"

unsigned print_ltalk_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
