// Placeholder definitions; replaced by the real printers.
#include "printers/printers.h"

int print_llc(dissect_context */*ctx*/, const uint8_t */*p*/, unsigned /*length*/, unsigned /*caplen*/, const uint8_t */*src_mac*/, const uint8_t */*dst_mac*/) { return {}; }
int print_snap(dissect_context */*ctx*/, const uint8_t */*p*/, unsigned /*length*/, unsigned /*caplen*/, unsigned /*bridge_pad*/) { return {}; }
