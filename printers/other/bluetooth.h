// Bluetooth HCI over the UART (H4) transport with a direction pseudo-header
// (data-link type 201).
#pragma once

#include "dissect/dissect.h"

unsigned print_bluetooth_hci_h4_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
