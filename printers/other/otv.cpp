// OTV, Cisco's overlay transport virtualization: the 8-byte encapsulation
// header, then the carried Ethernet frame.
//
// Header: flags (1, 0x08 the instance flag), reserved (3), overlay id (3),
// instance id (1).
#include "printers/other/otv.h"

#include "printers/printers.h"

namespace {

constexpr unsigned otv_header_length = 8;

} // namespace

void print_otv(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (length < otv_header_length || !bytes_available(ctx, p, otv_header_length)) {
        PRINT("OTV [|OTV]");
        return;
    }
    unsigned flags = get_u8(p);
    PRINT("OTV, flags [%s] (0x%02x), overlay %u, instance %u: ", (flags & 0x08) ? "I" : ".", flags,
          get_be24(p + 4), unsigned(get_u8(p + 7)));
    const uint8_t *frame = p + otv_header_length;
    unsigned frame_length = length - otv_header_length;
    size_t captured = bytes_left(ctx, frame);
    print_ethernet(ctx, frame, frame_length, captured < frame_length ? unsigned(captured) : frame_length, nullptr,
                   nullptr);
}
