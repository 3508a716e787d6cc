// IGRP summary printer.
#pragma once

#include "dissect/dissect.h"

void print_igrp(dissect_context *ctx, const uint8_t *p, unsigned length);
