// Placeholder definitions; replaced by the real printers.
#include "printers/printers.h"

void print_arp(dissect_context */*ctx*/, const uint8_t */*p*/, unsigned /*length*/, unsigned /*caplen*/) { }
