// Internet checksum over several ranges, the OSI checksum and CRC-10.
#pragma once

#include <cstdint>

struct checksum_vector {
    const uint8_t *ptr;
    int32_t len;
};

// One's-complement checksum of the ranges taken as one byte string; the
// result is in network order as it lies in memory.  0 over a message that
// includes its own correct checksum field.
uint16_t internet_checksum(const checksum_vector *ranges, int count);
// The value (host order) the checksum field should have held.
uint16_t checksum_should_be(uint16_t field, uint16_t computed);
uint16_t osi_checksum(const uint8_t *p, unsigned checksum_offset, unsigned length);
uint16_t crc10_check(uint16_t accumulator, const uint8_t *p, int length);
void init_crc10_table();
