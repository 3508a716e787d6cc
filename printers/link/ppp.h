// Point-to-Point Protocol frames, their control protocols and the PPP link
// types.
#pragma once

#include "dissect/dissect.h"

// p at the frame's HDLC prefix or protocol field; returns the prefix and
// protocol bytes taken (0 after truncation).
unsigned print_ppp(dissect_context *ctx, const uint8_t *p, unsigned length);
// p and length cover the bytes after the protocol field.
void dispatch_ppp_protocol(dissect_context *ctx, unsigned protocol, const uint8_t *p, unsigned length);

unsigned print_ppp_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
unsigned print_ppp_serial_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
unsigned print_ppp_bsdos_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);

// Configure-packet options: each prints one option and returns its length,
// or 0 to end the option walk.  bound is the control packet's encoded length.
int print_lcp_option(dissect_context *ctx, const uint8_t *opt, int bound);
int print_ipcp_option(dissect_context *ctx, const uint8_t *opt, int bound);
int print_ip6cp_option(dissect_context *ctx, const uint8_t *opt, int bound);
int print_ccp_option(dissect_context *ctx, const uint8_t *opt, int bound);
int print_bacp_option(dissect_context *ctx, const uint8_t *opt, int bound);
