// RPKI to router protocol (RFC 6810, RFC 8210) over TCP: summary printer.
#pragma once

#include "dissect/dissect.h"

void print_rpki_rtr(dissect_context *ctx, const uint8_t *p, unsigned length);
