// SS7 MTP3 user adaptation layer, M3UA (RFC 4666), as carried over SCTP.
//
// Common header (8 bytes): version (byte 0), reserved (1), message class
// (2), message type (3), message length including the header (4-7); tagged
// parameters follow.  The summary names the class and type; the
// parameters are dumped.
#include "printers/other/m3ua.h"

#include "dissect/cursor.h"

namespace {

constexpr unsigned m3ua_header_length = 8;

constexpr value_name_table m3ua_class_names[] = {
    {0, "Management"},
    {1, "Transfer"},
    {2, "SS7"},
    {3, "ASP State Maintenance"},
    {4, "ASP Traffic Maintenance"},
    {9, "Routing Key Management"},
    {0, nullptr},
};

} // namespace

void print_m3ua(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (length < m3ua_header_length || !bytes_available(ctx, p, m3ua_header_length)) {
        PRINT(" [|m3ua]");
        return;
    }
    PRINT("M3UA v%u, %s, type %u, length %u", unsigned(get_u8(p)),
          value_name(m3ua_class_names, "class %u", get_u8(p + 2)), unsigned(get_u8(p + 3)), get_be32(p + 4));
    if (length > m3ua_header_length)
        print_default_dump(ctx, p + m3ua_header_length, length - m3ua_header_length);
}
