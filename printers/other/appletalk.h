// AppleTalk on Ethernet: DDP and AARP summary printers.
#pragma once

#include "dissect/dissect.h"

void print_atalk_ddp(dissect_context *ctx, const uint8_t *p, unsigned length);
void print_aarp(dissect_context *ctx, const uint8_t *p, unsigned length);
// A DDP datagram with the LocalTalk short header; the nodes come from the
// LAP header in front.
void print_atalk_short_ddp(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned dst_node,
                           unsigned src_node);
