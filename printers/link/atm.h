// ATM link types (RFC 1483 LLC encapsulation, Sun raw ATM), the well-known
// signalling and management channels, and OAM cells.
#pragma once

#include "dissect/dissect.h"

// Sun ATM pseudo-header traffic types as print_atm takes them.
enum atm_traffic_type : unsigned { atm_traffic_raw = 0, atm_traffic_lane = 1, atm_traffic_llc = 2 };

unsigned print_atm_rfc1483_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
unsigned print_sunatm_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
// One AAL5 frame or cell of channel vpi/vci.
void print_atm(dissect_context *ctx, unsigned vpi, unsigned vci, unsigned traffic_type, const uint8_t *p,
               unsigned length, unsigned caplen);
// LLC without MAC addresses; always returns 1.
int print_atm_llc(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen);
// An OAM cell whose 4-byte header starts at p, followed by hec (0 or 1)
// HEC bytes and the 48-byte payload; returns 1.
int print_oam_cell(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned hec);
