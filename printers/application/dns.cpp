// Placeholder definitions; replaced by the real printers.
#include "printers/printers.h"

void print_dns(dissect_context */*ctx*/, const uint8_t */*msg*/, unsigned /*length*/, int /*multicast*/) { }
const uint8_t * print_dns_name(dissect_context */*ctx*/, const uint8_t */*name*/, const uint8_t */*msg*/) { return nullptr; }
