// Babel (RFC 8966): a one-line summary of the packet header.
//
// Header: magic 42 (1), version (1), body length (2); the TLVs follow.
#include "printers/other/babel.h"

#include "dissect/cursor.h"

namespace {

constexpr unsigned babel_magic = 42;
constexpr unsigned babel_header_length = 4;

} // namespace

void print_babel(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (mark_truncated(ctx, p, babel_header_length, "babel"))
        return;
    if (get_u8(p) != babel_magic) {
        PRINT("babel, bad magic %u, length %u", unsigned(get_u8(p)), length);
        return;
    }
    PRINT("babel %u, body length %u, length %u", unsigned(get_u8(p + 1)), unsigned(get_be16(p + 2)), length);
    if (length > babel_header_length)
        print_default_dump(ctx, p + babel_header_length, length - babel_header_length);
}
