// Small fixed link headers: the Linux cooked capture (SLL), the BSD null and
// OpenBSD loopback header, raw IP, Apple's IP over IEEE 1394 (RFC 2734
// framing as captured on Darwin) and the Symantec firewall log header.
//
// Linux cooked, 16 bytes, big-endian: packet type (2), ARPHRD type (2),
// link-layer address length (2), link-layer address (8), protocol (2).  A
// protocol above 1500 is an ethertype, 1 a Novell raw 802.3 frame, 4 an
// 802.2 LLC frame.
// Null/loopback, 4 bytes: the address family in the writer's byte order.
// IEEE 1394, 18 bytes: destination EUI-64 (8), source EUI-64 (8), ethertype
// (2).
// Symantec firewall, 44 bytes: the ethertype at bytes 6-7, the rest opaque.
#include "printers/printers.h"

#include "dissect/cursor.h"
#include "names/names.h"
#include "printers/network/ipx.h"
#include "printers/other/appletalk.h"
#include "printers/other/osi.h"

#include <bit>

namespace {

// Prints the link header of several simple capture types and hands the payload to the printer its
// protocol field selects. The printers that copy caplen first cut it to the bytes still in the
// buffer and test it against the header size, so later subtractions from it cannot wrap. The
// header text comes out up front when link_header is set. Otherwise it is held back and printed
// only when no payload printer takes the packet, just before the default dump. Raw IP has no
// header and goes straight to the IP printer.
constexpr unsigned max_8023_length = 1500;

constexpr value_name_table sll_packet_type_names[] = {
    {0, "In"},
    {1, "B"},
    {2, "M"},
    {3, "P"},
    {4, "Out"},
    {0, nullptr},
};

// Several numbers share the name IPv6 because the BSD systems never agreed on one value: 24 on
// NetBSD and OpenBSD, 28 on FreeBSD, 30 on Darwin. Family 6 has a name here but no payload printer
// in print_null_link, so it ends in the default dump.
constexpr value_name_table bsd_af_names[] = {
    {2, "IPv4"},
    {6, "NS"},
    {7, "ISO"},
    {16, "Appletalk"},
    {23, "IPX"},
    {24, "IPv6"},
    {28, "IPv6"},
    {30, "IPv6"},
    {0, nullptr},
};

// Subtraction that stops at zero. A 10-byte packet with a 16-byte header gives 0, where plain
// unsigned arithmetic would wrap to about 4 billion and be passed on as a payload length.
inline unsigned less(unsigned a, unsigned b)
{
    return a > b ? a - b : 0;
}

const char *ethertype_or_unknown(uint16_t type)
{
    const char *name = value_name_or_null(ethertype_names, type);
    return name != nullptr ? name : "Unknown";
}

// ---------------------------------------------------------------------------
// Linux cooked capture.

constexpr unsigned sll_header_length = 16;
constexpr unsigned vlan_tag_length = 4;
constexpr uint16_t sll_proto_novell_8023 = 1;
constexpr uint16_t sll_proto_8022 = 4;
constexpr uint16_t ethertype_vlan = 0x8100;

// Reads the 16 header bytes without checking them, so the caller must have done so. The length is
// printed as given.
void print_sll_header(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    PRINT("%3s ", value_name(sll_packet_type_names, "?", get_be16(p)));
    // Only a 6-byte address is printed, taken from the start of the 8-byte field. With other
    // address lengths the column is left out.
    if (get_be16(p + 4) == 6)
        PRINT("%s ", mac48_to_name(ctx, get_span(p + 6, 6)));
    // Quiet output ends here, without protocol or length.
    if (ctx->quiet)
        return;
    uint16_t protocol = get_be16(p + 14);
    if (protocol > max_8023_length)
        PRINT("ethertype %s (0x%04x)", ethertype_or_unknown(protocol), protocol);
    else if (protocol == sll_proto_novell_8023)
        PRINT("802.3");
    else if (protocol == sll_proto_8022)
        PRINT("802.2");
    else
        PRINT("ethertype Unknown (0x%04x)", protocol);
    PRINT(", length %u: ", length);
}

// ---------------------------------------------------------------------------
// Null and loopback.

constexpr unsigned null_header_length = 4;

// Reads the field in the order of the machine running this code, which is right when the capture
// was written on a machine of the same order. print_null_link corrects the opposite case.
uint32_t host_order32(const uint8_t *p)
{
    if constexpr (std::endian::native == std::endian::little)
        return get_le32(p);
    else
        return get_be32(p);
}

void print_null_family(dissect_context *ctx, uint32_t family, unsigned length)
{
    const char *name = value_name_or_null(bsd_af_names, family);
    if (ctx->quiet) {
        if (name != nullptr)
            PRINT("%s", name);
        else
            PRINT("Unknown AF %u", family);
    } else {
        PRINT("AF %s (%u)", name != nullptr ? name : "Unknown", family);
    }
    PRINT(", length %u: ", length);
}

// ---------------------------------------------------------------------------
// IEEE 1394.

constexpr unsigned ieee1394_header_length = 18;

// The line names the address of bytes 0-7 first, then that of bytes 8-15.
void print_ieee1394_header(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    PRINT("%s > ", linkaddr_string(ctx, get_span(p, 8), LINKADDR_IEEE1394, 8));
    PRINT("%s", linkaddr_string(ctx, get_span(p + 8, 8), LINKADDR_IEEE1394, 8));
    uint16_t type = get_be16(p + 16);
    const char *name = value_name_or_null(ethertype_names, type);
    if (!ctx->quiet)
        PRINT(", ethertype %s (0x%04x)", name != nullptr ? name : "Unknown", type);
    else if (name != nullptr)
        PRINT(", %s", name);
    else
        PRINT(", Unknown Ethertype (0x%04x)", type);
    PRINT(", length %u: ", length);
}

// ---------------------------------------------------------------------------
// Symantec firewall.

constexpr unsigned symantec_header_length = 44;

void print_symantec_header(dissect_context *ctx, uint16_t type, unsigned length)
{
    if (type > max_8023_length) {
        const char *name = value_name_or_null(ethertype_names, type);
        if (!ctx->quiet)
            PRINT("ethertype %s (0x%04x)", name != nullptr ? name : "Unknown", type);
        else if (name != nullptr)
            PRINT("%s", name);
        else
            PRINT("Unknown Ethertype (0x%04x)", type);
    } else {
        PRINT("invalid ethertype %u", type);
    }
    PRINT(", length %u: ", length);
}

} // namespace

unsigned print_linux_cooked_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    unsigned caplen = h->caplen;
    // From here on caplen bounds the reads, while h->len, the length on the wire, is used for
    // printed and payload lengths.
    if (caplen > bytes_left(ctx, p))
        caplen = unsigned(bytes_left(ctx, p));
    if (caplen < sll_header_length) {
        PRINT("[|sll]");
        return caplen;
    }
    const uint8_t *header = p;
    if (ctx->link_header)
        print_sll_header(ctx, header, h->len);

    uint16_t protocol = get_be16(p + 14);
    unsigned length = less(h->len, sll_header_length);
    caplen -= sll_header_length;
    p += sll_header_length;

    // Each pass either leaves the loop or strips one VLAN tag, so stacked tags are followed to the
    // innermost protocol. It must end, because every tag takes 4 bytes from both length and
    // caplen.
    for (;;) {
        if (protocol == ethertype_vlan) {
            // Both counts are tested because both are reduced below and are unsigned. A tag may be
            // present on the wire yet cut off in the capture, or the reverse for an odd length
            // field.
            if (length < vlan_tag_length || caplen < vlan_tag_length) {
                PRINT("[|vlan]");
                return sll_header_length;
            }
            if (ctx->link_header)
                PRINT("%s, ", vlan_tci_string(get_be16(p)));
            protocol = get_be16(p + 2);
            // Behind a tag, a value of 1500 or less is an 802.3 length, not a cooked protocol
            // number. An inner 0x0040 therefore becomes 4 and goes to the LLC printer on the next
            // pass, and an inner 1 is not mistaken for Novell 802.3.
            if (protocol <= max_8023_length)
                protocol = sll_proto_8022;
            if (!ctx->quiet)
                PRINT("ethertype %s, ", ethertype_or_unknown(protocol));
            p += vlan_tag_length;
            length -= vlan_tag_length;
            caplen -= vlan_tag_length;
            continue;
        }
        if (protocol > max_8023_length) {
            // A zero result means nobody took the payload, so control falls to the break and the
            // dump below.
            if (dispatch_ethertype(ctx, protocol, p, length, caplen) != 0)
                return sll_header_length;
        } else if (protocol == sll_proto_8022) {
            print_llc(ctx, p, length, caplen, nullptr, nullptr);
            return sll_header_length;
        } else if (protocol == sll_proto_novell_8023) {
            print_ipx(ctx, p, length);
            return sll_header_length;
        }
        break;
    }

    // Uses the saved header pointer, since p has moved past the header and any tags.
    if (!ctx->link_header)
        print_sll_header(ctx, header, length + sll_header_length);
    print_default_dump(ctx, p, caplen);
    return sll_header_length;
}

unsigned print_null_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    unsigned caplen = h->caplen;
    if (caplen > bytes_left(ctx, p))
        caplen = unsigned(bytes_left(ctx, p));
    if (caplen < null_header_length) {
        PRINT("[|null]");
        return null_header_length;
    }
    uint32_t family = host_order32(p);
    // The known families fit in 16 bits, so a set upper half shows the writer had the other byte
    // order. For example, 00 00 00 1e read on a little-endian machine gives 0x1e000000, which
    // swaps to 30, IPv6. The swap must come before the family is printed or switched on.
    if ((family & 0xffff0000) != 0)
        family = __builtin_bswap32(family);
    if (ctx->link_header)
        print_null_family(ctx, family, h->len);

    const uint8_t *payload = p + null_header_length;
    unsigned length = less(h->len, null_header_length);
    caplen -= null_header_length;
    switch (family) {
    case 2:
        print_ipv4(ctx, payload, length);
        return null_header_length;
    case 24:
    case 28:
    case 30:
        print_ipv6(ctx, payload, length);
        return null_header_length;
    case 7:
        print_osi(ctx, payload, length, caplen);
        return null_header_length;
    case 16:
        print_atalk_ddp(ctx, payload, length);
        return null_header_length;
    case 23:
        print_ipx(ctx, payload, length);
        return null_header_length;
    default:
        break;
    }
    if (!ctx->link_header)
        print_null_family(ctx, family, h->len);
    print_default_dump(ctx, payload, caplen);
    return null_header_length;
}

// Returns 0 because the packet starts directly with IP and there is no link header to count.
unsigned print_raw_ip_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    if (ctx->link_header)
        PRINT("ip: ");
    print_ip_by_version(ctx, p, h->len);
    return 0;
}

unsigned print_ieee1394_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    unsigned caplen = h->caplen;
    if (caplen > bytes_left(ctx, p))
        caplen = unsigned(bytes_left(ctx, p));
    if (caplen < ieee1394_header_length) {
        PRINT("[|ap1394]");
        return ieee1394_header_length;
    }
    if (ctx->link_header)
        print_ieee1394_header(ctx, p, h->len);
    // Every value is taken as an ethertype, also those of 1500 or less.
    uint16_t type = get_be16(p + 16);
    const uint8_t *payload = p + ieee1394_header_length;
    // The wire length is reduced through less() because h->len may be smaller than the header.
    // caplen needs no such care after the check above.
    if (dispatch_ethertype(ctx, type, payload, less(h->len, ieee1394_header_length),
                           caplen - ieee1394_header_length) != 0)
        return ieee1394_header_length;
    if (!ctx->link_header)
        print_ieee1394_header(ctx, p, h->len);
    print_default_dump(ctx, payload, caplen - ieee1394_header_length);
    return ieee1394_header_length;
}

unsigned print_symantec_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    unsigned caplen = h->caplen;
    if (caplen > bytes_left(ctx, p))
        caplen = unsigned(bytes_left(ctx, p));
    if (caplen < symantec_header_length) {
        PRINT("[|symantec]");
        return caplen;
    }
    uint16_t type = get_be16(p + 6);
    if (ctx->link_header)
        print_symantec_header(ctx, type, h->len);
    const uint8_t *payload = p + symantec_header_length;
    // Smaller values are never dispatched. They are reported as invalid and the payload is dumped.
    if (type > max_8023_length) {
        if (dispatch_ethertype(ctx, type, payload, less(h->len, symantec_header_length),
                               caplen - symantec_header_length) != 0)
            return symantec_header_length;
        if (!ctx->link_header)
            print_symantec_header(ctx, type, h->len);
    } else if (!ctx->link_header) {
        // Reached only when the header was not printed earlier, so the message appears once either
        // way.
        PRINT("invalid ethertype %u", type);
        PRINT(", length %u: ", h->len);
    }
    print_default_dump(ctx, payload, caplen - symantec_header_length);
    return symantec_header_length;
}
