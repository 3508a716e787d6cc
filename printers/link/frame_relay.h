// Frame relay: Q.922 addresses, Cisco and multiprotocol encapsulation,
// Q.933 signalling with LMI, FRF.15 fragments and FRF.16 multilink frames.
#pragma once

#include "dissect/dissect.h"

// -1 when the address is not captured or runs past length, 0 when it is
// invalid, 1 when valid (dlci, address length and flags filled in).
int parse_q922_address(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned *dlci,
                       unsigned *address_length, uint32_t *flags);
// The -e header line of a frame.
void print_fr_header(dissect_context *ctx, unsigned length, unsigned address_length, unsigned dlci,
                     uint32_t flags, uint16_t protocol);
// Prints a frame from its first address byte; returns the header bytes, or
// 0 after truncation or an invalid address.
unsigned print_frame_relay(dissect_context *ctx, const uint8_t *p, unsigned length);
// A Q.933 message from its call reference (after NLPID 0x08).
void print_q933(dissect_context *ctx, const uint8_t *p, unsigned length);
// An LMI element from its id byte (captured whole); 1 when it was printed.
int print_lmi_ie(dissect_context *ctx, const uint8_t *element);
// An FRF.16 frame: 2 for a data fragment, 3 for a control message, 0 for
// another fragment, length on truncation.
unsigned print_mfr(dissect_context *ctx, const uint8_t *p, unsigned length);

unsigned print_frame_relay_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
unsigned print_mfr_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
