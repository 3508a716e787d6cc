// Placeholder definitions; replaced by the real printers.
#include "printers/printers.h"

void print_ftp(dissect_context */*ctx*/, const uint8_t */*p*/, unsigned /*length*/) { }
void print_smtp(dissect_context */*ctx*/, const uint8_t */*p*/, unsigned /*length*/) { }
void print_http(dissect_context */*ctx*/, const uint8_t */*p*/, unsigned /*length*/) { }
void print_rtsp(dissect_context */*ctx*/, const uint8_t */*p*/, unsigned /*length*/) { }
void print_sip(dissect_context */*ctx*/, const uint8_t */*p*/, unsigned /*length*/) { }
