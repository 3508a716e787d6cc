// Apple LocalTalk: each frame is an LLAP frame, destination node (1),
// source node (1), LAP type (1: 1 short DDP, 2 long DDP), then the DDP
// datagram, which the LLAP printer decodes.
#include "printers/other/ltalk.h"

#include "printers/other/llap.h"

namespace {

constexpr unsigned llap_header_length = 3;

} // namespace

unsigned print_ltalk_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    unsigned caplen = h->caplen;
    if (caplen > bytes_left(ctx, p))
        caplen = unsigned(bytes_left(ctx, p));
    if (caplen < llap_header_length) {
        PRINT("[|ltalk]");
        return caplen;
    }
    if (ctx->link_header)
        PRINT("LLAP %u > %u, type %u, length %u: ", unsigned(get_u8(p + 1)), unsigned(get_u8(p)),
              unsigned(get_u8(p + 2)), h->len);
    print_llap(ctx, p, h->len);
    return llap_header_length;
}
