// Telnet (RFC 854 and the option RFCs): command and option negotiation at
// the start of a TCP payload.
#pragma once

#include "dissect/dissect.h"

// Decodes the command at cp (remaining payload bytes from there); prints it
// when print is set.  Returns the bytes the command occupies, or -1.
int parse_telnet_command(dissect_context *ctx, const uint8_t *cp, unsigned remaining, bool print);
void print_telnet(dissect_context *ctx, const uint8_t *bp, unsigned length);
