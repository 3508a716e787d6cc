// Linux usbmon captures (data-link types 189 and 220).
#pragma once

#include "dissect/dissect.h"

unsigned print_usb_linux_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
unsigned print_usb_linux_mmapped_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
