// Prefetching a packet's printing state before it is printed.
//
// Much of the time a busy capture spends in the printers goes to waiting on
// memory: the name-cache entries of its addresses and ports and the TCP
// connection entry sit in tables far larger than the processor's caches.
// Their addresses are known from a few header fields, so they are
// prefetched as the packet arrives, and the loads complete while the time
// stamp and the link and network headers are printed.  (With -n the TCP and
// UDP printers write addresses and ports without looking them up.)
//
// The hints follow the common layouts: Ethernet (with up to two VLAN tags),
// Linux cooked capture and raw IP, carrying IPv4 or IPv6 (no extension
// headers) with TCP or UDP.  Anything else is printed without hints.
#include "driver/prefetch.h"

#include "driver/driver.h"
#include "names/names.h"
#include "printers/printers.h"

namespace {

constexpr uint16_t ETHERTYPE_IPV4 = 0x0800;
constexpr uint16_t ETHERTYPE_IPV6 = 0x86dd;
constexpr uint16_t ETHERTYPE_VLAN = 0x8100;
constexpr uint16_t ETHERTYPE_QINQ = 0x88a8;
constexpr uint8_t IPPROTO_TCP_NUMBER = 6;
constexpr uint8_t IPPROTO_UDP_NUMBER = 17;

// The transport ports of a TCP or UDP header at p, with its connection hint
// for TCP.
void prefetch_transport(dissect_context *ctx, uint8_t protocol, const uint8_t *p, const uint8_t *src,
                        const uint8_t *dst, unsigned alen)
{
    if ((protocol != IPPROTO_TCP_NUMBER && protocol != IPPROTO_UDP_NUMBER) || !bytes_available(ctx, p, 4))
        return;
    uint16_t sport = get_be16(p);
    uint16_t dport = get_be16(p + 2);
    if (ctx->numeric == 0)
        prefetch_port_names(sport, dport, protocol == IPPROTO_TCP_NUMBER);
    if (protocol == IPPROTO_TCP_NUMBER)
        prefetch_tcp_connection(src, dst, alen, sport, dport);
}

void prefetch_ip(dissect_context *ctx, const uint8_t *p)
{
    if (!bytes_available(ctx, p, 1))
        return;
    unsigned version = get_u8(p) >> 4;
    if (version == 4 && bytes_available(ctx, p, 20)) {
        uint8_t src[4], dst[4];
        get_bytes(src, p + 12, 4);
        get_bytes(dst, p + 16, 4);
        if (ctx->numeric == 0) {
            prefetch_ipv4_name(src);
            prefetch_ipv4_name(dst);
        }
        // Only a first fragment carries the ports.
        if ((get_be16(p + 6) & 0x1fff) == 0)
            prefetch_transport(ctx, get_u8(p + 9), p + (get_u8(p) & 0x0f) * 4u, src, dst, 4);
    } else if (version == 6 && bytes_available(ctx, p, 40)) {
        uint8_t src[16], dst[16];
        get_bytes(src, p + 8, 16);
        get_bytes(dst, p + 24, 16);
        if (ctx->numeric == 0) {
            prefetch_ipv6_name(src);
            prefetch_ipv6_name(dst);
        }
        prefetch_transport(ctx, get_u8(p + 6), p + 40, src, dst, 16);
    }
}

// An Ethernet type field at p and what follows it.
void prefetch_ethertype(dissect_context *ctx, const uint8_t *p)
{
    for (int tags = 0; tags <= 2 && bytes_available(ctx, p, 2); ++tags) {
        uint16_t type = get_be16(p);
        if (type == ETHERTYPE_IPV4 || type == ETHERTYPE_IPV6) {
            prefetch_ip(ctx, p + 2);
            return;
        }
        if (type != ETHERTYPE_VLAN && type != ETHERTYPE_QINQ)
            return;
        p += 4;
    }
}

} // namespace

void prefetch_packet_state(dissect_context *ctx, int link_type, const uint8_t *p)
{
    switch (link_type) {
    case DLT_EN10MB:
        prefetch_ethertype(ctx, p + 12);
        break;
    case DLT_LINUX_SLL:
        prefetch_ethertype(ctx, p + 14);
        break;
    case DLT_RAW:
#ifdef DLT_IPV4
    case DLT_IPV4:
#endif
#ifdef DLT_IPV6
    case DLT_IPV6:
#endif
        prefetch_ip(ctx, p);
        break;
    default:
        break;
    }
}

void print_prefetched(u_char *user, const pcap_pkthdr *h, const u_char *bytes)
{
    auto *binding = reinterpret_cast<print_binding *>(user);
    dissect_context *ctx = binding->ctx;
    // The hints read the packet as a printer would.
    ctx->packet_start = bytes;
    ctx->snapend = bytes + h->caplen;
#ifdef PACSIFT_CHECKED
    checked_context = ctx;
#endif
    prefetch_packet_state(ctx, binding->link_type, bytes);
#ifdef PACSIFT_CHECKED
    checked_context = nullptr;
#endif
    print_one_packet(user, h, bytes);
}
