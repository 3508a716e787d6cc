// Placeholder definitions; replaced by the real printers.
#include "dissect/dissect.h"

void hex_ascii_dump_offset(dissect_context */*ctx*/, const char */*indent*/, const uint8_t */*bytes*/, unsigned /*length*/, unsigned /*offset*/) { }
void hex_ascii_dump(dissect_context */*ctx*/, const char */*indent*/, const uint8_t */*bytes*/, unsigned /*length*/) { }
void hex_dump_offset(dissect_context */*ctx*/, const char */*indent*/, const uint8_t */*bytes*/, unsigned /*length*/, unsigned /*offset*/) { }
void hex_dump(dissect_context */*ctx*/, const char */*indent*/, const uint8_t */*bytes*/, unsigned /*length*/) { }
void ascii_dump(dissect_context */*ctx*/, const uint8_t */*bytes*/, unsigned /*length*/) { }
