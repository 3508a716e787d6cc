// Kerberos on UDP ports 88 and 750 and TCP port 88: version 4 messages
// decoded, version 5 recognised, and decoded from -v on.
#pragma once

#include "dissect/dissect.h"

// The message of a UDP datagram's payload of length bytes.
void print_krb(dissect_context *ctx, const uint8_t *p, unsigned length);
// A version 5 message on TCP 88 after its 4-byte record mark: from -v on,
// ": v5" and the message as on UDP.
void print_krb_tcp(dissect_context *ctx, const uint8_t *p, unsigned length);
// One NUL-terminated string, escaped; the position after its NUL, or
// nullptr when end comes first.
const uint8_t *print_krb_string(dissect_context *ctx, const uint8_t *cp, const uint8_t *end);
// name.instance@realm from byte 2 of the message; the position after the
// realm, or nullptr (after " [|kerberos]") when a string is cut.
const uint8_t *print_krb_principal(dissect_context *ctx, const uint8_t *msg);
