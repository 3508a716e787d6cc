// ARCNET (ANSI 878.1) carrying IP and ARP by RFC 1051 (the old types 240
// and 241) and RFC 1201 (the newer types with fragmentation).
//
// BSD header: source (1), destination (1), type (1).  Linux header: source
// (1), destination (1), offset (2), type (1).  The RFC 1201 types add a
// split flag (1) and a sequence number (2); an exception packet (split flag
// 0xff) has 4 bytes more before its real type, flag and sequence number.  A
// split flag that is odd marks the first fragment of a split packet; an even
// one other than 0 a later fragment, which carries no upper-layer header.
#include "printers/other/arcnet.h"

#include "dissect/cursor.h"
#include "printers/network/ipx.h"
#include "printers/other/appletalk.h"
#include "printers/printers.h"

namespace {

constexpr unsigned bsd_base_length = 3;
constexpr unsigned linux_base_length = 5;
constexpr unsigned split_header_length = 3;
constexpr unsigned exception_extra = 4;
constexpr uint8_t split_exception = 0xff;

enum : uint8_t {
    ARCTYPE_IP_OLD = 240,
    ARCTYPE_ARP_OLD = 241,
    ARCTYPE_IP = 212,
    ARCTYPE_ARP = 213,
    ARCTYPE_REVARP = 214,
    ARCTYPE_ATALK = 221,
    ARCTYPE_BANIAN = 247,
    ARCTYPE_IPX = 250,
    ARCTYPE_INET6 = 0xc4,
    ARCTYPE_DIAGNOSE = 0x80,
};

constexpr value_name_table arcnet_type_names[] = {
    {ARCTYPE_IP_OLD, "oldip"},
    {ARCTYPE_ARP_OLD, "oldarp"},
    {ARCTYPE_IP, "ip"},
    {ARCTYPE_ARP, "arp"},
    {ARCTYPE_REVARP, "rarp"},
    {ARCTYPE_ATALK, "atalk"},
    {ARCTYPE_BANIAN, "banyan"},
    {ARCTYPE_IPX, "ipx"},
    {ARCTYPE_INET6, "ipv6"},
    {ARCTYPE_DIAGNOSE, "diag"},
    {0, nullptr},
};

// Types of RFC 1201, which carry the split flag and sequence number.
bool has_split_header(uint8_t type)
{
    switch (type) {
    case ARCTYPE_IP:
    case ARCTYPE_ARP:
    case ARCTYPE_REVARP:
    case ARCTYPE_ATALK:
    case ARCTYPE_INET6:
        return true;
    default:
        return false;
    }
}

struct arcnet_header {
    uint8_t src, dst, type, flag;
    uint16_t seq;
    bool split;
    unsigned length;
};

void print_arcnet_header(dissect_context *ctx, const arcnet_header &a, unsigned length)
{
    PRINT("%02x > %02x, %s (0x%02x)", a.src, a.dst, value_name(arcnet_type_names, "type", a.type), a.type);
    if (a.split)
        PRINT(", flag 0x%02x, seq 0x%04x", a.flag, a.seq);
    PRINT(", length %u: ", length);
}

// Hands the payload on by type; false when nothing decoded it.
bool print_arcnet_payload(dissect_context *ctx, uint8_t type, const uint8_t *p, unsigned length, unsigned caplen)
{
    switch (type) {
    case ARCTYPE_IP_OLD:
    case ARCTYPE_IP:
        print_ipv4(ctx, p, length);
        return true;
    case ARCTYPE_INET6:
        print_ipv6(ctx, p, length);
        return true;
    case ARCTYPE_ARP_OLD:
    case ARCTYPE_ARP:
    case ARCTYPE_REVARP:
        print_arp(ctx, p, length, caplen);
        return true;
    case ARCTYPE_ATALK:
        print_atalk_ddp(ctx, p, length);
        return true;
    case ARCTYPE_IPX:
        print_ipx(ctx, p, length);
        return true;
    default:
        return false;
    }
}

unsigned print_arcnet(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p, bool linux_form)
{
    unsigned caplen = h->caplen;
    if (caplen > bytes_left(ctx, p))
        caplen = unsigned(bytes_left(ctx, p));
    const unsigned base = linux_form ? linux_base_length : bsd_base_length;
    if (caplen < base) {
        PRINT("[|arcnet]");
        return caplen;
    }
    arcnet_header a{};
    a.src = get_u8(p);
    a.dst = get_u8(p + 1);
    a.type = get_u8(p + base - 1);
    a.length = base;
    if (has_split_header(a.type)) {
        a.split = true;
        if (caplen < base + split_header_length) {
            PRINT("[|arcnet]");
            return caplen;
        }
        a.flag = get_u8(p + base);
        if (a.flag == split_exception) {
            a.length += exception_extra;
            if (caplen < a.length + split_header_length) {
                PRINT("[|arcnet]");
                return caplen;
            }
            a.flag = get_u8(p + a.length);
        }
        a.seq = get_be16(p + a.length + 1);
        a.length += split_header_length;
    }
    if (ctx->link_header)
        print_arcnet_header(ctx, a, h->len);

    const uint8_t *payload = p + a.length;
    const unsigned length = h->len > a.length ? h->len - a.length : 0;
    const unsigned payload_caplen = caplen - a.length;
    const bool later_fragment = a.split && a.flag != 0 && (a.flag & 1) == 0;
    if (!later_fragment && print_arcnet_payload(ctx, a.type, payload, length, payload_caplen))
        return a.length;
    if (!ctx->link_header)
        print_arcnet_header(ctx, a, h->len);
    if (later_fragment)
        PRINT("fragment");
    print_default_dump(ctx, payload, payload_caplen);
    return a.length;
}

} // namespace

unsigned print_arcnet_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    return print_arcnet(ctx, h, p, false);
}

unsigned print_arcnet_linux_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    return print_arcnet(ctx, h, p, true);
}
