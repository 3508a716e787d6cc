// NetFlow version 9 (RFC 3954) and IPFIX (RFC 7011): template-based flow
// export, with the templates remembered per exporter in a bounded table.
#pragma once

#include "dissect/dissect.h"

#include <cstdint>

// -T cnfp: versions 9 and 10 here, the fixed formats (1, 5, 6) through
// print_netflow.  ip_header gives the exporter's address.
void print_flow_export(dissect_context *ctx, const uint8_t *p, unsigned length, const uint8_t *ip_header);
void print_netflow_v9(dissect_context *ctx, const uint8_t *p, unsigned length, const uint8_t *ip_header);
// IPFIX on its port, 4739.
void print_ipfix(dissect_context *ctx, const uint8_t *p, unsigned length, const uint8_t *ip_header);
// Forgets every template (tests).
void reset_flow_templates();
