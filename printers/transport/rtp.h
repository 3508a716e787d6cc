// vat/vt audio, RTP and RTCP headers carried in UDP.
#pragma once

#include "dissect/dissect.h"

// vat or vt header at payload; udp_header gives the UDP length field.
void print_vat(dissect_context *ctx, const uint8_t *payload, const uint8_t *udp_header);
// RTP header of a payload of length bytes (the UDP payload length).
void print_rtp(dissect_context *ctx, const uint8_t *payload, unsigned length, const uint8_t *udp_header);
// One RTCP packet of a compound datagram at cursor; data_end is the end of
// the datagram's captured bytes.  Returns the cursor of the next packet (at
// most data_end).
const uint8_t *print_rtcp(dissect_context *ctx, const uint8_t *cursor, const uint8_t *data_end);
