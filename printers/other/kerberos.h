// Kerberos on UDP ports 88 and 750: version 4 messages decoded, version 5
// recognised.
#pragma once

#include "dissect/dissect.h"

void print_krb(dissect_context *ctx, const uint8_t *p);
// One NUL-terminated string, escaped; the position after its NUL, or
// nullptr when end comes first.
const uint8_t *print_krb_string(dissect_context *ctx, const uint8_t *cp, const uint8_t *end);
// name.instance@realm from byte 2 of the message; the position after the
// realm, or nullptr (after " [|kerberos]") when a string is cut.
const uint8_t *print_krb_principal(dissect_context *ctx, const uint8_t *msg);
