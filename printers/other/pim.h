// PIM printers: version 2 (RFC 7761, 3973, 5059) in IP protocol 103 and
// version 1 in IGMP type 0x14.
#pragma once

#include "dissect/dissect.h"

// ip_header: the enclosing IPv4 or IPv6 header (for the checksum), or
// nullptr.
void print_pim(dissect_context *ctx, const uint8_t *p, unsigned length, const uint8_t *ip_header);
// A PIM version 1 message from its IGMP type byte on.
void print_pimv1(dissect_context *ctx, const uint8_t *p, unsigned length);
