// DVMRP printer (messages in IGMP type 0x13).
#pragma once

#include "dissect/dissect.h"

// A DVMRP message from its IGMP type byte on; prints after "igmp dvmrp".
void print_dvmrp(dissect_context *ctx, const uint8_t *p, unsigned length);
