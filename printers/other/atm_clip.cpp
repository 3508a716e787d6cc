// Linux Classical IP over ATM (RFC 2225): each packet is either an RFC 1483
// LLC/SNAP frame (LLC AA-AA-03, OUI 00-00-00, ethertype) or, on a VC-muxed
// circuit, a bare IP datagram.
#include "printers/other/atm_clip.h"

#include "dissect/cursor.h"
#include "printers/printers.h"

namespace {

constexpr unsigned llc_snap_length = 8;
constexpr uint8_t llc_snap_prefix[6] = {0xaa, 0xaa, 0x03, 0x00, 0x00, 0x00};

bool starts_with_llc_snap(const uint8_t *p)
{
    for (unsigned i = 0; i < sizeof llc_snap_prefix; ++i)
        if (get_u8(p + i) != llc_snap_prefix[i])
            return false;
    return true;
}

} // namespace

unsigned print_atm_clip_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    unsigned caplen = h->caplen;
    if (caplen > bytes_left(ctx, p))
        caplen = unsigned(bytes_left(ctx, p));
    if (caplen >= sizeof llc_snap_prefix && starts_with_llc_snap(p)) {
        if (ctx->link_header)
            PRINT("CLIP LLC/SNAP, length %u: ", h->len);
        if (print_llc(ctx, p, h->len, caplen, nullptr, nullptr) == 0) {
            if (!ctx->link_header)
                PRINT("CLIP LLC/SNAP, length %u: ", h->len);
            print_default_dump(ctx, p, caplen);
        }
        return llc_snap_length < caplen ? llc_snap_length : caplen;
    }
    if (ctx->link_header)
        PRINT("CLIP, length %u: ", h->len);
    print_ip_by_version(ctx, p, h->len);
    return 0;
}
