// sFlow version 5 datagrams over UDP port 6343.
#pragma once

#include "dissect/dissect.h"

#include <cstdint>

// One datagram at p (the UDP payload); length is the UDP payload length.
void print_sflow(dissect_context *ctx, const uint8_t *p, unsigned length);
// count flow or counter records from p, with remaining bytes of the datagram
// left; 1 when a record does not fit (the caller prints the marker), else 0.
int print_sflow_flow_records(dissect_context *ctx, const uint8_t *p, unsigned remaining, unsigned count);
int print_sflow_counter_records(dissect_context *ctx, const uint8_t *p, unsigned remaining, unsigned count);
