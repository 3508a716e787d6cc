// AppleTalk LocalTalk link access protocol (as carried in UDP by kip).
#pragma once

#include "dissect/dissect.h"

void print_llap(dissect_context *ctx, const uint8_t *p, unsigned length);
