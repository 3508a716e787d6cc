// AppleTalk over UDP (kip): the 3-byte LocalTalk link access protocol
// header, then the DDP datagram.
//
// LAP header: destination node (1), source node (1), LAP type (1): 1 a
// short DDP header (length (2), destination socket (1), source socket (1),
// DDP type (1)), 2 a long DDP header.
#include "printers/other/llap.h"

#include "dissect/cursor.h"
#include "printers/other/appletalk.h"

namespace {

constexpr unsigned llap_header_length = 3;
constexpr unsigned LAP_SHORT_DDP = 1;
constexpr unsigned LAP_LONG_DDP = 2;

} // namespace

void print_llap(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (length < llap_header_length || !bytes_available(ctx, p, llap_header_length)) {
        PRINT(" [|llap]");
        return;
    }
    unsigned dst = get_u8(p), src = get_u8(p + 1), type = get_u8(p + 2);
    const uint8_t *ddp = p + llap_header_length;
    unsigned ddp_length = length - llap_header_length;
    switch (type) {
        case LAP_LONG_DDP: print_atalk_ddp(ctx, ddp, ddp_length); return;
        case LAP_SHORT_DDP: print_atalk_short_ddp(ctx, ddp, ddp_length, dst, src); return;
        default: PRINT("%u > %u at-lap#%u %u", src, dst, type, length); return;
    }
}
