// Placeholder definitions; replaced by the real printers.
#include "printers/printers.h"

int print_mptcp_option(dissect_context */*ctx*/, const uint8_t */*opt*/, unsigned /*length*/, uint8_t /*tcp_flags*/) { return {}; }
