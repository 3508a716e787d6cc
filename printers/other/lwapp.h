// LWAPP control and data summary printers.
#pragma once

#include "dissect/dissect.h"

// has_ap_ident: a 6-byte access-point identity precedes the transport
// header (the message went to the controller's control port).
void print_lwapp_control(dissect_context *ctx, const uint8_t *p, unsigned length, int has_ap_ident);
void print_lwapp_data(dissect_context *ctx, const uint8_t *p, unsigned length);
