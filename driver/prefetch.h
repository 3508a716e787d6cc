// Prefetching a packet's printing state before it is printed.
#pragma once

#include "dissect/dissect.h"

// The pcap handler the driver prints with (user: the print_binding): the
// cache and connection entries the packet's printing will read are
// prefetched, then print_one_packet() prints it; the loads complete while
// the time stamp and the link and network headers are printed.
void print_prefetched(u_char *user, const pcap_pkthdr *h, const u_char *bytes);

// The hints for one packet of the given link type; reads only captured
// bytes, through ctx->packet_start and ctx->snapend.
void prefetch_packet_state(dissect_context *ctx, int link_type, const uint8_t *p);
