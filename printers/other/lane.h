// ATM LAN emulation (LANE) data and control frames.
#pragma once

#include "dissect/dissect.h"

// p at the 2-byte LE header; data frames go on to the Ethernet printer.
void print_lane(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen);
