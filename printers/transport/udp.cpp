// Placeholder definitions; replaced by the real printers.
#include "printers/printers.h"

void print_udp(dissect_context */*ctx*/, const uint8_t */*p*/, unsigned /*length*/, const uint8_t */*ip_header*/, int /*fragmented*/) { }
void print_udp_endpoints(dissect_context */*ctx*/, const uint8_t */*ip_header*/, int /*src_port*/, int /*dst_port*/) { }
