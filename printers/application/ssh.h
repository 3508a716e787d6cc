// SSH version 2 transport (RFC 4253): identification strings and binary
// packets of a TCP segment.
#pragma once

#include "dissect/dissect.h"

// The SSH text of a TCP segment's payload: ": " and the summary (and at -v
// one element a line) when the payload starts with an identification
// string or a clear-text transport packet, or comes from a side that has
// sent NEWKEYS; nothing at all otherwise.  ip_header (IPv4 or IPv6) and
// the ports name the direction the segment travels.
void print_ssh(dissect_context *ctx, const uint8_t *p, unsigned length, const uint8_t *ip_header, uint16_t sport,
               uint16_t dport);

// Forgets which directions have sent NEWKEYS.
void reset_ssh_state();
