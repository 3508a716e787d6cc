// TLS (RFC 8446, 5246) and DTLS (RFC 6347, 9147) records and handshake
// messages; the handshake printer is shared with QUIC's CRYPTO frames.
#pragma once

#include "dissect/cursor.h"
#include "dissect/dissect.h"

// The TLS records of a TCP segment's payload: ": " and the summary (and at
// -v one element a line) when the payload starts with a record header;
// nothing at all when it does not (a segment in the middle of a record).
void print_tls(dissect_context *ctx, const uint8_t *p, unsigned length);

// True when the payload starts with a DTLS record header (content type 20
// to 25, version 0xfexx).
bool is_dtls_record(dissect_context *ctx, const uint8_t *p, unsigned length);
// The DTLS records of a UDP datagram; false (nothing printed) when the
// payload does not start with a DTLS record header.
bool print_dtls(dissect_context *ctx, const uint8_t *p, unsigned length);

// Handshake messages without a record layer (QUIC CRYPTO data from offset
// 0).  The summary: "TLSv1.3 ClientHello, SNI ..., ALPN ..."; the detail
// (-v): each message and element on its own line from the nesting level.
// `more` says that the bytes go on beyond the cursor's declared length, so
// that a message cut there is continued rather than malformed.
void print_tls_handshake_summary(dissect_context *ctx, cursor c, bool more);
void print_tls_handshake_detail(dissect_context *ctx, cursor c, bool more, unsigned level);
