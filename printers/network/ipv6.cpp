// Placeholder definitions; replaced by the real printers.
#include "printers/printers.h"

void print_ipv6(dissect_context */*ctx*/, const uint8_t */*p*/, unsigned /*length*/) { }
uint16_t ipv6_pseudo_checksum(const uint8_t */*ip6_header*/, const uint8_t */*data*/, unsigned /*length*/, unsigned /*covered_length*/, uint8_t /*next_header*/) { return {}; }
