// Ethernet: Ethernet II frames (RFC 894) and IEEE 802.3 frames carrying LLC,
// IEEE 802.1Q / 802.1ad VLAN tags stacked to any depth, the Hilscher
// netANALYZER pseudo-headers, and the shared ethertype demultiplexer.
//
// Header: destination MAC (6), source MAC (6), type/length (2).  A value of
// at most 1500 is an 802.3 length and LLC follows; anything above is an
// ethertype.  A VLAN tag after a tag protocol identifier (0x8100, 0x9100,
// 0x88a8, 0x9200) is TCI (2: priority 15-13, DEI 12, VLAN id 11-0) and the
// type/length of what follows (2).
#include "printers/printers.h"

#include "dissect/compose.h"
#include "dissect/cursor.h"
#include "names/names.h"
#include "printers/link/ppp.h"
#include "printers/network/ipx.h"
#include "printers/network/mpls.h"
#include "printers/other/aoe.h"
#include "printers/other/appletalk.h"
#include "printers/other/calm_fast.h"
#include "printers/other/cfm.h"
#include "printers/other/decnet.h"
#include "printers/other/eapol.h"
#include "printers/other/geonet.h"
#include "printers/other/lldp.h"
#include "printers/other/loopback.h"
#include "printers/other/mpcp.h"
#include "printers/other/ptp.h"
#include "printers/other/msnlb.h"
#include "printers/other/osi.h"
#include "printers/other/pppoe.h"
#include "printers/other/rrcp.h"
#include "printers/other/slow.h"
#include "printers/other/tipc.h"


namespace {

// Decodes an Ethernet frame from its MAC addresses inward and hands the payload to the printer for
// its type. print_ethernet clips the captured length, strips the 14-byte header and any VLAN tags,
// then calls print_llc or looks the type up through dispatch_ethertype. The data pointer and both
// lengths move together at each step, so the chosen printer starts just after the last type field.
// If nothing decodes the payload, the header line is printed unless it already was, and the
// remaining bytes are dumped. The netANALYZER entry points first step over their pseudo-header and
// then share this path.
constexpr unsigned ether_header_length = 14;
constexpr unsigned vlan_tag_length = 4;
// The comparison is inclusive: 1500 (0x05dc) still leads to LLC, while 1501 is already looked up
// as an ethertype.
constexpr unsigned max_8023_length = 1500;
// LLC follows this type directly, as it does a length field, so print_ethernet sends it to
// print_llc and it has no row in the table.
constexpr uint16_t ethertype_jumbo = 0x8870;
constexpr uint16_t ethertype_ppp = 0x880b;

// ---------------------------------------------------------------------------
// The ethertype table.  Each printer takes the bytes after the ethertype
// field; rows whose printer is null are not decoded yet and fall back to
// the caller's handling of an unknown ethertype.

using ethertype_printer = void (*)(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen);

// Binds one ethertype to a printer with the common signature. The ether_ functions below adapt
// printers that take other parameters.
struct ethertype_row {
    uint16_t type;
    ethertype_printer printer;
};

// print_ipv4 takes no captured length, so the adapter leaves that parameter unnamed and drops it.
// Many of the adapters below do the same.
void ether_ipv4(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned)
{
    print_ipv4(ctx, p, length);
}

void ether_ipv6(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned)
{
    print_ipv6(ctx, p, length);
}

// Serves two rows, 0x0806 and 0x8035. Both lengths are passed on because print_arp takes the wire
// and captured lengths separately.
void ether_arp(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen)
{
    print_arp(ctx, p, length, caplen);
}

void ether_decnet(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen)
{
    print_decnet(ctx, p, length, caplen);
}

// The prefix must be printed before the DDP printer runs, because it tells which encapsulation led
// there.
void ether_atalk(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned)
{
    if (ctx->verbose)
        PRINT("et1 ");
    print_atalk_ddp(ctx, p, length);
}

void ether_aarp(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned)
{
    print_aarp(ctx, p, length);
}

void ether_ipx(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned)
{
    PRINT("(NOV-ETHII) ");
    print_ipx(ctx, p, length);
}

void ether_mpcp(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned)
{
    print_mpcp(ctx, p, length);
}

void ether_slow(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned)
{
    print_slow_protocols(ctx, p, length);
}

void ether_eapol(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned)
{
    print_eapol(ctx, p, length);
}

void ether_rrcp(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned)
{
    print_rrcp(ctx, p - ether_header_length, length + ether_header_length);
}

void ether_mpls(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned)
{
    print_mpls(ctx, p, length);
}

// An empty payload prints nothing, not even the separator. dispatch_ethertype still returns 1 for
// it, so the caller does not go on to dump the frame.
void ether_ppp(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned)
{
    if (length == 0)
        return;
    PRINT(": ");
    print_ppp(ctx, p, length);
}

// Four ethertypes lead here, and the arguments do not tell print_pppoe which of them was matched.
void ether_pppoe(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned)
{
    print_pppoe(ctx, p, length);
}

void ether_msnlb(dissect_context *ctx, const uint8_t *p, unsigned, unsigned)
{
    print_msnlb(ctx, p);
}

void ether_aoe(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned)
{
    print_aoe(ctx, p, length);
}

void ether_lldp(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned)
{
    print_lldp(ctx, p, length);
}

void ether_tipc(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen)
{
    print_tipc(ctx, p, length, caplen);
}

void ether_cfm(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned)
{
    print_cfm(ctx, p, length);
}

void ether_geonet(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned)
{
    print_geonet(ctx, p - ether_header_length, p, length);
}

void ether_calm_fast(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned)
{
    print_calm_fast(ctx, p - ether_header_length, p, length);
}

void ether_ptp(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned)
{
    print_ptp(ctx, p, length);
}

void ether_loopback(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned)
{
    print_loopback(ctx, p, length);
}

// One NLPID byte precedes the OSI PDU.  The captured length shrinks with
// the wire length, so the OSI printer is never told of bytes not captured.
void ether_osi(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen)
{
    // Each length is tested before the subtraction because both are unsigned: 0 stays 0 instead of
    // wrapping to a huge value.
    print_osi(ctx, p + 1, length ? length - 1 : 0, caplen ? caplen - 1 : 0);
}

// Row order does not affect the result, since no ethertype appears twice. VLAN tag identifiers are
// absent because print_ethernet strips the tags before it dispatches; a caller that does not strip
// them gets 0 back.
constexpr ethertype_row ethertype_printers[] = {
    {0x0800, ether_ipv4},
    {0x86dd, ether_ipv6},
    {0x0806, ether_arp},
    {0x8035, ether_arp},
    {0x6003, ether_decnet},
    {0x809b, ether_atalk},
    {0x80f3, ether_aarp},
    {0x8137, ether_ipx},
    {0x880b, ether_ppp},
    {0x8808, ether_mpcp},
    {0x8809, ether_slow},
    {0x8847, ether_mpls},
    {0x8848, ether_mpls},
    {0x8863, ether_pppoe},
    {0x8864, ether_pppoe},
    {0x3c12, ether_pppoe},
    {0x3c13, ether_pppoe},
    {0x888e, ether_eapol},
    {0x8899, ether_rrcp},
    {0x886f, ether_msnlb},
    {0x88a2, ether_aoe},
    {0x88cc, ether_lldp},
    {0x88ca, ether_tipc},
    {0x8902, ether_cfm},
    {0xabcd, ether_cfm},
    {0x0707, ether_geonet},
    {0x8947, ether_geonet},
    {0x1111, ether_calm_fast},
    {0x9000, ether_loopback},
    {0x88f7, ether_ptp},
    {0xfefe, ether_osi},
};

// ---------------------------------------------------------------------------

bool is_vlan_tpid(uint16_t type)
{
    // The mask clears bit 12, so one comparison accepts both 0x8100 and 0x9100. The other two
    // identifiers differ in more bits and need their own tests.
    return (type & 0xefff) == 0x8100 || type == 0x88a8 || type == 0x9200;
}

// "src > dst, <type>, length N: " for the frame at p (14 bytes captured).
void print_ether_header_line(dissect_context *ctx, const uint8_t *p, unsigned frame_length,
                             encap_header_printer encap, const uint8_t *encap_arg)
{
    // The outer encapsulation prints its text before the composed line is flushed, so it appears
    // in front of the addresses.
    if (encap != nullptr)
        encap(ctx, encap_arg);
    composer c(ctx);
    // The source sits at offset 6 and is shown first, although the destination comes first in the
    // frame.
    compose_mac48_name(c, get_span(p + 6, 6));
    compose_literal(c, " > ");
    compose_mac48_name(c, get_span(p, 6));
    // This is the outermost type field. For a tagged frame it names the tag protocol;
    // print_ethernet reports the inner type itself, after the tag.
    uint16_t type = get_be16(p + 12);
    if (type <= max_8023_length) {
        compose_literal(c, ", 802.3");
    } else {
        const char *name = value_name_or_null(ethertype_names, type);
        // Normal output gives the name and the number. Quiet output gives the name alone, and
        // falls back to the number only when there is no name.
        if (!ctx->quiet) {
            compose_literal(c, ", ethertype ");
            compose_text(c, name != nullptr ? name : "Unknown");
            compose_literal(c, " (0x");
            compose_hex(c, type, 4);
            compose_literal(c, ")");
        } else if (name != nullptr) {
            compose_literal(c, ", ");
            compose_text(c, name);
        } else {
            compose_literal(c, ", Unknown Ethertype (0x");
            compose_hex(c, type, 4);
            compose_literal(c, ")");
        }
    }
    compose_literal(c, ", length ");
    compose_unsigned(c, frame_length);
    compose_literal(c, ": ");
    compose_flush(c);
}

} // namespace

// Returns 1 when a printer took the payload and 0 when the caller has to deal with it. p must
// point just past the ethertype field, and the lengths must count from there.
int dispatch_ethertype(dissect_context *ctx, uint16_t ethertype, const uint8_t *p, unsigned length,
                       unsigned caplen)
{
    for (const ethertype_row &row : ethertype_printers) {
        if (row.type != ethertype)
            continue;
        if (row.printer == nullptr) {
            // An empty PPP payload has nothing to print whether or not a
            // PPP printer is bound: it counts as handled.
            return ethertype == ethertype_ppp && length == 0 ? 1 : 0;
        }
        row.printer(ctx, p, length, caplen);
        // The bound printer's own outcome is not reported: once it has been called, the payload
        // counts as handled even if it found the data truncated.
        return 1;
    }
    return 0;
}

// length is the size on the wire and caplen the bytes captured, both counted from the destination
// address. encap may be null; otherwise it is called with encap_arg whenever the header line is
// printed.
void print_ethernet(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen,
                    encap_header_printer encap, const uint8_t *encap_arg)
{
    // The frame start and full length are kept because p and length are about to move, while the
    // header line and the LLC addresses still need the originals.
    const uint8_t *frame = p;
    const unsigned frame_length = length;
    // The caller's captured length is limited to what the context really holds from p on, so the
    // later checks against caplen can be relied on.
    if (caplen > bytes_left(ctx, p))
        caplen = unsigned(bytes_left(ctx, p));
    if (length < ether_header_length || caplen < ether_header_length) {
        PRINT("[|ether]");
        return;
    }
    if (ctx->link_header)
        print_ether_header_line(ctx, frame, frame_length, encap, encap_arg);

    uint16_t type = get_be16(p + 12);
    // From here on, p, length and caplen describe the same position. The check above guarantees
    // that neither subtraction wraps.
    p += ether_header_length;
    length -= ether_header_length;
    caplen -= ether_header_length;

    bool llc = type <= max_8023_length;
    // Each pass removes one tag. For a 64-byte frame of type 0x8100 with inner type 0x0800, length
    // goes from 50 to 46 and p from offset 14 to 18, and the loop ends because 0x0800 is no tag.
    // Every pass consumes four bytes, so a long stack of tags ends at the length check at the
    // latest.
    while (!llc && is_vlan_tpid(type)) {
        if (length < vlan_tag_length || caplen < vlan_tag_length) {
            PRINT("[|vlan]");
            return;
        }
        if (ctx->link_header)
            PRINT("%s, ", vlan_tci_string(get_be16(p)));
        type = get_be16(p + 2);
        p += vlan_tag_length;
        length -= vlan_tag_length;
        caplen -= vlan_tag_length;
        // A small value after a tag is an 802.3 length, just as in an untagged frame. Setting llc
        // ends the loop and selects print_llc below.
        if (type <= max_8023_length) {
            llc = true;
        } else if (ctx->link_header) {
            const char *name = value_name_or_null(ethertype_names, type);
            if (name != nullptr)
                PRINT("ethertype %s, ", name);
            else
                PRINT("ethertype 0x%04x, ", type);
        }
    }

    if (llc || type == ethertype_jumbo) {
        // The address arguments are source, then destination, taken from the saved frame start
        // because p may lie beyond several tags. A nonzero result means the payload was handled.
        if (print_llc(ctx, p, length, caplen, frame + 6, frame) != 0)
            return;
    } else if (dispatch_ethertype(ctx, type, p, length, caplen) != 0) {
        return;
    }

    // Without link_header the line was skipped above. It is printed now so that the dump has some
    // context, and the opposite conditions keep it from appearing twice.
    if (!ctx->link_header)
        print_ether_header_line(ctx, frame, frame_length, encap, encap_arg);
    // The dump covers the captured bytes after the header and tags, not the whole frame.
    print_default_dump(ctx, p, caplen);
}

unsigned print_ethernet_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    print_ethernet(ctx, p, h->len, h->caplen, nullptr, nullptr);
    // The result is the fixed header size. VLAN tags are not added, even when print_ethernet
    // stepped over some.
    return ether_header_length;
}

// netANALYZER: a 4-byte pseudo-header in front of the frame.
unsigned print_netanalyzer_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    constexpr unsigned pseudo = 4;
    // Both lengths are checked before the subtractions below, which would wrap on a shorter
    // packet. Whether the Ethernet header itself fits is left to print_ethernet.
    if (h->len < pseudo || h->caplen < pseudo) {
        PRINT("[|netanalyzer]");
        return h->caplen;
    }
    print_ethernet(ctx, p + pseudo, h->len - pseudo, h->caplen - pseudo, nullptr, nullptr);
    // The pseudo-header counts as link header, giving 4 + 14 = 18.
    return pseudo + ether_header_length;
}

// netANALYZER transparent: the pseudo-header, then the 7-byte preamble and
// the start-of-frame delimiter in front of the frame.
unsigned print_netanalyzer_transparent_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    // Four pseudo-header bytes plus seven of preamble and one delimiter put the destination
    // address at offset 12, so a complete frame returns 12 + 14 = 26.
    constexpr unsigned pseudo = 4 + 8;
    if (h->len < pseudo || h->caplen < pseudo) {
        PRINT("[|netanalyzer-transparent]");
        return h->caplen;
    }
    print_ethernet(ctx, p + pseudo, h->len - pseudo, h->caplen - pseudo, nullptr, nullptr);
    return pseudo + ether_header_length;
}
