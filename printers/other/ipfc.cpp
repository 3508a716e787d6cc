// IP and ARP over Fibre Channel (RFC 2625).
//
// Network header, 16 bytes: destination and source network address, 8
// bytes each: the name authority (4 bits), 12 bits of zero, and a 48-bit
// IEEE address (bytes 2-7).  An LLC/SNAP header follows.
#include "printers/other/ipfc.h"

#include "dissect/cursor.h"
#include "names/names.h"
#include "printers/printers.h"

namespace {

constexpr unsigned ipfc_header_length = 16;

void print_ipfc_header(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    PRINT("%s > ", mac48_to_name(ctx, get_span(p + 10, 6)));
    PRINT("%s, length %u: ", mac48_to_name(ctx, get_span(p + 2, 6)), length);
}

} // namespace

unsigned print_ipfc_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    unsigned caplen = h->caplen;
    if (caplen > bytes_left(ctx, p))
        caplen = unsigned(bytes_left(ctx, p));
    if (caplen < ipfc_header_length) {
        PRINT("[|ipfc]");
        return caplen;
    }
    if (ctx->link_header)
        print_ipfc_header(ctx, p, h->len);
    const uint8_t *payload = p + ipfc_header_length;
    unsigned length = h->len > ipfc_header_length ? h->len - ipfc_header_length : 0;
    if (print_llc(ctx, payload, length, caplen - ipfc_header_length, p + 10, p + 2) != 0)
        return ipfc_header_length;
    if (!ctx->link_header)
        print_ipfc_header(ctx, p, h->len);
    print_default_dump(ctx, payload, caplen - ipfc_header_length);
    return ipfc_header_length;
}
