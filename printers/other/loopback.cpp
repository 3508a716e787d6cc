// Ethernet configuration testing protocol (ethertype 0x9000): skip count
// (2, little-endian), then at offset 2 + skip count the function (2,
// little-endian: 1 reply, 2 forward data).  The rest is dumped.
#include "printers/other/loopback.h"

#include "dissect/cursor.h"

namespace {

constexpr value_name_table loopback_function_names[] = {
    {1, "Reply"},
    {2, "Forward Data"},
    {0, nullptr},
};

} // namespace

void print_loopback(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (length < 2 || !bytes_available(ctx, p, 2)) {
        PRINT(" [|loopback]");
        return;
    }
    unsigned skip = get_le16(p);
    PRINT("Loopback, skipCount %u", skip);
    size_t at = 2 + size_t(skip);
    if (at + 2 > length || !bytes_available(ctx, p + at, 2)) {
        PRINT(" [|loopback]");
        return;
    }
    uint16_t function = get_le16(p + at);
    PRINT(", %s, length %u", value_name(loopback_function_names, "Unknown function %u", function), length);
    print_default_dump(ctx, p + at + 2, unsigned(length - at - 2));
}
