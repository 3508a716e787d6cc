// Ethernet configuration testing protocol ("loopback", ethertype 0x9000).
//
// Skip count (2, little-endian), then at offset 2 + skip count the current
// function (2, little-endian): Reply (receipt number 2, little-endian,
// then data) or Forward Data (forward address 6, then the next function).
#include "printers/other/loopback.h"

#include "names/names.h"
#include "printers/other/l2_text.h"

namespace {

constexpr value_name_table loopback_function_names[] = {
    {1, "Reply"},
    {2, "Forward Data"},
    {0, nullptr},
};

} // namespace

void print_loopback(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    cursor c = make_cursor(ctx, p, length);
    unsigned skip = c.le16();
    if (print_truncated(ctx, c, "loopback"))
        return;
    PRINT("Loopback, skipCount %u", skip);
    c.skip(skip);
    unsigned function = c.le16();
    if (c.ok())
        PRINT(", %s", value_name(loopback_function_names, "Unknown function %u", function));
    if (c.ok() && function == 2) {
        const uint8_t *forward = c.span(6);
        if (c.ok())
            PRINT(", forward %s", mac48_to_name(ctx, forward));
    } else if (c.ok() && function == 1) {
        unsigned receipt = c.le16();
        if (c.ok())
            PRINT(", receipt number %u", receipt);
    }
    PRINT(", length %u", length);
    if (print_truncated(ctx, c, "loopback"))
        return;
    if (ctx->verbose)
        print_undecoded(ctx, c, "\n\t  ");
    print_truncated(ctx, c, "loopback");
}
