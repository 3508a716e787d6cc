// Solaris ipnet: the pseudo-header of packets captured on the ipnet
// observability devices (/dev/ipnet).
//
// Header, 24 bytes, big-endian: version (1), address family (1: 2 IPv4, 26
// IPv6), hook type (2), packet length (4), interface index (4), group
// interface index (4), source zone (4), destination zone (4).  The IP packet
// follows.
#include "printers/other/ipnet.h"

#include "dissect/cursor.h"
#include "printers/printers.h"

namespace {

constexpr unsigned ipnet_header_length = 24;
constexpr uint8_t ipnet_af_inet = 2;
constexpr uint8_t ipnet_af_inet6 = 26;

constexpr value_name_table ipnet_family_names[] = {
    {ipnet_af_inet, "IPv4"},
    {ipnet_af_inet6, "IPv6"},
    {0, nullptr},
};

void print_ipnet_header(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    uint8_t family = get_u8(p + 1);
    PRINT("ipnet v%u, family %s (%u), hook %u, interface %u, zones %u > %u, length %u: ", unsigned(get_u8(p)),
          value_name(ipnet_family_names, "Unknown", family), unsigned(family), unsigned(get_be16(p + 2)),
          get_be32(p + 8), get_be32(p + 16), get_be32(p + 20), length);
}

} // namespace

unsigned print_ipnet_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    unsigned caplen = h->caplen;
    if (caplen > bytes_left(ctx, p))
        caplen = unsigned(bytes_left(ctx, p));
    if (caplen < ipnet_header_length) {
        PRINT("[|ipnet]");
        return caplen;
    }
    if (ctx->link_header)
        print_ipnet_header(ctx, p, h->len);
    const uint8_t *payload = p + ipnet_header_length;
    unsigned length = h->len > ipnet_header_length ? h->len - ipnet_header_length : 0;
    switch (get_u8(p + 1)) {
    case ipnet_af_inet:
        print_ipv4(ctx, payload, length);
        return ipnet_header_length;
    case ipnet_af_inet6:
        print_ipv6(ctx, payload, length);
        return ipnet_header_length;
    default:
        break;
    }
    if (!ctx->link_header)
        print_ipnet_header(ctx, p, h->len);
    print_default_dump(ctx, payload, caplen - ipnet_header_length);
    return ipnet_header_length;
}
