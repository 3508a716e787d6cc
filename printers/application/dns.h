// DNS message pieces shared with printers that embed DNS names or records.
// print_dns and print_dns_name are declared in printers/printers.h.
#pragma once

#include "dissect/dissect.h"

// Position after the name at cp without printing it, or nullptr when a byte
// it needs is not captured or an extended label of unknown type is met.
const uint8_t *skip_dns_name(const dissect_context *ctx, const uint8_t *cp);

// One question or resource record at cp of the message at msg; multicast is
// 1 for multicast DNS.  Each returns the position after it, or nullptr when
// it could not be printed.
const uint8_t *print_dns_question(dissect_context *ctx, const uint8_t *cp, const uint8_t *msg, int multicast);
const uint8_t *print_dns_rr(dissect_context *ctx, const uint8_t *cp, const uint8_t *msg, int multicast);
