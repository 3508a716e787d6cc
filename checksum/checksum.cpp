// Placeholder definitions; replaced by the real printers.
#include "checksum/checksum.h"

uint16_t internet_checksum(const checksum_vector */*ranges*/, int /*count*/) { return {}; }
uint16_t checksum_should_be(uint16_t /*field*/, uint16_t /*computed*/) { return {}; }
uint16_t osi_checksum(const uint8_t */*p*/, unsigned /*checksum_offset*/, unsigned /*length*/) { return {}; }
uint16_t crc10_check(uint16_t /*accumulator*/, const uint8_t */*p*/, int /*length*/) { return {}; }
void init_crc10_table() { }
