// Printing a capture file one packet behind the reader.
#pragma once

#include "dissect/dissect.h"

// A pcap handler for regular capture files (user: the print_binding).  Each
// packet is copied and the cache and connection entries its printing will
// read are prefetched; then the packet before it is printed, while those
// loads are under way.  print_held_packet() prints the last one when the
// read loop ends, before anything else is written.
void print_one_behind(u_char *user, const pcap_pkthdr *h, const u_char *bytes);
void print_held_packet(print_binding *binding);

// The hints for one packet of the given link type; reads only captured
// bytes, through ctx->packet_start and ctx->snapend.
void prefetch_packet_state(dissect_context *ctx, int link_type, const uint8_t *p);
