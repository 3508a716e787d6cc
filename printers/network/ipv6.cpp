// IPv6 (RFC 8200) with its extension headers: hop-by-hop and destination
// options (RFC 8200; router alert RFC 2711, jumbo payload RFC 2675, home
// address RFC 6275), routing types 0 and 2, fragment; and the pseudo-header
// checksum of the upper layers.
//
// Fixed header, 40 bytes, big-endian: version, traffic class and flow
// label (bytes 0-3), payload length (4-5), next header (6), hop limit (7),
// source (8-23), destination (24-39).  Extension headers start with the
// next header byte; options and routing headers give their length in
// 8-byte units not counting the first 8.
#include "printers/printers.h"

#include "checksum/checksum.h"
#include "crypto/esp.h"
#include "dissect/compose.h"
#include "dissect/cursor.h"
#include "dissect/table_index.h"
#include "names/names.h"
#include "printers/other/ah_ipcomp.h"
#include "printers/other/gre.h"
#include "printers/other/mobility.h"
#include "printers/other/ospf6.h"
#include "printers/other/pgm.h"
#include "printers/other/pim.h"
#include "printers/other/rsvp.h"
#include "printers/transport/dccp.h"
#include "printers/transport/sctp.h"

#include <array>
#include <cstring>

namespace {

// Prints an IPv6 datagram by walking its chain of headers. print_ipv6 checks the fixed header,
// then loops: it steps over the header just printed, looks up the next-header value in a 256-entry
// table and calls the printer found there. The printers share one ipv6_walk, in which an extension
// header leaves its size and the type of what follows, while an upper layer ends the loop. Order
// matters: a routing header rewrites the destination inside the packet, so whatever is printed or
// summed after it sees the new address.
constexpr unsigned IP6OPT_PAD1 = 0;
constexpr unsigned IP6OPT_PADN = 1;
constexpr unsigned IP6OPT_ROUTER_ALERT = 5;
constexpr unsigned IP6OPT_JUMBO = 194;
constexpr unsigned IP6OPT_HOME_ADDRESS = 201;

// Sub-options of the home address option.  Returns false when they ended
// early ("[trunc] " printed).
bool print_home_address_suboptions(dissect_context *ctx, const uint8_t *bp, int n)
{
    // No check against the captured bytes is made here: print_ipv6_options has already tested the
    // whole enclosing option, and n ends exactly where that option ends. The caller ignores the
    // result, so after a cut list the outer options still go on at their own next position.
    int j = 0;
    while (j < n) {
        unsigned type = get_u8(bp + j);
        // Pad1 is a lone type byte with no length behind it, so it has to be handled before the
        // length byte is read.
        if (type == IP6OPT_PAD1) {
            PRINT(", pad1");
            ++j;
            continue;
        }
        if (j + 1 >= n)
            goto trunc;
        {
            // The stored length leaves out the type and length bytes, hence the 2: a stored 4
            // makes a step of 6. The step is at least 2, so the loop cannot stand still on a zero
            // length.
            int sublen = int(get_u8(bp + j + 1)) + 2;
            if (j + sublen > n)
                goto trunc;
            if (type == IP6OPT_PADN) {
                if (n - j < 2) {
                    PRINT(", padn: trunc");
                    goto trunc;
                }
                PRINT(", padn");
            } else {
                if (n - j < 2) {
                    PRINT(", sopt_type %d: trunc)", int(type));
                    goto trunc;
                }
                PRINT(", sopt_type 0x%02x: len=%d", type, sublen - 2);
            }
            j += sublen;
        }
    }
    return true;
trunc:
    PRINT("[trunc] ");
    return false;
}

// ---------------------------------------------------------------------------
// The upper-layer walk.  A row's printer either takes an extension header
// (sets advance, next and returns true) or prints the upper layer (returns
// false, which ends the walk).

struct ipv6_walk {
    // Stays at the fixed header while p moves on; printers need it for the addresses, the payload
    // length and the pseudo-header.
    const uint8_t *ip6;
    const uint8_t *p;
    int length;        // datagram bytes from p on
    // Names the header at p when a printer is called. An extension header's printer replaces it
    // with the type of what follows.
    uint8_t next;
    // Set once a fragment header has been passed and not cleared again during the walk; the
    // ICMPv6, TCP and UDP printers are told of it.
    bool fragmented;
    // Size of the header at p, which the loop adds to p before the next lookup. Zero or a negative
    // value ends the walk.
    int advance;
};

using ipv6_next_printer = bool (*)(dissect_context *ctx, ipv6_walk *w);

struct ipv6_next_row {
    uint8_t next_header;
    ipv6_next_printer printer;
};

// The length is signed because an advance or an ESP trailer may take off more than is left.
// Clamping at 0 keeps a negative value from turning into a huge unsigned count for the upper-layer
// printers.
unsigned remaining(const ipv6_walk *w)
{
    return w->length > 0 ? unsigned(w->length) : 0;
}

// Works for headers whose first byte is the next header. It must run while p still points at the
// header just printed, since the loop moves p only afterwards. It returns true even after a
// failure; the loop then stops on the advance that is not positive.
bool take_next(dissect_context *ctx, ipv6_walk *w)
{
    // A header that could not be printed is not looked into.
    if (w->advance > 0 && bytes_available(ctx, w->p, 1))
        w->next = get_u8(w->p);
    return true;
}

bool v6_hop_by_hop(dissect_context *ctx, ipv6_walk *w)
{
    w->advance = print_ipv6_hop_by_hop(ctx, w->p);
    return take_next(ctx, w);
}

bool v6_destination(dissect_context *ctx, ipv6_walk *w)
{
    w->advance = print_ipv6_destination_options(ctx, w->p);
    return take_next(ctx, w);
}

bool v6_routing(dissect_context *ctx, ipv6_walk *w)
{
    w->advance = print_ipv6_routing(ctx, w->p, w->ip6);
    return take_next(ctx, w);
}

// Stricter than take_next: the walk also ends when no byte behind the fragment header was
// captured. A later fragment ends here too, because print_ipv6_fragment returns -1 for a non-zero
// offset.
bool v6_fragment(dissect_context *ctx, ipv6_walk *w)
{
    w->advance = print_ipv6_fragment(ctx, w->p, w->ip6);
    if (w->advance <= 0 || !bytes_available(ctx, w->p + w->advance, 1))
        return false;
    w->next = get_u8(w->p);
    w->fragmented = true;
    return true;
}

bool v6_icmp6(dissect_context *ctx, ipv6_walk *w)
{
    print_icmp6(ctx, w->p, remaining(w), w->ip6, w->fragmented);
    return false;
}

bool v6_no_next(dissect_context *ctx, ipv6_walk *)
{
    PRINT("no next header");
    return false;
}

bool v6_mobility(dissect_context *ctx, ipv6_walk *w)
{
    print_mobility(ctx, w->p, remaining(w), w->ip6);
    return false;
}

bool v6_ospf6(dissect_context *ctx, ipv6_walk *w)
{
    print_ospf6(ctx, w->p, remaining(w), w->ip6);
    return false;
}

bool v6_pim(dissect_context *ctx, ipv6_walk *w)
{
    print_pim(ctx, w->p, remaining(w), w->ip6);
    return false;
}

bool v6_pgm(dissect_context *ctx, ipv6_walk *w)
{
    print_pgm(ctx, w->p, remaining(w), w->ip6);
    return false;
}

bool v6_ipv4(dissect_context *ctx, ipv6_walk *w)
{
    print_ipv4(ctx, w->p, remaining(w));
    return false;
}

bool v6_tcp(dissect_context *ctx, ipv6_walk *w)
{
    tcp_print(ctx, w->p, remaining(w), w->ip6, w->fragmented);
    return false;
}

bool v6_udp(dissect_context *ctx, ipv6_walk *w)
{
    print_udp(ctx, w->p, remaining(w), w->ip6, w->fragmented);
    return false;
}

// A tunnelled datagram starts a walk of its own through print_ipv6, so this one ends when the
// inner one returns.
bool v6_ipv6(dissect_context *ctx, ipv6_walk *w)
{
    print_ipv6(ctx, w->p, remaining(w));
    return false;
}

bool v6_rsvp(dissect_context *ctx, ipv6_walk *w)
{
    print_rsvp(ctx, w->p, remaining(w));
    return false;
}

bool v6_gre(dissect_context *ctx, ipv6_walk *w)
{
    print_gre(ctx, w->p, remaining(w));
    return false;
}

bool v6_sctp(dissect_context *ctx, ipv6_walk *w)
{
    print_sctp(ctx, w->p, w->ip6, remaining(w));
    return false;
}

bool v6_dccp(dissect_context *ctx, ipv6_walk *w)
{
    print_dccp(ctx, w->p, w->ip6, remaining(w));
    return false;
}

bool v6_ah(dissect_context *ctx, ipv6_walk *w)
{
    w->advance = print_ah(ctx, w->p);
    return take_next(ctx, w);
}

bool v6_ipcomp(dissect_context *ctx, ipv6_walk *w)
{
    w->advance = print_ipcomp(ctx, w->p);
    return take_next(ctx, w);
}

// ESP: the walk goes on behind the header and IV of a decrypted payload
// with the trailer's next header, the trailer cut off.
bool v6_esp(dissect_context *ctx, ipv6_walk *w)
{
    // take_next would not do here, as an ESP header begins with its SPI and the next header sits
    // in the trailer. If print_esp gives no positive advance, next and length stay as they were
    // and the loop ends.
    int next = 0, pad = 0;
    w->advance = print_esp(ctx, w->p, remaining(w), w->ip6, &next, &pad);
    if (w->advance > 0) {
        w->next = uint8_t(next);
        w->length -= pad;
    }
    return true;
}

// Every next-header value with a row of its own.  A row without a printer
// (its printer is not part of the program yet) takes the default action,
// as does any value without a row.
constexpr ipv6_next_row ipv6_next_rows[] = {
    {0, v6_hop_by_hop},
    {60, v6_destination},
    {43, v6_routing},
    {44, v6_fragment},
    {51, v6_ah},
    {50, v6_esp},
    {108, v6_ipcomp},
    {58, v6_icmp6},
    {59, v6_no_next},
    {62, v6_mobility},
    {135, v6_mobility},
    {89, v6_ospf6},
    {103, v6_pim},
    {113, v6_pgm},
    {132, v6_sctp},
    {4, v6_ipv4},
    {6, v6_tcp},
    {17, v6_udp},
    {33, v6_dccp},
    {41, v6_ipv6},
    {46, v6_rsvp},
    {47, v6_gre},
};

// Built at compile time with one slot for each value of a byte, so a next-header value can index
// it without a range check. Slots without a row hold nullptr, which print_ipv6 turns into the
// "ip-proto-" output. Supporting another protocol takes only a new row above.
constexpr std::array<ipv6_next_printer, 256> ipv6_next_index = first_row_index<ipv6_next_printer, 256>(
    ipv6_next_rows, ipv6_next_printer(nullptr),
    [](const ipv6_next_row &row, auto add) { add(row.next_header); },
    [](size_t r) { return ipv6_next_rows[r].printer; });

// Hop-by-hop and destination options share their layout.
int print_option_header(dissect_context *ctx, const uint8_t *p, const char *name)
{
    if (!bytes_available(ctx, p, 2)) {
        PRINT("[|%s]", name);
        return -1;
    }
    // The length byte counts 8-byte units beyond the first, so 0 means 8 bytes and 255 means 2048.
    // The whole header must be captured, otherwise -1 stops the walk.
    unsigned hlen = (unsigned(get_u8(p + 1)) + 1) * 8;
    if (!bytes_available(ctx, p, hlen)) {
        PRINT("[|%s]", name);
        return -1;
    }
    PRINT("%s ", name);
    if (ctx->verbose)
        print_ipv6_options(ctx, p + 2, int(hlen) - 2);
    // The size comes from the length byte alone. A malformed option list prints its own marker but
    // does not stop the walk.
    return int(hlen);
}

} // namespace

void print_ipv6_options(dissect_context *ctx, const uint8_t *bp, int len)
{
    // Takes the bytes behind the two leading header bytes. For an 8-byte header len is 6: with 05
    // 02 00 00 01 00 the router alert steps i from 0 to 4, PadN with length 0 steps it to 6, and
    // the loop ends.
    if (len <= 0) {
        PRINT(" ");
        return;
    }
    int i = 0;
    while (i < len) {
        if (!bytes_available(ctx, bp + i, 1))
            goto trunc;
        unsigned type = get_u8(bp + i);
        int optlen;
        if (type == IP6OPT_PAD1) {
            optlen = 1;
        } else {
            // Two limits apply at each step: len, the end of the list, and the end of the captured
            // data. The length byte must pass both before it is read.
            if (i + 1 >= len)
                goto trunc;
            if (!bytes_available(ctx, bp + i + 1, 1))
                goto trunc;
            optlen = int(get_u8(bp + i + 1)) + 2;
            if (i + optlen > len)
                goto trunc;
        }
        // The list may be handed in longer than what was captured.
        if (!bytes_available(ctx, bp + i, unsigned(optlen)))
            goto trunc;
        switch (type) {
        case IP6OPT_PAD1:
            PRINT("(pad1)");
            break;
        case IP6OPT_PADN:
            if (len - i < 2) {
                PRINT("(padn: trunc)");
                goto trunc;
            }
            PRINT("(padn)");
            break;
        case IP6OPT_ROUTER_ALERT:
            if (len - i < 4) {
                PRINT("(rtalert: trunc)");
                goto trunc;
            }
            // The value is read at a fixed place and width, so a length other than 2 ends the
            // whole list instead of being skipped.
            if (get_u8(bp + i + 1) != 2) {
                PRINT("(rtalert: invalid len %d)", int(get_u8(bp + i + 1)));
                goto trunc;
            }
            PRINT("(rtalert: 0x%04x) ", unsigned(get_be16(bp + i + 2)));
            break;
        case IP6OPT_JUMBO:
            if (len - i < 6) {
                PRINT("(jumbo: trunc)");
                goto trunc;
            }
            if (get_u8(bp + i + 1) != 4) {
                PRINT("(jumbo: invalid len %d)", int(get_u8(bp + i + 1)));
                goto trunc;
            }
            PRINT("(jumbo: %u) ", get_be32(bp + i + 2));
            break;
        case IP6OPT_HOME_ADDRESS:
            if (len - i < 18) {
                PRINT("(homeaddr: trunc)");
                goto trunc;
            }
            // The length must at least cover the 16-byte address. Anything above that is
            // sub-options: a length of 20 leaves 4 bytes of them, starting 18 bytes into the
            // option.
            if (get_u8(bp + i + 1) < 16) {
                PRINT("(homeaddr: invalid len %d)", int(get_u8(bp + i + 1)));
                goto trunc;
            }
            PRINT("(homeaddr: %s", ipv6_to_name(ctx, get_span(bp + i + 2, 16)));
            if (get_u8(bp + i + 1) > 16)
                print_home_address_suboptions(ctx, bp + i + 18, int(get_u8(bp + i + 1)) - 16);
            PRINT(")");
            break;
        default:
            if (len - i < 2) {
                PRINT("(type %d: trunc)", int(type));
                goto trunc;
            }
            PRINT("(opt_type 0x%02x: len=%d)", type, int(get_u8(bp + i + 1)));
            break;
        }
        i += optlen;
    }
    PRINT(" ");
    return;
trunc:
    PRINT("[trunc] ");
}

int print_ipv6_hop_by_hop(dissect_context *ctx, const uint8_t *p)
{
    return print_option_header(ctx, p, "HBH");
}

int print_ipv6_destination_options(dissect_context *ctx, const uint8_t *p)
{
    return print_option_header(ctx, p, "DSTOPT");
}

// Routing header: next header, length, type, segments left, 4 reserved
// bytes, then for types 0 and 2 the 16-byte addresses.  The last address
// is the datagram's final destination: it is written into the fixed
// header, so that the upper layers show it and sum it in their
// pseudo-header.
int print_ipv6_routing(dissect_context *ctx, const uint8_t *p, const uint8_t *ip6)
{
    // Checked in stages so that as much as possible is printed before the marker: first the four
    // leading bytes, then the reserved field, then each address by itself.
    if (mark_truncated(ctx, p, 4, "srcrt", marker_tight))
        return -1;
    unsigned hlen = get_u8(p + 1);
    unsigned type = get_u8(p + 2);
    PRINT("srcrt (len=%d", int(hlen));
    PRINT(", type=%d", int(type));
    PRINT(", segleft=%d", int(get_u8(p + 3)));
    if (type != 0 && type != 2) {
        PRINT("[|srcrt]");
        return -1;
    }
    if (mark_truncated(ctx, p + 4, 1, "srcrt", marker_tight))
        return -1;
    if (get_u8(p + 4) != 0 || ctx->verbose) {
        if (mark_truncated(ctx, p + 4, 4, "srcrt", marker_tight))
            return -1;
        PRINT(", rsv=0x%0x", get_be32(p + 4));
    }
    // An address fills two 8-byte units, so an odd length cannot be a whole number of addresses. A
    // length of 4 gives 2 addresses and a header of 40 bytes.
    if (hlen & 1) {
        PRINT("[|srcrt]");
        return -1;
    }
    unsigned count = hlen / 2;
    const uint8_t *addr = p + 8;
    const uint8_t *last = nullptr;
    for (unsigned i = 0; i < count; ++i, addr += 16) {
        if (mark_truncated(ctx, addr, 16, "srcrt", marker_tight))
            return -1;
        PRINT(", [%d]%s", int(i), ipv6_to_name(ctx, get_span(addr, 16)));
        // Moved on only after the address passed its capture check. It stays null for a length of
        // 0, and then the fixed header is left alone.
        last = addr;
    }
    if (last != nullptr) {
        // Reached only when the whole list was captured; a cut list returns earlier and keeps the
        // old destination. The change lasts beyond this call, since it is made in the packet
        // itself.
        uint8_t final_destination[16];
        get_bytes(final_destination, last, 16);
        // The packet buffer is the capture library's and writable.
        memcpy(const_cast<uint8_t *>(get_span(ip6 + 24, 16)), final_destination, 16);
    }
    PRINT(") ");
    return int((hlen + 1) * 8);
}

// Fragment header: next header, reserved, offset and flags (offset in the
// top 13 bits), identification.
int print_ipv6_fragment(dissect_context *ctx, const uint8_t *p, const uint8_t *ip6)
{
    if (mark_truncated(ctx, p, 4, "frag", marker_tight))
        return -1;
    // The offset is stored in units of 8 bytes above three low bits, so masking those off without
    // a shift gives the offset in bytes: 0x00b9 becomes 0x00b8, which is 184 bytes or 23 units.
    unsigned offset = get_be16(p + 2) & 0xfff8;
    // Bytes of fragment data behind this header, worked out from the payload length in the fixed
    // header. With a payload of 1000 and the fragment header right behind the fixed one, it is 40
    // + 1000 - 40 - 8 = 992.
    long following = 40L + long(get_be16(ip6 + 4)) - long(p - ip6) - 8;
    if (ctx->verbose) {
        if (mark_truncated(ctx, p + 4, 4, "frag", marker_tight))
            return -1;
        PRINT("frag (0x%08x:%d|%ld)", get_be32(p + 4), int(offset), following);
    } else {
        PRINT("frag (%d|%ld)", int(offset), following);
    }
    // A later fragment starts in the middle of the data, where no header can be expected, so the
    // walk must not go on.
    if (offset != 0)
        return -1;
    PRINT(" ");
    return 8;
}

void print_ipv6(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    // Two separate limits: the bytes captured, and the length the caller gives for the datagram.
    // Both must cover the fixed header before its fields are read.
    if (mark_truncated(ctx, p, 40, "ip6", marker_tight))
        return;
    if (length < 40) {
        PRINT("truncated-ip6 %u", length);
        return;
    }
    if (!ctx->link_header)
        print_literal(ctx, "IP6 ");
    uint32_t first = get_be32(p);
    unsigned version = first >> 28;
    if (version != 6) {
        PRINT("version error: %u != 6", version);
        return;
    }
    unsigned payload_length = get_be16(p + 4);
    unsigned datagram_length = payload_length + 40;
    // Only a notice, printing goes on. With a length of 60 and a payload length of 40 the datagram
    // needs 80 bytes, so 20 are reported missing.
    if (length < datagram_length)
        PRINT("truncated-ip6 - %u bytes missing!", datagram_length - length);
    unsigned next = get_u8(p + 6);
    if (ctx->verbose) {
        PRINT("(");
        unsigned traffic_class = (first >> 20) & 0xff;
        unsigned flow_label = first & 0xfffff;
        if (traffic_class != 0)
            PRINT("class 0x%02x, ", traffic_class);
        if (flow_label != 0)
            PRINT("flowlabel 0x%05x, ", flow_label);
        PRINT("hlim %u, next-header %s (%u) payload length: %u) ", unsigned(get_u8(p + 7)),
              value_name(ip_protocol_names, "unknown", next), next, payload_length);
    }
    // Pulls the end of the data in to the end of the datagram, so that trailing bytes such as
    // link-layer padding are not printed as payload. It is never moved outwards, and it stays
    // narrowed in ctx after the return.
    if (bytes_left(ctx, p) > datagram_length)
        ctx->snapend = p + datagram_length;

    ipv6_walk w{};
    w.ip6 = p;
    // The walk starts on the fixed header as if it had just been printed: the first pass steps
    // over its 40 bytes and leaves length at the payload length. That pass runs even for an empty
    // payload, so "no next header" still gets printed.
    w.p = p;
    w.length = int(datagram_length);
    w.next = uint8_t(next);
    w.fragmented = false;
    w.advance = 40;
    while (w.p < ctx->snapend && w.advance > 0) {
        w.p += w.advance;
        w.length -= w.advance;
        // Done at most once, right behind the fixed header and before any routing header has
        // changed the destination. For TCP, UDP, DCCP and SCTP (6, 17, 33, 132) it is left to
        // their printers, which get the fixed header.
        if (w.p == p + 40 && w.next != 6 && w.next != 17 && w.next != 33 && w.next != 132) {
            composer c(ctx);
            compose_ipv6_name(c, get_span(p + 8, 16));
            compose_literal(c, " > ");
            compose_ipv6_name(c, get_span(p + 24, 16));
            compose_literal(c, ": ");
            compose_flush(c);
        }
        ipv6_next_printer printer = ipv6_next_index[w.next];
        if (printer == nullptr) {
            PRINT("ip-proto-%d %d", int(w.next), w.length);
            return;
        }
        if (!printer(ctx, &w))
            return;
    }
}

// The two lengths are separate because length goes into the pseudo-header while covered_length
// limits the data that is summed, which allows for checksums over part of a packet. The next
// header is a parameter since the fixed header may name an extension header instead of the upper
// layer.
uint16_t ipv6_pseudo_checksum(const uint8_t *ip6, const uint8_t *data, unsigned length, unsigned covered_length,
                              uint8_t next_header)
{
    uint8_t pseudo[40];
    // Source and destination lie side by side, so one copy takes both. After a routing header the
    // destination read here is the rewritten one.
    get_bytes(pseudo, ip6 + 8, 32);
    pseudo[32] = uint8_t(length >> 24);
    pseudo[33] = uint8_t(length >> 16);
    pseudo[34] = uint8_t(length >> 8);
    pseudo[35] = uint8_t(length);
    pseudo[36] = pseudo[37] = pseudo[38] = 0;
    pseudo[39] = next_header;
    checksum_vector vec[2] = {
        {pseudo, 40},
        {get_span(data, covered_length), int32_t(covered_length)},
    };
    return internet_checksum(vec, 2);
}
