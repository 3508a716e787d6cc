// PIM (RFC 7761) common-header printer.
#pragma once

#include "dissect/dissect.h"

// checksum: internet_checksum over the whole message (0 when correct);
// used only when the message was wholly captured.
void print_pim(dissect_context *ctx, const uint8_t *p, unsigned length, uint16_t checksum);
