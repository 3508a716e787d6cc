// IEEE 802.1X EAP over LAN: summary printer.
#pragma once

#include "dissect/dissect.h"

void print_eapol(dissect_context *ctx, const uint8_t *p, unsigned length);
