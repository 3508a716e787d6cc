// Shared by the link printers whose header wraps another link-layer frame
// (PPI, PKTAP) or carries fields in the byte order of the capturing host
// (USB, NFLOG, ENC).
#pragma once

#include "dissect/dissect.h"

#include <bit>

// Reads in the byte order of this machine, which is the order libpcap hands
// such headers over in.
inline uint16_t get_host16(const uint8_t *p)
{
    if constexpr (std::endian::native == std::endian::little)
        return get_le16(p);
    else
        return get_be16(p);
}
inline uint32_t get_host32(const uint8_t *p)
{
    if constexpr (std::endian::native == std::endian::little)
        return get_le32(p);
    else
        return get_be32(p);
}
inline uint64_t get_host64(const uint8_t *p)
{
    if constexpr (std::endian::native == std::endian::little)
        return get_le64(p);
    else
        return get_be64(p);
}

// Prints the frame of data-link type dlt that follows header_length bytes of
// an outer header, through that type's link printer.  Returns false, having
// printed nothing, when the type has no printer, when header_length exceeds
// the captured length, or when encapsulations are already nested too deep
// (a PPI header naming PPI again); the caller then prints its own header
// line and dumps.  On success *taken is the outer plus the inner header
// length.
bool print_inner_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p, unsigned header_length,
                      int dlt, unsigned *taken);
