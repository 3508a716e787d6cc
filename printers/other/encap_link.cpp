// Nested link-layer frames: a pseudo-header naming the data-link type of
// the frame behind it.  The nesting depth is bounded so that a header that
// names its own type again cannot recurse without end.
#include "printers/other/encap_link.h"

namespace {

constexpr int max_link_nesting = 4;
int link_nesting;

} // namespace

bool print_inner_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p, unsigned header_length,
                      int dlt, unsigned *taken)
{
    if (link_nesting >= max_link_nesting || header_length > h->caplen)
        return false;
    link_printer_fn printer = lookup_link_printer(dlt);
    if (printer == nullptr)
        return false;
    pcap_pkthdr inner = *h;
    inner.caplen = h->caplen - header_length;
    inner.len = h->len > header_length ? h->len - header_length : 0;
    ++link_nesting;
    unsigned inner_header = printer(ctx, &inner, p + header_length);
    --link_nesting;
    *taken = header_length + inner_header;
    return true;
}
