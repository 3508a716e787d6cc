// AppleTalk on Ethernet: DDP and AARP summary printers.
#pragma once

#include "dissect/dissect.h"

void print_atalk_ddp(dissect_context *ctx, const uint8_t *p, unsigned length);
void print_aarp(dissect_context *ctx, const uint8_t *p, unsigned length);
