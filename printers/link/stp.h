// Spanning-tree bridge protocol data units (802.1D, 802.1w, 802.1s, 802.1aq).
#pragma once

#include "dissect/dissect.h"

void print_stp(dissect_context *ctx, const uint8_t *p, unsigned length);
// The 8-byte bridge identifier at p as "pppp.mm:mm:mm:mm:mm:mm", in a static
// buffer that the next call overwrites.
const char *stp_bridge_id_string(const uint8_t *p);
