// Placeholder definitions; replaced by the real printers.
#include "printers/printers.h"

void print_ipv4(dissect_context */*ctx*/, const uint8_t */*p*/, unsigned /*length*/) { }
void dispatch_ip_protocol(dissect_context */*ctx*/, ipv4_demux_state */*state*/) { }
void print_ip_payload(dissect_context */*ctx*/, const uint8_t */*payload*/, unsigned /*length*/, uint8_t /*protocol*/, const uint8_t */*header*/) { }
void print_ip_by_version(dissect_context */*ctx*/, const uint8_t */*p*/, unsigned /*length*/) { }
uint16_t ipv4_pseudo_checksum(dissect_context */*ctx*/, const uint8_t */*ip_header*/, const uint8_t */*data*/, unsigned /*length*/, unsigned /*covered_length*/, uint8_t /*protocol*/) { return {}; }
