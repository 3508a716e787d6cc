// Juniper PIC capture headers (data-link types 130-137, 164, 167, 168 and
// 178-181).
#pragma once

#include "dissect/dissect.h"

unsigned print_juniper_mlppp_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
unsigned print_juniper_mlfr_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
unsigned print_juniper_es_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
unsigned print_juniper_ggsn_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
unsigned print_juniper_mfr_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
unsigned print_juniper_atm2_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
unsigned print_juniper_services_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
unsigned print_juniper_atm1_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
unsigned print_juniper_monitor_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
unsigned print_juniper_pppoe_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
unsigned print_juniper_pppoe_atm_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
unsigned print_juniper_ether_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
unsigned print_juniper_ppp_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
unsigned print_juniper_frelay_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
unsigned print_juniper_chdlc_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
