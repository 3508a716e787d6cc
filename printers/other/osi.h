// OSI network layer PDUs (CLNP, ES-IS, IS-IS): summary printer by NLPID.
#pragma once

#include "dissect/dissect.h"

void print_osi(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen);
