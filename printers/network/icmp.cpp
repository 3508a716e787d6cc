// Placeholder definitions; replaced by the real printers.
#include "printers/printers.h"

void print_icmp(dissect_context */*ctx*/, const uint8_t */*p*/, unsigned /*length*/, const uint8_t */*ip_header*/, int /*fragmented*/) { }
