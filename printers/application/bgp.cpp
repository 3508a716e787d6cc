// BGP-4 (RFC 4271) on TCP port 179: OPEN with its optional parameters and
// capabilities (RFC 5492: multiprotocol RFC 4760, route refresh RFC 2918,
// graceful restart RFC 4724, 4-byte AS numbers RFC 6793), UPDATE with its
// path attributes (communities RFC 1997, extended communities RFC 4360,
// PMSI tunnel RFC 6514, attribute set RFC 6368, multiprotocol reach and
// unreach RFC 4760), NOTIFICATION (RFC 4486 cease subcodes), ROUTE-REFRESH
// and KEEPALIVE.
//
// Message: marker (16 bytes of 0xff), length (2, the whole message), type
// (1), body.  OPEN body: version (1), my AS (2), hold time (2), BGP
// identifier (4), parameters length (1), parameters {type, length, value}.
// UPDATE body: withdrawn routes length (2) and routes, path attribute
// length (2) and attributes {flags, type, length (1, or 2 with the
// extended-length flag), value}, then IPv4 NLRI to the end of the message.
// NOTIFICATION body: code (1), subcode (1), data.  ROUTE-REFRESH body: AFI
// (2), reserved (1), SAFI (1).  Multiprotocol NLRI by AFI/SAFI: prefixes
// (RFC 4760), labeled prefixes (RFC 8277), labeled VPN prefixes with route
// distinguishers (RFC 4364, RFC 4659), NSAP prefixes, multicast VPN routes
// (RFC 6514), MDT (RFC 6037), route-target membership (RFC 4684) and layer-2
// VPN (RFC 4761).  All fields big-endian.
#include "printers/application/bgp.h"

#include "names/names.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// Turns the BGP messages of one TCP segment into text. print_bgp looks for markers and hands each
// message to print_bgp_message, which picks a body printer by type; path attributes pass through
// print_bgp_attribute, which attribute sets re-enter. Multiprotocol attributes look up their
// AFI/SAFI in mp_pair_rows to get a next-hop form and an NLRI decoder that fills the caller's
// buffer. Missing bytes travel back as 0 or false to print_bgp_message, which then prints this
// mark. AS numbers, route distinguishers and multicast VPN addresses are returned in static
// buffers, so their text must be used before later calls overwrite it.
const char tstr[] = "[|BGP]";

// Body printers get a pointer to the marker, not to the body, so their offsets count these 19
// bytes: the first body byte is p + 19.
constexpr unsigned bgp_header_length = 19;
constexpr unsigned bgp_marker_length = 16;

constexpr uint8_t BGP_OPEN = 1, BGP_UPDATE = 2, BGP_NOTIFICATION = 3, BGP_KEEPALIVE = 4,
                  BGP_ROUTE_REFRESH = 5;

constexpr value_name_table bgp_message_type_names[] = {
    {BGP_OPEN, "Open"},
    {BGP_UPDATE, "Update"},
    {BGP_NOTIFICATION, "Notification"},
    {BGP_KEEPALIVE, "Keepalive"},
    {BGP_ROUTE_REFRESH, "Route Refresh"},
    {0, nullptr},
};

constexpr value_name_table bgp_open_option_names[] = {
    {1, "Authentication Information"},
    {2, "Capabilities Advertisement"},
    {0, nullptr},
};

// Codes 3 and 67 have a name but no case in print_capabilities, so they print the name and then go
// to its default branch, which dumps the value.
constexpr value_name_table bgp_capability_names[] = {
    {1, "Multiprotocol Extensions"},
    {2, "Route Refresh"},
    {3, "Cooperative Route Filtering"},
    {64, "Graceful Restart"},
    {65, "32-Bit AS Number"},
    {67, "Dynamic Capability"},
    {128, "Route Refresh (Cisco)"},
    {0, nullptr},
};

// Codes 4 and 5 have no subcode table in print_bgp_notification, so just the code is printed for
// them.
constexpr value_name_table bgp_notify_code_names[] = {
    {1, "Message Header Error"},
    {2, "OPEN Message Error"},
    {3, "UPDATE Message Error"},
    {4, "Hold Timer Expired"},
    {5, "Finite State Machine Error"},
    {6, "Cease"},
    {7, "Capability Message Error"},
    {0, nullptr},
};

constexpr value_name_table bgp_header_error_names[] = {
    {1, "Connection Not Synchronized"},
    {2, "Bad Message Length"},
    {3, "Bad Message Type"},
    {0, nullptr},
};

constexpr value_name_table bgp_open_error_names[] = {
    {1, "Unsupported Version Number"},
    {2, "Bad Peer AS"},
    {3, "Bad BGP Identifier"},
    {4, "Unsupported Optional Parameter"},
    {5, "Authentication Failure"},
    {6, "Unacceptable Hold Time"},
    {7, "Capability Message Error"},
    {0, nullptr},
};

constexpr value_name_table bgp_update_error_names[] = {
    {1, "Malformed Attribute List"},
    {2, "Unrecognized Well-known Attribute"},
    {3, "Missing Well-known Attribute"},
    {4, "Attribute Flags Error"},
    {5, "Attribute Length Error"},
    {6, "Invalid ORIGIN Attribute"},
    {7, "AS Routing Loop"},
    {8, "Invalid NEXT_HOP Attribute"},
    {9, "Optional Attribute Error"},
    {10, "Invalid Network Field"},
    {11, "Malformed AS_PATH"},
    {0, nullptr},
};

// Subcode 1 has a further effect in print_bgp_notification: it makes the data after the subcode
// read as AFI, SAFI and prefix limit.
constexpr value_name_table bgp_cease_names[] = {
    {1, "Maximum Number of Prefixes Reached"},
    {2, "Administratively Shutdown"},
    {3, "Peer Unconfigured"},
    {4, "Administratively Reset"},
    {5, "Connection Rejected"},
    {6, "Other Configuration Change"},
    {7, "Connection Collision Resolution"},
    {0, nullptr},
};

constexpr value_name_table bgp_capability_error_names[] = {
    {1, "Invalid Action Value"},
    {2, "Invalid Capability Length"},
    {3, "Malformed Capability Value"},
    {4, "Unsupported Capability Code"},
    {0, nullptr},
};

// print_bgp_attribute switches on these. A new attribute needs a constant here, a case there and a
// row in bgp_attribute_names; without the row its heading reads "Unknown Attribute".
constexpr uint8_t ATTR_ORIGIN = 1, ATTR_AS_PATH = 2, ATTR_NEXT_HOP = 3, ATTR_MED = 4, ATTR_LOCAL_PREF = 5,
                  ATTR_ATOMIC_AGGREGATE = 6, ATTR_AGGREGATOR = 7, ATTR_COMMUNITY = 8, ATTR_ORIGINATOR_ID = 9,
                  ATTR_CLUSTER_LIST = 10, ATTR_MP_REACH = 14, ATTR_MP_UNREACH = 15, ATTR_EXT_COMMUNITY = 16,
                  ATTR_AS4_PATH = 17, ATTR_AGGREGATOR4 = 18, ATTR_PMSI_TUNNEL = 22, ATTR_ATTR_SET = 128;

// Types 11, 12, 13 and 255 are named without having a decoder, so their heading shows the name
// while the value is dumped by the default case of print_bgp_attribute.
constexpr value_name_table bgp_attribute_names[] = {
    {ATTR_ORIGIN, "Origin"},
    {ATTR_AS_PATH, "AS Path"},
    {ATTR_AS4_PATH, "AS4 Path"},
    {ATTR_NEXT_HOP, "Next Hop"},
    {ATTR_MED, "Multi Exit Discriminator"},
    {ATTR_LOCAL_PREF, "Local Preference"},
    {ATTR_ATOMIC_AGGREGATE, "Atomic Aggregate"},
    {ATTR_AGGREGATOR, "Aggregator"},
    {ATTR_AGGREGATOR4, "Aggregator4"},
    {ATTR_COMMUNITY, "Community"},
    {ATTR_ORIGINATOR_ID, "Originator ID"},
    {ATTR_CLUSTER_LIST, "Cluster List"},
    {11, "DPA"},
    {12, "Advertisers"},
    {13, "RCID Path / Cluster ID"},
    {ATTR_MP_REACH, "Multi-Protocol Reach NLRI"},
    {ATTR_MP_UNREACH, "Multi-Protocol Unreach NLRI"},
    {ATTR_EXT_COMMUNITY, "Extended Community"},
    {ATTR_PMSI_TUNNEL, "PMSI Tunnel"},
    {ATTR_ATTR_SET, "Attribute Set"},
    {255, "Reserved for development"},
    {0, nullptr},
};

// Zero is a real value here, as in bgp_safi_names and l2vpn_encaps_names, so the end of a table
// has to be recognized by its null name and not by its value.
constexpr value_name_table bgp_origin_names[] = {
    {0, "IGP"},
    {1, "EGP"},
    {2, "Incomplete"},
    {0, nullptr},
};

// AS path segment brackets by segment type: 1 AS_SET, 2 AS_SEQUENCE,
// 3 AS_CONFED_SEQUENCE, 4 AS_CONFED_SET.
constexpr value_name_table bgp_as_segment_open[] = {
    {2, ""},
    {1, "{ "},
    {3, "( "},
    {4, "({ "},
    {0, nullptr},
};
// Must cover the same segment types as the opening table. print_as_path writes a space after each
// AS number, so the closers need none in front: a set of 1 and 2 comes out as "{ 1 2 }".
constexpr value_name_table bgp_as_segment_close[] = {
    {2, ""},
    {1, "}"},
    {3, ")"},
    {4, "})"},
    {0, nullptr},
};

constexpr value_name_table bgp_safi_names[] = {
    {0, "Reserved"},
    {1, "Unicast"},
    {2, "Multicast"},
    {3, "Unicast+Multicast"},
    {4, "labeled Unicast"},
    {64, "Tunnel"},
    {65, "VPLS"},
    {66, "MDT"},
    {128, "labeled VPN Unicast"},
    {129, "labeled VPN Multicast"},
    {130, "labeled VPN Unicast+Multicast"},
    {132, "Route Target Routing Information"},
    {5, "Multicast VPN"},
    {0, nullptr},
};

// Keys are the first two bytes of the community read as one number, type in the high byte and
// subtype in the low one. 2, 258 and 514 are 0x0002, 0x0102 and 0x0202: the same subtype, target,
// with three layouts of the value, which is why print_extended_communities handles them in
// separate cases.
constexpr value_name_table bgp_ext_community_names[] = {
    {2, "target"},
    {258, "target"},
    {514, "target"},
    {3, "origin"},
    {259, "origin"},
    {515, "origin"},
    {16388, "link-BW"},
    {5, "ospf-domain"},
    {261, "ospf-domain"},
    {517, "ospf-domain"},
    {32773, "ospf-domain"},
    {774, "ospf-route-type"},
    {32768, "ospf-route-type"},
    {263, "ospf-router-id"},
    {32769, "ospf-router-id"},
    {32778, "layer2-info"},
    {34816, "eigrp-general-route (flag, tag)"},
    {34817, "eigrp-route-metric (AS, delay)"},
    {34818, "eigrp-route-metric (reliability, nexthop, bandwidth)"},
    {34819, "eigrp-route-metric (load, MTU)"},
    {34820, "eigrp-external-route (remote-AS, remote-ID)"},
    {34821, "eigrp-external-route (remote-proto, remote-metric)"},
    {9, "source-AS"},
    {267, "vrf-route-import"},
    {10, "l2vpn-id"},
    {61706, "l2vpn-id"},
    {0, nullptr},
};

// Tested against the same 16-bit number that selects the name, so the flags are its two top bits.
// 16388 is 0x4004 and shows non-transitive; 32778 is 0x800a and shows vendor-specific.
constexpr value_name_table bgp_ext_community_flag_names[] = {
    {0x8000, "vendor-specific"},
    {0x4000, "non-transitive"},
    {0, nullptr},
};

constexpr value_name_table bgp_ospf_route_type_names[] = {
    {1, "Router"},
    {2, "Network"},
    {3, "Summary"},
    {5, "External"},
    {7, "NSSA External"},
    {129, "MPLS-VPN Sham"},
    {0, nullptr},
};

constexpr value_name_table bgp_pmsi_tunnel_names[] = {
    {1, "RSVP-TE P2MP LSP"},
    {2, "LDP P2MP LSP"},
    {3, "PIM-SSM Tree"},
    {4, "PIM-SM Tree"},
    {5, "PIM-Bidir Tree"},
    {6, "Ingress Replication"},
    {7, "LDP MP2MP LSP"},
    {0, nullptr},
};

constexpr value_name_table bgp_pmsi_flag_names[] = {
    {1, "Leaf Information required"},
    {0, nullptr},
};

// Type 4 has a name but no case in decode_mvpn, so its entry shows the type and length and none of
// its fields.
constexpr value_name_table bgp_mvpn_route_type_names[] = {
    {1, "Intra-AS I-PMSI"},
    {2, "Inter-AS I-PMSI"},
    {3, "S-PMSI"},
    {4, "Intra-AS Segment-Leaf"},
    {5, "Source-Active"},
    {6, "Shared Tree Join"},
    {7, "Source Tree Join"},
    {0, nullptr},
};

// ---------------------------------------------------------------------------
// Text helpers.

// An AS number, dotted ("high.low") with -b when it needs more than 16
// bits.  Four rotating buffers, so that one line may hold several.
const char *bgp_as_text(int asdot, uint32_t as)
{
    // The longest text, "65535.65535", has 11 characters and fills a 12-byte buffer together with
    // its terminator.
    static char buffers[4][12];
    static unsigned next;
    // The fifth call reuses the buffer of the first, so at most four results may be in use at
    // once. The counter is unsigned and its range is a multiple of 4, so the rotation stays in
    // step even when it wraps.
    char *buf = buffers[next++ % 4];
    // With asdot set, 65546 (0x1000a) becomes "1.10"; without it, "65546". Numbers up to 65535 are
    // plain in both modes.
    if (asdot && as > 0xffff)
        snprintf(buf, sizeof buffers[0], "%u.%u", as >> 16, as & 0xffff);
    else
        snprintf(buf, sizeof buffers[0], "%u", as);
    return buf;
}

// A route distinguisher (RFC 4364): 2-byte type, 6-byte value, from 8
// bytes already copied out of the packet.
const char *rd_text(int asdot, const uint8_t *rd)
{
    // One buffer serves all calls, including those through bgp_rd_text, so a single PRINT or
    // append may hold just one route distinguisher.
    static char buf[41];
    // The value is split in two ways: type 0 has 2 + 4 bytes, types 1 and 2 have 4 + 2. mid32
    // (bytes 2-5) and low32 (bytes 4-7) therefore overlap, and each case uses the one that matches
    // its layout.
    unsigned type = unsigned(rd[0]) << 8 | rd[1];
    unsigned low16 = unsigned(rd[6]) << 8 | rd[7];
    uint32_t mid32 = uint32_t(rd[2]) << 24 | uint32_t(rd[3]) << 16 | uint32_t(rd[4]) << 8 | rd[5];
    uint32_t low32 = uint32_t(rd[4]) << 24 | uint32_t(rd[5]) << 16 | uint32_t(rd[6]) << 8 | rd[7];
    switch (type) {
    case 0: // 2-byte AS : 4-byte number
        snprintf(buf, sizeof buf, "%u:%u (= %u.%u.%u.%u)", unsigned(rd[2]) << 8 | rd[3], low32, rd[4], rd[5],
                 rd[6], rd[7]);
        break;
    case 1: // IPv4 address : 2-byte number
        snprintf(buf, sizeof buf, "%u.%u.%u.%u:%u", rd[2], rd[3], rd[4], rd[5], low16);
        break;
    case 2: // 4-byte AS : 2-byte number
        snprintf(buf, sizeof buf, "%s:%u (%u.%u.%u.%u:%u)", bgp_as_text(asdot, mid32), low16, rd[2], rd[3], rd[4],
                 rd[5], low16);
        break;
    default:
        snprintf(buf, sizeof buf, "unknown RD format");
        break;
    }
    return buf;
}

// The route distinguisher of the 8 captured bytes at p.
const char *bgp_rd_text(dissect_context *ctx, const uint8_t *p)
{
    // Copies the bytes out first because rd_text indexes its argument directly and does no capture
    // check. The caller must have checked all 8 bytes.
    uint8_t rd[8];
    get_bytes(rd, p, sizeof rd);
    return rd_text(ctx->asdot, rd);
}

// A multicast VPN address of 32 or 128 bits; empty when not captured.
const char *bgp_mvpn_address_text(dissect_context *ctx, const uint8_t *p, unsigned bits)
{
    // Shared by all calls, so one PRINT or append may use a single result. snprintf cuts a name
    // that is longer than the buffer.
    static char buf[40];
    if (bits == 32) {
        if (!bytes_available(ctx, p, 4))
            buf[0] = '\0';
        else
            snprintf(buf, sizeof buf, "%s", ipv4_to_name(ctx, get_span(p, 4)));
    } else if (bits == 128) {
        if (!bytes_available(ctx, p, 16))
            buf[0] = '\0';
        else
            snprintf(buf, sizeof buf, "%s", ipv6_to_name(ctx, get_span(p, 16)));
    } else {
        // Also reached with 0 bits, which decode_mvpn passes when no originator bytes remain in
        // the route; the entry then reads "bogus address length 0".
        snprintf(buf, sizeof buf, "bogus address length %u", bits);
    }
    return buf;
}

// The text of an NLRI entry, built by appending; it stops growing when the
// buffer is full.
struct nlri_text {
    // Belongs to the caller of the decoder; nlri_text only points into it and frees nothing.
    char *buf;
    // The whole buffer, terminator included.
    size_t size;
    // Length of the text so far without its terminator. It stays below size, so buf + used is
    // where the next piece overwrites the old terminator.
    size_t used;
};

void append(nlri_text &t, const char *fmt, ...) PACSIFT_PRINTF(2, 3);
void append(nlri_text &t, const char *fmt, ...)
{
    // Only the terminator's byte is left, so the text is full and later pieces are dropped.
    if (t.used + 1 >= t.size)
        return;
    va_list ap;
    va_start(ap, fmt);
    // vsnprintf stops at the space left and still terminates, but it returns the length the whole
    // piece would have had.
    int n = vsnprintf(t.buf + t.used, t.size - t.used, fmt, ap);
    va_end(ap);
    // That returned length can exceed the space, so it is capped. With size 10, used 7 and a
    // 5-character piece, 7 + 5 is not below 10, so used becomes 9 and the next append returns at
    // once.
    if (n > 0)
        t.used = t.used + size_t(n) < t.size ? t.used + size_t(n) : t.size - 1;
}

// Writes the first byte unconditionally, so size must be at least 1. The text is valid and empty
// from here on, even if a decoder fails before it appends anything.
nlri_text start_text(char *buf, size_t size)
{
    buf[0] = '\0';
    return nlri_text{buf, size, 0};
}

// The label of a labeled NLRI entry (bytes 1-3 at p) and its bottom-of-stack
// note; 4 bytes captured.
uint32_t nlri_label(const uint8_t *p) { return get_be24(p + 1) >> 4; }
// Together with nlri_label this splits the three label bytes: the top 20 bits are the label and
// the lowest bit marks the bottom of the stack. Bytes 00 06 41 give 0x641 >> 4 = 100 with the
// bottom bit set. The decoders handle a single label, so a clear bit is reported as bogus.
const char *nlri_bottom(const uint8_t *p)
{
    return (get_u8(p + 3) & 1) ? "(bottom)" : "(BOGUS: Bottom of Stack NOT set!)";
}

// Copies the prefix of plen bits at p into dst (zeroed, size bytes) and
// clears the bits past the prefix in its last byte; the bytes are captured.
void copy_prefix(uint8_t *dst, size_t size, const uint8_t *p, unsigned plen)
{
    // Prefixes are sent without their trailing zero bytes, while the address formatters expect a
    // full address, so the rest has to be zero.
    memset(dst, 0, size);
    // Rounds bits up to bytes: 20 bits need (20 + 7) / 8 = 3. The caller must have limited plen so
    // that this does not exceed size.
    unsigned n = (plen + 7) / 8;
    get_bytes(dst, p, n);
    // For 20 bits the mask is 0xff << 4, cut to 0xf0, which keeps the upper half of the third
    // byte. A prefix of 0 bits copies nothing and must not get here, as dst[n - 1] would lie
    // before the array; 0 % 8 being 0 sees to that.
    if (plen % 8 != 0)
        dst[n - 1] &= uint8_t(0xff << (8 - plen % 8));
}

// ---------------------------------------------------------------------------
// NLRI decoders.

int decode_prefix(dissect_context *ctx, const uint8_t *p, unsigned left, char *buf, size_t size, unsigned max_bits)
{
    // The NLRI decoders share one contract. left is what the enclosing field still holds, and the
    // capture is tested separately with bytes_available. Success returns the bytes consumed, which
    // is at least 1 and moves the caller to the next entry; failure returns a BGP_NLRI code, and
    // then buf must not be printed.
    if (!bytes_available(ctx, p, 1))
        return BGP_NLRI_TRUNCATED;
    unsigned plen = get_u8(p);
    // Has to come before the copy: the length byte can say up to 255 bits, while addr holds 128.
    if (plen > max_bits)
        return BGP_NLRI_ILLEGAL;
    unsigned n = (plen + 7) / 8;
    // The length byte counts too. A /24 needs 1 + 3 = 4 bytes, so with left at 3 the entry is too
    // long for its field.
    if (left < 1 + n)
        return BGP_NLRI_TOO_LONG;
    if (!bytes_available(ctx, p + 1, n))
        return BGP_NLRI_TRUNCATED;
    uint8_t addr[16];
    copy_prefix(addr, sizeof addr, p + 1, plen);
    nlri_text t = start_text(buf, size);
    // max_bits also tells the address family: 32 is IPv4 and anything else is formatted as IPv6.
    append(t, "%s/%u", max_bits == 32 ? ipv4_to_name(ctx, addr) : ipv6_to_name(ctx, addr), plen);
    return int(1 + n);
}

// Works like decode_prefix, except that the length byte also counts the 24 label bits, which are
// taken off before the prefix is handled.
int decode_labeled_prefix(dissect_context *ctx, const uint8_t *p, unsigned left, char *buf, size_t size,
                          unsigned max_bits)
{
    if (!bytes_available(ctx, p, 1))
        return BGP_NLRI_TRUNCATED;
    unsigned plen = get_u8(p);
    // The lower bound comes first because plen is unsigned: a length below 24 would wrap around in
    // the subtraction.
    if (plen < 24 || plen - 24 > max_bits)
        return BGP_NLRI_ILLEGAL;
    // From here on plen is the prefix alone and is what gets printed. A length byte of 48 leaves a
    // /24 with n = 3, and the entry takes 1 + 3 + 3 = 7 bytes.
    plen -= 24;
    unsigned n = (plen + 7) / 8;
    if (left < 4 || left < 4 + n)
        return BGP_NLRI_TOO_LONG;
    if (!bytes_available(ctx, p, 4 + n))
        return BGP_NLRI_TRUNCATED;
    uint8_t addr[16];
    copy_prefix(addr, sizeof addr, p + 4, plen);
    nlri_text t = start_text(buf, size);
    append(t, "%s/%u, label:%u %s", max_bits == 32 ? ipv4_to_name(ctx, addr) : ipv6_to_name(ctx, addr), plen,
           nlri_label(p), nlri_bottom(p));
    return int(4 + n);
}

// Labeled VPN prefixes: length (bits of label, RD and prefix), label (3),
// route distinguisher (8), prefix.  family 1 IPv4, 2 IPv6, 3 NSAP.
int decode_labeled_vpn_prefix(dissect_context *ctx, const uint8_t *p, unsigned left, char *buf, size_t size,
                              unsigned family)
{
    // 152 bits are the 19 bytes of the addr array below, so this limit also bounds the copy.
    unsigned max_bits = family == 1 ? 32 : family == 2 ? 128 : 152;
    if (!bytes_available(ctx, p, 1))
        return BGP_NLRI_TRUNCATED;
    unsigned plen = get_u8(p);
    // 88 is 24 label bits plus 64 bits of route distinguisher. A length byte of 112 leaves a /24,
    // and the entry takes 1 + 3 + 8 + 3 = 15 bytes. As in decode_labeled_prefix, the lower bound
    // keeps the subtraction from wrapping.
    if (plen < 88 || plen - 88 > max_bits)
        return BGP_NLRI_ILLEGAL;
    plen -= 88;
    unsigned n = (plen + 7) / 8;
    if (left < 12 + n)
        return BGP_NLRI_TOO_LONG;
    if (!bytes_available(ctx, p, 12 + n))
        return BGP_NLRI_TRUNCATED;
    uint8_t addr[19];
    copy_prefix(addr, sizeof addr, p + 12, plen);
    // The NSAP formatter is given the byte count n, because an NSAP has no fixed length; the two
    // IP formatters work on a full address padded with zeros.
    const char *text = family == 1   ? ipv4_to_name(ctx, addr)
                       : family == 2 ? ipv6_to_name(ctx, addr)
                                     : isonsap_string(ctx, addr, n);
    nlri_text t = start_text(buf, size);
    // The label sits in bytes 1-3 as in labeled prefixes, so nlri_label and nlri_bottom can take p
    // itself; the route distinguisher follows at byte 4.
    append(t, "RD: %s, %s/%u, label:%u %s", bgp_rd_text(ctx, p + 4), text, plen, nlri_label(p), nlri_bottom(p));
    return int(12 + n);
}

// This wrapper and the ones below fix the address size or family, so that all decoders have the
// one signature that nlri_decoder requires and can be placed in mp_pair_rows.
int decode_prefix4(dissect_context *ctx, const uint8_t *p, unsigned left, char *buf, size_t size)
{
    return decode_prefix(ctx, p, left, buf, size, 32);
}
int decode_prefix6(dissect_context *ctx, const uint8_t *p, unsigned left, char *buf, size_t size)
{
    return decode_prefix(ctx, p, left, buf, size, 128);
}
int decode_labeled_prefix4(dissect_context *ctx, const uint8_t *p, unsigned left, char *buf, size_t size)
{
    return decode_labeled_prefix(ctx, p, left, buf, size, 32);
}
int decode_labeled_prefix6(dissect_context *ctx, const uint8_t *p, unsigned left, char *buf, size_t size)
{
    return decode_labeled_prefix(ctx, p, left, buf, size, 128);
}
int decode_labeled_vpn_prefix4(dissect_context *ctx, const uint8_t *p, unsigned left, char *buf, size_t size)
{
    return decode_labeled_vpn_prefix(ctx, p, left, buf, size, 1);
}
int decode_labeled_vpn_prefix6(dissect_context *ctx, const uint8_t *p, unsigned left, char *buf, size_t size)
{
    return decode_labeled_vpn_prefix(ctx, p, left, buf, size, 2);
}
int decode_labeled_vpn_nsap(dissect_context *ctx, const uint8_t *p, unsigned left, char *buf, size_t size)
{
    return decode_labeled_vpn_prefix(ctx, p, left, buf, size, 3);
}

// The same steps as decode_prefix with a limit of 19 bytes, formatted by byte count since an NSAP
// varies in length.
int decode_nsap_prefix(dissect_context *ctx, const uint8_t *p, unsigned left, char *buf, size_t size)
{
    if (!bytes_available(ctx, p, 1))
        return BGP_NLRI_TRUNCATED;
    unsigned plen = get_u8(p);
    if (plen > 152)
        return BGP_NLRI_ILLEGAL;
    unsigned n = (plen + 7) / 8;
    if (left < 1 + n)
        return BGP_NLRI_TOO_LONG;
    if (!bytes_available(ctx, p + 1, n))
        return BGP_NLRI_TRUNCATED;
    uint8_t addr[19];
    copy_prefix(addr, sizeof addr, p + 1, plen);
    nlri_text t = start_text(buf, size);
    append(t, "%s/%u", isonsap_string(ctx, addr, n), plen);
    return int(1 + n);
}

// MDT (RFC 6037): length 128, RD (8), VPN address (4), group (4).
int decode_mdt(dissect_context *ctx, const uint8_t *p, unsigned left, char *buf, size_t size)
{
    if (!bytes_available(ctx, p, 1))
        return BGP_NLRI_TRUNCATED;
    // The entry has a fixed form, so any other bit length is illegal. 128 bits are 16 bytes, which
    // with the length byte make the 17 checked and returned below.
    if (get_u8(p) != 128)
        return BGP_NLRI_ILLEGAL;
    if (left < 17)
        return BGP_NLRI_TOO_LONG;
    if (!bytes_available(ctx, p, 17))
        return BGP_NLRI_TRUNCATED;
    nlri_text t = start_text(buf, size);
    append(t, "RD: %s, VPN IP Address: %s, MC Group Address: %s", bgp_rd_text(ctx, p + 1),
           ipv4_to_name(ctx, get_span(p + 9, 4)), ipv4_to_name(ctx, get_span(p + 13, 4)));
    return 17;
}

// Route-target membership (RFC 4684): length in bits, origin AS (4), then
// the route target's leading bytes.
int decode_rt_membership(dissect_context *ctx, const uint8_t *p, unsigned left, char *buf, size_t size)
{
    if (!bytes_available(ctx, p, 1))
        return BGP_NLRI_TRUNCATED;
    unsigned plen = get_u8(p);
    nlri_text t = start_text(buf, size);
    // A length of 0 stands for the default target and has neither origin AS nor target, so it has
    // to be handled before the minimum of 32 bits is enforced.
    if (plen == 0) {
        append(t, "default route target");
        return 1;
    }
    // At least the whole origin AS (32 bits) and at most the AS with a full 8-byte target (96
    // bits). The upper limit keeps n within the target array.
    if (plen < 32 || plen > 96)
        return BGP_NLRI_ILLEGAL;
    // Bytes of the target alone: 96 bits give 8, and 32 bits give 0, an entry with just the origin
    // AS.
    unsigned n = (plen - 32 + 7) / 8;
    if (left < 5 + n)
        return BGP_NLRI_TOO_LONG;
    if (!bytes_available(ctx, p, 5 + n))
        return BGP_NLRI_TRUNCATED;
    // Zeroed because a shortened target fills only the leading bytes, while rd_text reads all 8.
    uint8_t target[8] = {};
    get_bytes(target, p + 5, n);
    // The origin AS first: the route target's text may format an AS too.
    const char *origin = bgp_as_text(ctx->asdot, get_be32(p + 1));
    // Uses rd_text because the target has the same shape as a route distinguisher: a 2-byte type
    // that selects how the 6-byte value is divided.
    const char *rt = rd_text(ctx->asdot, target);
    append(t, "origin AS: %s, route target %s", origin, rt);
    return int(5 + n);
}

// A multicast source and group: a length in bits and that many bits of
// address each; returns the bytes taken, or -1 when not captured.
int mvpn_source_group(dissect_context *ctx, const uint8_t *p, nlri_text &t)
{
    const uint8_t *q = p;
    // Both fields have the same form, so one loop reads them and uses the word as the label of the
    // output.
    for (const char *what : {"Source", "Group"}) {
        if (!bytes_available(ctx, q, 1))
            return -1;
        unsigned bits = get_u8(q);
        q += 1;
        // A length of 0 means that no address follows, and the field is left out of the text.
        if (bits != 0)
            append(t, ", %s %s", what, bgp_mvpn_address_text(ctx, q, bits));
        // The length is in bits. A 32-bit source moves on 4 bytes, to the length byte of the
        // group; two such fields make the result 1 + 4 + 1 + 4 = 10.
        q += bits / 8;
    }
    return int(q - p);
}

// Multicast VPN routes (RFC 6514): route type (1), length (1), route.
int decode_mvpn(dissect_context *ctx, const uint8_t *p, unsigned left, char *buf, size_t size)
{
    if (!bytes_available(ctx, p, 2))
        return BGP_NLRI_TRUNCATED;
    unsigned type = get_u8(p);
    unsigned length = get_u8(p + 1);
    // The length byte leaves out the type and itself, hence the 2 added here, in the capture check
    // and in the result.
    if (left < length + 2)
        return BGP_NLRI_TOO_LONG;
    if (!bytes_available(ctx, p, length + 2))
        return BGP_NLRI_TRUNCATED;
    nlri_text t = start_text(buf, size);
    append(t, "Route-Type: %s (%u), length: %u", value_name(bgp_mvpn_route_type_names, "Unknown", type), type,
           length);
    const uint8_t *q = p + 2;
    const uint8_t *end = q + length;
    switch (type) {
    case 1: // Intra-AS I-PMSI A-D: RD, originator
        if (!bytes_available(ctx, q, 8))
            return BGP_NLRI_TRUNCATED;
        // What remains after the 8 bytes of route distinguisher is the originator, and its size
        // tells the family: length 12 leaves 4 bytes or 32 bits, IPv4; length 24 leaves 128 bits,
        // IPv6.
        append(t, ", RD: %s, Originator %s", bgp_rd_text(ctx, q),
               bgp_mvpn_address_text(ctx, q + 8, length >= 8 ? (length - 8) * 8 : 0));
        break;
    case 2: // Inter-AS I-PMSI A-D: RD, source AS
        if (!bytes_available(ctx, q, 12))
            return BGP_NLRI_TRUNCATED;
        append(t, ", RD: %s, Source-AS %s", bgp_rd_text(ctx, q), bgp_as_text(ctx->asdot, get_be32(q + 8)));
        break;
    case 3: { // S-PMSI A-D: RD, source, group, originator
        if (!bytes_available(ctx, q, 8))
            return BGP_NLRI_TRUNCATED;
        append(t, ", RD: %s", bgp_rd_text(ctx, q));
        // Source and group vary in size, so the originator can be located only after they have
        // been read.
        int sg = mvpn_source_group(ctx, q + 8, t);
        if (sg < 0)
            return BGP_NLRI_TRUNCATED;
        const uint8_t *originator = q + 8 + sg;
        // The originator has no length of its own and takes the rest of the route. If source and
        // group already reach the end, 0 bits are passed and no address is read.
        unsigned bits = originator < end ? unsigned(end - originator) * 8 : 0;
        append(t, ", Originator %s", bgp_mvpn_address_text(ctx, originator, bits));
        break;
    }
    case 5: // Source Active A-D: RD, source, group
        if (!bytes_available(ctx, q, 8))
            return BGP_NLRI_TRUNCATED;
        append(t, ", RD: %s", bgp_rd_text(ctx, q));
        if (mvpn_source_group(ctx, q + 8, t) < 0)
            return BGP_NLRI_TRUNCATED;
        break;
    case 6: // C-multicast: RD, source AS, source, group
    case 7:
        if (!bytes_available(ctx, q, 12))
            return BGP_NLRI_TRUNCATED;
        append(t, ", RD: %s, Source-AS %s", bgp_rd_text(ctx, q), bgp_as_text(ctx->asdot, get_be32(q + 8)));
        if (mvpn_source_group(ctx, q + 12, t) < 0)
            return BGP_NLRI_TRUNCATED;
        break;
    default:
        break;
    }
    // Derived from the length byte and not from the fields read, so the next entry is found even
    // for a route type without a case above.
    return int(length + 2);
}

// Layer-2 VPN (RFC 4761): length (2); 12: RD, next hop; above 17: RD,
// CE id (2), label-block offset (2), label base (3), then TLVs {type (1),
// length (2), value}.
int decode_l2vpn(dissect_context *ctx, const uint8_t *p, unsigned left, char *buf, size_t size)
{
    if (!bytes_available(ctx, p, 2))
        return BGP_NLRI_TRUNCATED;
    unsigned n = get_be16(p);
    if (left < n + 2)
        return BGP_NLRI_TOO_LONG;
    nlri_text t = start_text(buf, size);
    // The length alone tells the two forms apart: 12 is 8 bytes of route distinguisher and a
    // 4-byte next hop, and the 2 length bytes make 14.
    if (n == 12) {
        if (!bytes_available(ctx, p, 14))
            return BGP_NLRI_TRUNCATED;
        append(t, "RD: %s, BGPNH: %s", bgp_rd_text(ctx, p + 2), ipv4_to_name(ctx, get_span(p + 10, 4)));
        return 14;
    }
    if (n <= 17)
        return BGP_NLRI_TRUNCATED;
    if (!bytes_available(ctx, p, 17))
        return BGP_NLRI_TRUNCATED;
    // These fields end at byte 17: 2 of length, 8 of route distinguisher, 2 + 2 of CE id and
    // offset, 3 of label base. The label base is the upper 20 of its 24 bits, hence the shift.
    append(t, "RD: %s, CE-ID: %u, Label-Block Offset: %u, Label Base %u", bgp_rd_text(ctx, p + 2),
           get_be16(p + 10), get_be16(p + 12), get_be24(p + 14) >> 4);
    long count = long(n) - 15;
    const uint8_t *q = p + 17;
    while (bytes_available(ctx, q, 3)) {
        unsigned type = get_u8(q);
        unsigned tlen = get_be16(q + 1);
        q += 3;
        if (type == 1) {
            append(t, "\n\t\tcircuit status vector (%u) length: %u: 0x", type, tlen);
            for (unsigned i = 0; i < tlen / 8 + 1; ++i, ++q) {
                if (!bytes_available(ctx, q, 1))
                    return BGP_NLRI_TRUNCATED;
                append(t, "%02x", get_u8(q));
            }
        } else {
            append(t, "\n\t\tunknown TLV #%u, length: %u", type, tlen);
        }
        count -= 8 * long(tlen);
        if (count <= 0)
            return int(n + 2);
        if (count < 3)
            return BGP_NLRI_ILLEGAL;
    }
    return BGP_NLRI_TRUNCATED;
}

// ---------------------------------------------------------------------------
// The multiprotocol AFI/SAFI pairs: next-hop form and NLRI decoders.

using nlri_decoder = int (*)(dissect_context *ctx, const uint8_t *p, unsigned left, char *buf, size_t size);

// Selects how many bytes print_next_hop takes and how it formats them. The next-hop field does not
// state its own form, so it has to follow from the AFI/SAFI pair.
enum next_hop_kind : uint8_t {
    NH_NONE,     // the reach attribute has no decoder for the pair
    NH_IPV4,     // 4 bytes
    NH_IPV6,     // 16 bytes
    NH_RD_IPV4,  // RD and 4 bytes
    NH_RD_IPV6,  // RD and 16 bytes
    NH_NSAP,     // the whole field
    NH_RD_NSAP,  // RD and the rest of the field
};

struct mp_pair_row {
    uint16_t afi;
    uint8_t safi;
    next_hop_kind next_hop;
    // Null when the pair has no decoder in this direction. print_mp_reach and print_mp_unreach
    // test their own column and print the "no decoder" text instead.
    nlri_decoder reach;
    nlri_decoder unreach;
};

// Adding a pair takes one row, and each pair may appear once because find_mp_pair returns the
// first match. A row may decode one direction only: 1/132 has no unreach decoder and 2/5 no reach
// decoder, so the next-hop form of the latter is not used.
constexpr mp_pair_row mp_pair_rows[] = {
    {1, 1, NH_IPV4, decode_prefix4, decode_prefix4},
    {1, 2, NH_IPV4, decode_prefix4, decode_prefix4},
    {1, 3, NH_IPV4, decode_prefix4, decode_prefix4},
    {1, 4, NH_IPV4, decode_labeled_prefix4, decode_labeled_prefix4},
    {1, 5, NH_IPV4, decode_mvpn, decode_mvpn},
    {1, 66, NH_IPV4, decode_mdt, decode_mdt},
    {1, 128, NH_RD_IPV4, decode_labeled_vpn_prefix4, decode_labeled_vpn_prefix4},
    {1, 129, NH_RD_IPV4, decode_labeled_vpn_prefix4, decode_labeled_vpn_prefix4},
    {1, 130, NH_RD_IPV4, decode_labeled_vpn_prefix4, decode_labeled_vpn_prefix4},
    {1, 132, NH_IPV4, decode_rt_membership, nullptr},
    {2, 1, NH_IPV6, decode_prefix6, decode_prefix6},
    {2, 2, NH_IPV6, decode_prefix6, decode_prefix6},
    {2, 3, NH_IPV6, decode_prefix6, decode_prefix6},
    {2, 4, NH_IPV6, decode_labeled_prefix6, decode_labeled_prefix6},
    {2, 5, NH_NONE, nullptr, decode_mvpn},
    {2, 128, NH_RD_IPV6, decode_labeled_vpn_prefix6, decode_labeled_vpn_prefix6},
    {2, 129, NH_RD_IPV6, decode_labeled_vpn_prefix6, decode_labeled_vpn_prefix6},
    {2, 130, NH_RD_IPV6, decode_labeled_vpn_prefix6, decode_labeled_vpn_prefix6},
    {3, 1, NH_NSAP, decode_nsap_prefix, decode_nsap_prefix},
    {3, 2, NH_NSAP, decode_nsap_prefix, decode_nsap_prefix},
    {3, 3, NH_NSAP, decode_nsap_prefix, decode_nsap_prefix},
    {3, 128, NH_RD_NSAP, decode_labeled_vpn_nsap, decode_labeled_vpn_nsap},
    {3, 129, NH_RD_NSAP, decode_labeled_vpn_nsap, decode_labeled_vpn_nsap},
    {3, 130, NH_RD_NSAP, decode_labeled_vpn_nsap, decode_labeled_vpn_nsap},
    {25, 65, NH_IPV4, decode_l2vpn, decode_l2vpn},
    {196, 128, NH_IPV4, decode_l2vpn, decode_l2vpn},
    {196, 129, NH_IPV4, decode_l2vpn, decode_l2vpn},
    {196, 130, NH_IPV4, decode_l2vpn, decode_l2vpn},
};

const mp_pair_row *find_mp_pair(unsigned afi, unsigned safi)
{
    for (const mp_pair_row &row : mp_pair_rows)
        if (row.afi == afi && row.safi == safi)
            return &row;
    // Null for an unlisted pair, so callers must test the row before looking at its decoders.
    return nullptr;
}

void print_afi_safi_line(dissect_context *ctx, unsigned afi, unsigned safi)
{
    PRINT("\n\t    AFI: %s (%u), %sSAFI: %s (%u)", value_name(address_family_names, "Unknown AFI", afi), afi,
          safi >= 129 ? "vendor specific " : "", value_name(bgp_safi_names, "Unknown SAFI", safi), safi);
}

// The NLRI entries from q to the end of the attribute value.  Returns 0 when
// an entry was not captured.
int print_mp_nlri(dissect_context *ctx, nlri_decoder decode, const uint8_t *q, const uint8_t *end)
{
    // Reused for each entry; a decoder starts its text afresh, and buf is printed only after a
    // positive result.
    char buf[bgp_nlri_text_size];
    while (q < end) {
        int n = decode(ctx, q, unsigned(end - q), buf, sizeof buf);
        // Without a valid length the start of the next entry is unknown, so the rest is given up.
        // This still counts as success, because no bytes were missing from the capture.
        if (n == BGP_NLRI_ILLEGAL) {
            PRINT("\n\t    (illegal prefix length)");
            break;
        }
        if (n == BGP_NLRI_TRUNCATED)
            return 0;
        // An entry that overruns the attribute ends the list without a message and without the
        // truncation mark.
        if (n == BGP_NLRI_TOO_LONG)
            break;
        PRINT("\n\t      %s", buf);
        // Success is at least 1 byte, so the loop moves forward each time.
        q += n;
    }
    return 1;
}

// One next hop of the pair's kind from nh_left bytes at q; returns the
// bytes taken, 0 when fewer remain than it needs, -1 when not captured.
int print_next_hop(dissect_context *ctx, next_hop_kind kind, const uint8_t *q, unsigned nh_left)
{
    // The size is settled first, so that the length and capture checks are written once and the
    // second switch may read need bytes freely.
    unsigned need = 0;
    switch (kind) {
    case NH_IPV4: need = 4; break;
    case NH_IPV6: need = 16; break;
    case NH_RD_IPV4: need = 12; break;
    case NH_RD_IPV6: need = 24; break;
    // An NSAP has no size of its own here, so it takes the whole field and the field holds just
    // one next hop.
    case NH_NSAP: need = nh_left; break;
    // 8 bytes of route distinguisher and at least one of NSAP. With fewer than 9 left, need
    // becomes 9 so that the next test reports the field as too short.
    case NH_RD_NSAP: need = nh_left < 9 ? 9 : nh_left; break;
    case NH_NONE: return 0;
    }
    if (nh_left < need)
        return 0;
    if (!bytes_available(ctx, q, need))
        return -1;
    switch (kind) {
    case NH_IPV4:
        PRINT("%s", ipv4_to_name(ctx, get_span(q, 4)));
        break;
    case NH_IPV6:
        PRINT("%s", ipv6_to_name(ctx, get_span(q, 16)));
        break;
    case NH_RD_IPV4:
        PRINT("RD: %s, %s", bgp_rd_text(ctx, q), ipv4_to_name(ctx, get_span(q + 8, 4)));
        break;
    case NH_RD_IPV6:
        PRINT("RD: %s, %s", bgp_rd_text(ctx, q), ipv6_to_name(ctx, get_span(q + 8, 16)));
        break;
    case NH_NSAP:
        PRINT("%s", isonsap_string(ctx, get_span(q, need), need));
        break;
    case NH_RD_NSAP: {
        const uint8_t *nsap = q + 8;
        unsigned n = need - 8;
        PRINT("RD: %s, %s", bgp_rd_text(ctx, q), isonsap_string(ctx, get_span(nsap, n), n));
        // IPv4-mapped (RFC 4548: 47 0006 01) and IPv6-mapped (35 0000) NSAPs
        if (n >= 4 && get_u8(nsap) == 0x47 && get_u8(nsap + 1) == 0x00 && get_u8(nsap + 2) == 0x06 &&
            get_u8(nsap + 3) == 0x01) {
            if (!bytes_available(ctx, nsap + 4, 4))
                return -1;
            PRINT(" = %s", ipv4_to_name(ctx, get_span(nsap + 4, 4)));
        } else if (n >= 3 && get_u8(nsap) == 0x35 && get_u8(nsap + 1) == 0x00 && get_u8(nsap + 2) == 0x00) {
            if (!bytes_available(ctx, nsap + 3, 16))
                return -1;
            PRINT(" = %s", ipv6_to_name(ctx, get_span(nsap + 3, 16)));
        }
        break;
    }
    case NH_NONE:
        break;
    }
    return int(need);
}

// Multi-Protocol Reach NLRI (RFC 4760): AFI (2), SAFI (1), next-hop length
// (1), next hops, SNPA count (1), SNPAs {length (1), bytes}, NLRI.  Sets
// *dumped when the value was dumped.
int print_mp_reach(dissect_context *ctx, const uint8_t *p, unsigned length, bool *dumped)
{
    if (!bytes_available(ctx, p, 3))
        return 0;
    unsigned afi = get_be16(p);
    unsigned safi = get_u8(p + 2);
    print_afi_safi_line(ctx, afi, safi);
    const mp_pair_row *row = find_mp_pair(afi, safi);
    // A row can exist without a reach decoder, so both tests are needed.
    if (row == nullptr || row->reach == nullptr) {
        if (!bytes_available(ctx, p, length))
            return 0;
        PRINT("\n\t    no AFI %u / SAFI %u decoder", afi, safi);
        // The dump is made at any verbosity here, so *dumped has to stop print_bgp_attribute from
        // dumping the same bytes again at higher verbosity.
        print_unknown_data(ctx, p, "\n\t    ", int(length));
        *dumped = true;
        return 1;
    }
    if (!bytes_available(ctx, p + 3, 1))
        return 0;
    unsigned nh_length = get_u8(p + 3);
    const uint8_t *q = p + 4;
    if (nh_length != 0) {
        PRINT("\n\t    nexthop: ");
        unsigned nh_left = nh_length;
        bool first = true;
        // A field can carry several next hops of one kind: 32 bytes for an IPv6 pair print two
        // addresses separated by a comma. With 20 bytes the first takes 16, the remaining 4 are
        // too few, print_next_hop returns 0 and the loop ends with "invalid len".
        while (nh_left > 0) {
            if (!first)
                PRINT(", ");
            int n = print_next_hop(ctx, row->next_hop, q, nh_left);
            if (n < 0)
                return 0;
            if (n == 0) {
                PRINT("invalid len");
                break;
            }
            first = false;
            q += n;
            nh_left -= unsigned(n);
        }
    }
    PRINT(", nh-length: %u", nh_length);
    // Set from the stated length and not from where the loop stopped, so a next hop that could not
    // be read does not shift the SNPA count and the NLRI behind it.
    q = p + 4 + nh_length;
    if (!bytes_available(ctx, q, 1))
        return 0;
    unsigned snpa_count = get_u8(q);
    q += 1;
    if (snpa_count == 0) {
        PRINT(", no SNPA");
    } else {
        PRINT("\n\t    %u SNPA", snpa_count);
        for (unsigned i = 0; i < snpa_count; ++i) {
            if (!bytes_available(ctx, q, 1))
                return 0;
            unsigned snpa_length = get_u8(q);
            PRINT("\n\t      %d bytes", int(snpa_length));
            // Only the length of an SNPA is shown; its bytes are skipped, so they need no capture
            // check of their own. The next read from q has one.
            q += 1 + snpa_length;
        }
    }
    const uint8_t *end = p + length;
    // Nothing after the SNPAs is an empty list and a success, not a truncation.
    return q < end ? print_mp_nlri(ctx, row->reach, q, end) : 1;
}

// Multi-Protocol Unreach NLRI (RFC 4760): AFI (2), SAFI (1), withdrawn NLRI.
int print_mp_unreach(dissect_context *ctx, const uint8_t *p, unsigned length, bool *dumped)
{
    if (!bytes_available(ctx, p, 3))
        return 0;
    unsigned afi = get_be16(p);
    unsigned safi = get_u8(p + 2);
    print_afi_safi_line(ctx, afi, safi);
    // AFI and SAFI alone, with nothing withdrawn, announce the end of the initial routes for that
    // pair. It needs no decoder and is therefore handled before the table lookup.
    if (length == 3) {
        PRINT("\n\t      End-of-Rib Marker (empty NLRI)");
        return 1;
    }
    if (length < 3)
        return 1;
    const mp_pair_row *row = find_mp_pair(afi, safi);
    if (row == nullptr || row->unreach == nullptr) {
        PRINT("no AFI %u / SAFI %u decoder", afi, safi);
        // At verbosity above 1 print_bgp_attribute dumps the value itself, so it is dumped here
        // only at the lower levels. Either way it appears once.
        if (ctx->verbose <= 1) {
            print_unknown_data(ctx, p, "\n\t    ", int(length));
            *dumped = true;
        }
        return 1;
    }
    return print_mp_nlri(ctx, row->unreach, p + 3, p + length);
}

// Each community takes 8 bytes: a 2-byte type and a 6-byte value whose layout depends on the type.
// A length that is no multiple of 8 is reported and counts as handled; 0 is returned only for
// bytes not captured.
int print_extended_communities(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (length % 8 != 0) {
        PRINT("invalid len");
        return 1;
    }
    for (const uint8_t *c = p; c < p + length; c += 8) {
        if (!bytes_available(ctx, c, 8))
            return 0;
        unsigned type = get_be16(c);
        PRINT("\n\t    %s (0x%04x), Flags [%s]",
              value_name(bgp_ext_community_names, "unknown extd community typecode", type), type,
              flag_names(bgp_ext_community_flag_names, "none", type));
        switch (type) {
        case 2: // 2-byte AS : number
        case 3:
        case 10:
            // Bytes 00 02 fd e8 00 00 00 64 print as 65000:100, with the number shown again in
            // address form, 0.0.0.100.
            PRINT(": %u:%u (= %s)", get_be16(c + 2), get_be32(c + 4), ipv4_to_name(ctx, get_span(c + 4, 4)));
            break;
        case 258: // IPv4 address : number
        case 259:
        case 267:
        case 61706:
            PRINT(": %s:%u", ipv4_to_name(ctx, get_span(c + 2, 4)), get_be16(c + 6));
            break;
        case 514: // 4-byte AS : number
        case 515:
            PRINT(": %s:%u", bgp_as_text(ctx->asdot, get_be32(c + 2)), get_be16(c + 6));
            break;
        case 9:
            PRINT(": AS %u", get_be16(c + 2));
            break;
        case 5:
        case 261:
        case 263:
        case 517:
        case 32769:
        case 32773:
            PRINT("%s", ipv4_to_name(ctx, get_span(c + 2, 4)));
            break;
        case 774: // OSPF route type (RFC 4577): area, route type, options
        case 32768: {
            unsigned route_type = get_u8(c + 6);
            PRINT(": area:%s, router-type:%s, metric-type:%s%s", ipv4_to_name(ctx, get_span(c + 2, 4)),
                  value_name(bgp_ospf_route_type_names, "unknown (0x%02x)", route_type),
                  (get_u8(c + 7) & 1) ? "E2" : "", (route_type == 5 || route_type == 7) ? "E1" : "");
            break;
        }
        case 16388: { // link bandwidth: 2-byte AS, bytes per second as a float
            // get_be32 gives the value in host order, and memcpy then takes its bits over as a
            // float without breaking aliasing rules. Bytes become megabits: 125000000 bytes per
            // second print as 1000.000 Mbps.
            uint32_t bits = get_be32(c + 4);
            float bandwidth;
            memcpy(&bandwidth, &bits, sizeof bandwidth);
            PRINT(": bandwidth: %.3f Mbps", double(bandwidth) * 8 / 1000000);
            break;
        }
        case 32778: // layer-2 info (RFC 4761): encapsulation, control flags, MTU
            PRINT(": %s Control Flags [0x%02x]:MTU %u", value_name(l2vpn_encaps_names, "unknown encaps", get_u8(c + 2)),
                  get_u8(c + 3), get_be16(c + 4));
            break;
        default:
            // Also covers types that have a name but no case, such as the eigrp ones. All 8 bytes
            // are dumped, the type included.
            print_unknown_data(ctx, c, "\n\t      ", 8);
            break;
        }
    }
    return 1;
}

// PMSI tunnel (RFC 6514): flags (1), tunnel type (1), MPLS label (3),
// tunnel identifier.
int print_pmsi_tunnel(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    // The fixed part is 1 + 1 + 3 bytes; the identifier starts at byte 5, and since its size
    // depends on the tunnel type each case checks the capture again.
    if (!bytes_available(ctx, p, 5))
        return 0;
    unsigned flags = get_u8(p);
    unsigned type = get_u8(p + 1);
    // The label is the upper 20 bits of its 3 bytes, as in the NLRI, hence the shift by 4.
    PRINT("\n\t    Tunnel-type %s (%u), Flags [%s], MPLS Label %u", value_name(bgp_pmsi_tunnel_names, "Unknown", type),
          type, flag_names(bgp_pmsi_flag_names, "none", flags), get_be24(p + 2) >> 4);
    const uint8_t *id = p + 5;
    switch (type) {
    case 1:
        if (!bytes_available(ctx, id, 8))
            return 0;
        PRINT("\n\t      Extended-Tunnel-ID %s, P2MP-ID 0x%08x", ipv4_to_name(ctx, get_span(id, 4)), get_be32(id + 4));
        break;
    case 2:
    case 7:
        if (!bytes_available(ctx, id, 8))
            return 0;
        PRINT("\n\t      Root-Node %s, LSP-ID 0x%08x", ipv4_to_name(ctx, get_span(id, 4)), get_be32(id + 4));
        break;
    case 3:
        if (!bytes_available(ctx, id, 8))
            return 0;
        PRINT("\n\t      Root-Node %s, P-Group %s", ipv4_to_name(ctx, get_span(id, 4)),
              ipv4_to_name(ctx, get_span(id + 4, 4)));
        break;
    case 4:
    case 5:
        if (!bytes_available(ctx, id, 8))
            return 0;
        PRINT("\n\t      Sender %s, P-Group %s", ipv4_to_name(ctx, get_span(id, 4)),
              ipv4_to_name(ctx, get_span(id + 4, 4)));
        break;
    case 6:
        if (!bytes_available(ctx, id, 4))
            return 0;
        PRINT("\n\t      Tunnel-Endpoint %s", ipv4_to_name(ctx, get_span(id, 4)));
        break;
    default:
        // At higher verbosity print_bgp_attribute dumps the whole value, so the identifier is
        // dumped here only below that. The test for more than 5 also keeps length - 5 from
        // wrapping.
        if (ctx->verbose <= 1 && length > 5)
            print_unknown_data(ctx, id, "\n\t      ", int(length - 5));
        break;
    }
    return 1;
}

// The header of an attribute in left bytes at p: flags, type, length (2
// bytes with the extended-length flag, else 1).  Returns the header's
// length, 0 when it is not captured or does not fit.
unsigned read_attribute_header(dissect_context *ctx, const uint8_t *p, unsigned left, unsigned *flags,
                               unsigned *type, unsigned *length)
{
    if (!bytes_available(ctx, p, 2) || left < 2)
        return 0;
    *flags = get_u8(p);
    *type = get_u8(p + 1);
    // The flag decides between a 2-byte length (header of 4) and a 1-byte length (header of 3), so
    // the flags must be read before the header size is known. Flags 0x50 with length bytes 01 00
    // mean 256 bytes of value.
    unsigned header = (*flags & 0x10) ? 4 : 3;
    if (left < header || !bytes_available(ctx, p, header))
        return 0;
    *length = header == 4 ? get_be16(p + 2) : get_u8(p + 2);
    // *length is set only on this path, so callers have to test the result for 0 before they use
    // it.
    return header;
}

void print_attribute_line(dissect_context *ctx, const char *indent, unsigned flags, unsigned type, unsigned length)
{
    PRINT("%s%s (%u), length: %u", indent, value_name(bgp_attribute_names, "Unknown Attribute", type), type, length);
    if (flags != 0) {
        PRINT(", Flags [%s%s%s%s", (flags & 0x80) ? "O" : "", (flags & 0x40) ? "T" : "", (flags & 0x20) ? "P" : "",
              (flags & 0x10) ? "E" : "");
        // The four low bits have no letter and are shown in hex if any is set: flags 0x41 print as
        // "[T+1]".
        if (flags & 0x0f)
            PRINT("+%x", flags & 0x0f);
        PRINT("]: ");
    }
}

// Attribute Set (RFC 6368): origin AS (4), then attributes.
int print_attribute_set(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    // Too few bytes for the origin AS is treated like a missing capture, so the message ends with
    // the truncation mark.
    if (length < 4 || !bytes_available(ctx, p, 4))
        return 0;
    PRINT("\n\t    Origin AS: %s", bgp_as_text(ctx->asdot, get_be32(p)));
    const uint8_t *q = p + 4;
    unsigned left = length - 4;
    while (left > 0) {
        unsigned flags, type, alen;
        unsigned header = read_attribute_header(ctx, q, left, &flags, &type, &alen);
        if (header == 0)
            return 0;
        print_attribute_line(ctx, "\n\t      ", flags, type, alen);
        // Tested after the heading is printed, so the output names the attribute that does not
        // fit. The value must lie within the set before print_bgp_attribute may read it; since
        // left >= header, the subtraction cannot wrap.
        if (alen > left - header)
            return 0;
        // The inner attribute can be another set, which leads back here. Each level uses up the 4
        // bytes of origin AS and a header, so the lengths shrink and the recursion ends.
        if (!print_bgp_attribute(ctx, type, q + header, alen))
            return 0;
        q += header + alen;
        left -= header + alen;
    }
    return 1;
}

// Prints each segment as its bracket, the AS numbers and the closing bracket. The attribute does
// not say whether its AS numbers have 2 or 4 bytes, so for ATTR_AS_PATH the size is found by a
// trial walk first; ATTR_AS4_PATH is read with 4.
int print_as_path(dissect_context *ctx, unsigned type, const uint8_t *p, unsigned length)
{
    // A segment has a 2-byte header and numbers of 2 or 4 bytes, so a valid path is even in either
    // size.
    if (length % 2 != 0) {
        PRINT("invalid len");
        return 1;
    }
    if (length == 0) {
        PRINT("empty");
        return 1;
    }
    const uint8_t *end = p + length;
    // Kept unless the walk below proves 2 bytes, so a path that fits neither size is read with 4.
    unsigned as_size = 4;
    if (type == ATTR_AS_PATH) {
        // 2-byte AS numbers when the segments tile the value exactly.
        const uint8_t *q = p;
        while (q < end) {
            if (!bytes_available(ctx, q, 2))
                break;
            unsigned segment = get_u8(q);
            if (segment < 1 || segment > 4)
                break;
            // Steps over a segment as if its numbers had 2 bytes. For 02 02 fd e8 fd e9 the step
            // is 2 + 2 * 2 = 6, exactly the end, so the size is 2. For 02 01 00 00 fd e8 the step
            // is 4, the next segment type would be 0xfd, the walk stops and the size stays 4.
            q += 2 + 2 * unsigned(get_u8(q + 1));
            // Only landing exactly on the end counts; stepping past it leaves the loop with 4.
            if (q == end)
                as_size = 2;
        }
    }
    const uint8_t *q = p;
    while (q < end) {
        if (!bytes_available(ctx, q, 2))
            return 0;
        unsigned segment = get_u8(q);
        unsigned count = get_u8(q + 1);
        PRINT("%s", value_name(bgp_as_segment_open, "?", segment));
        for (unsigned i = 0; i < count; ++i) {
            const uint8_t *as = q + 2 + i * as_size;
            // The count comes from the packet, so each number is checked before it is read.
            if (!bytes_available(ctx, as, as_size))
                return 0;
            PRINT("%s ", bgp_as_text(ctx->asdot, as_size == 2 ? get_be16(as) : get_be32(as)));
        }
        PRINT("%s", value_name(bgp_as_segment_close, "?", segment));
        q += 2 + as_size * count;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Messages.

// OPEN capabilities in length bytes at p.
bool print_capabilities(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    const uint8_t *q = p;
    // Signed, because a capability may claim more than is left: with 5 left and clen 6 the result
    // is -3 and the loop ends, where an unsigned count would wrap and go on.
    long left = long(length);
    while (left > 0) {
        if (!bytes_available(ctx, q, 2))
            return false;
        unsigned code = get_u8(q);
        unsigned clen = get_u8(q + 1);
        const uint8_t *v = q + 2;
        // Checks the whole value once. This covers the reads of the graceful restart entries and
        // the dumps further down, which have no check of their own.
        if (!bytes_available(ctx, v, clen))
            return false;
        PRINT("\n\t      %s (%u), length: %u", value_name(bgp_capability_names, "Unknown", code), code, clen);
        bool known = true;
        switch (code) {
        case 1: { // multiprotocol: AFI (2), reserved (1), SAFI (1)
            if (!bytes_available(ctx, v, 4))
                return false;
            unsigned afi = get_be16(v), safi = get_u8(v + 3);
            PRINT("\n\t\tAFI %s (%u), SAFI %s (%u)", value_name(address_family_names, "Unknown", afi), afi,
                  value_name(bgp_safi_names, "Unknown", safi), safi);
            break;
        }
        case 64: { // graceful restart: flags and time (2), then {AFI, SAFI, flags}
            if (!bytes_available(ctx, v, 2))
                return false;
            // The time is the low 12 bits and the restart flag the top bit of the same 2 bytes: 80
            // 78 prints flag R and 120 s.
            PRINT("\n\t\tRestart Flags: [%s], Restart Time %us", (get_u8(v) & 0x80) ? "R" : "none",
                  get_be16(v) & 0xfff);
            // Needs the 2 bytes read above and at least one 4-byte entry, so 6 is the smallest
            // length with a list. The division drops an incomplete last entry: a length of 10
            // gives (10 - 2) / 4 = 2 entries.
            if (clen > 5) {
                for (unsigned i = 0; i < (clen - 2) / 4; ++i) {
                    const uint8_t *e = v + 2 + 4 * i;
                    unsigned afi = get_be16(e), safi = get_u8(e + 2);
                    PRINT("\n\t\t  AFI %s (%u), SAFI %s (%u), Forwarding state preserved: %s",
                          value_name(address_family_names, "Unknown", afi), afi,
                          value_name(bgp_safi_names, "Unknown", safi), safi, (get_u8(e + 3) & 0x80) ? "yes" : "no");
                }
            }
            break;
        }
        case 65: // 4-byte AS numbers
            if (clen == 4)
                PRINT("\n\t\t 4 Byte AS %s", bgp_as_text(ctx->asdot, get_be32(v)));
            break;
        case 2:
        case 128:
            break;
        default:
            known = false;
            PRINT("\n\t\tno decoder for Capability %u", code);
            print_unknown_data(ctx, v, "\n\t\t", int(clen));
            break;
        }
        // The default branch has already dumped its value, so only decoded capabilities are dumped
        // here.
        if (known && ctx->verbose > 1 && clen != 0)
            print_unknown_data(ctx, v, "\n\t\t", int(clen));
        q = v + clen;
        left -= 2 + long(clen);
    }
    return true;
}

bool print_bgp_open(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    // 19 bytes of header and 10 of fixed fields; the last of them, at byte 28, is the length of
    // the parameters.
    if (!bytes_available(ctx, p, 29))
        return false;
    PRINT("\n\t  Version %d, ", get_u8(p + 19));
    PRINT("my AS %s, ", bgp_as_text(ctx->asdot, get_be16(p + 20)));
    PRINT("Holdtime %us, ", get_be16(p + 22));
    PRINT("ID %s", ipv4_to_name(ctx, get_span(p + 24, 4)));
    unsigned optlen = get_u8(p + 28);
    PRINT("\n\t  Optional parameters, length: %u", optlen);
    // The parameters start at byte 29, so the message must have at least 29 + optlen bytes. With
    // optlen 8 that is 37; at 36 the length is printed and the parameters are left alone.
    if (optlen == 0 || length <= 28 + optlen)
        return true;
    const uint8_t *q = p + 29;
    unsigned left = optlen;
    while (left > 0) {
        if (!bytes_available(ctx, q, 2))
            return false;
        unsigned type = get_u8(q);
        unsigned plen = get_u8(q + 1);
        // A parameter longer than what is left is shown by number and length and ends the list.
        // The test also keeps left from wrapping in the subtraction below.
        if (2 + plen > left) {
            PRINT("\n\t     Option %d, length: %u", int(type), plen);
            break;
        }
        PRINT("\n\t    Option %s (%u), length: %u", value_name(bgp_open_option_names, "Unknown", type), type, plen);
        if (type == 2) {
            if (!print_capabilities(ctx, q + 2, plen))
                return false;
        } else {
            PRINT("\n\t      no decoder for option %u", type);
        }
        q += 2 + plen;
        left -= 2 + plen;
    }
    return true;
}

bool print_bgp_update(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (!bytes_available(ctx, p, 21) || length < 21)
        return false;
    unsigned withdrawn = get_be16(p + 19);
    const uint8_t *q = p + 21;
    // Only the size of the withdrawn routes is printed; the routes are stepped over.
    if (withdrawn != 0) {
        if (21 + withdrawn > length || !bytes_available(ctx, q, withdrawn))
            return false;
        PRINT("\n\t  Withdrawn routes: %d bytes", int(withdrawn));
        q += withdrawn;
    }
    unsigned used = 21 + withdrawn;
    // used counts from the start of the message and already includes the withdrawn routes. The 2
    // bytes of attribute length must lie inside the message as well as in the capture.
    if (used + 2 > length || !bytes_available(ctx, q, 2))
        return false;
    unsigned attr_length = get_be16(q);
    q += 2;
    used += 2;
    // Both lengths are 0 and nothing follows, which makes the message 19 + 2 + 2 = 23 bytes long.
    // An UPDATE without attributes but with routes is longer and does not match.
    if (withdrawn == 0 && attr_length == 0 && used == length) {
        PRINT("\n\t  End-of-Rib Marker (empty NLRI)");
        return true;
    }
    // Attributes: each must fit in the attribute length and the message.
    unsigned attr_left = attr_length < length - used ? attr_length : length - used;
    // A single byte left over is too short for flags and type and ends the loop without a message.
    while (attr_left >= 2) {
        unsigned flags, type, alen;
        unsigned header = read_attribute_header(ctx, q, attr_left, &flags, &type, &alen);
        if (header == 0)
            return false;
        print_attribute_line(ctx, "\n\t  ", flags, type, alen);
        // The heading above is already printed, so the truncation mark follows the attribute that
        // does not fit.
        if (alen > attr_left - header)
            return false;
        if (!print_bgp_attribute(ctx, type, q + header, alen))
            return false;
        q += header + alen;
        attr_left -= header + alen;
    }
    // IPv4 NLRI from the end of the attribute length to the end of the message.
    if (23 + withdrawn + attr_length >= length)
        return true;
    // Computed from the two length fields and not from q, so bytes that the attribute loop left
    // over are not taken for routes.
    q = p + 23 + withdrawn + attr_length;
    PRINT("\n\t  Updated routes:");
    char buf[bgp_nlri_text_size];
    while (q < p + length) {
        int n = decode_prefix4(ctx, q, unsigned(p + length - q), buf, sizeof buf);
        if (n == BGP_NLRI_ILLEGAL) {
            PRINT("\n\t    (illegal prefix length)");
            return true;
        }
        // The remaining failures, an entry cut off by the capture or by the end of the message,
        // both produce the truncation mark here; print_mp_nlri makes that difference, this loop
        // does not.
        if (n < 0)
            return false;
        PRINT("\n\t    %s", buf);
        q += n;
    }
    return true;
}

bool print_bgp_notification(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (!bytes_available(ctx, p, 21))
        return false;
    if (length <= 20)
        return true;
    unsigned code = get_u8(p + 19);
    unsigned subcode = get_u8(p + 20);
    PRINT(", %s (%u)", value_name(bgp_notify_code_names, "Unknown Error", code), code);
    // Stays null for codes without a subcode table here, which then print no subcode. Code 7 is
    // the exception: it is handled separately below because its text has no comma.
    const value_name_table *subcodes = nullptr;
    switch (code) {
    case 1: subcodes = bgp_header_error_names; break;
    case 2: subcodes = bgp_open_error_names; break;
    case 3: subcodes = bgp_update_error_names; break;
    case 6: subcodes = bgp_cease_names; break;
    default: break;
    }
    if (subcodes != nullptr)
        PRINT(", subcode %s (%u)", value_name(subcodes, "Unknown", subcode), subcode);
    else if (code == 7)
        PRINT(" subcode %s (%u)", value_name(bgp_capability_error_names, "Unknown", subcode), subcode);
    // RFC 4486: maximum number of prefixes reached, with AFI, SAFI, limit.
    if (code == 6 && subcode == 1 && length >= 28) {
        // The data is AFI (2), SAFI (1) and limit (4), 7 bytes from byte 21, hence the minimum
        // length of 28 above. A shorter cease message just prints its subcode.
        const uint8_t *d = p + 21;
        if (!bytes_available(ctx, d, 7))
            return false;
        unsigned afi = get_be16(d), safi = get_u8(d + 2);
        PRINT(", AFI %s (%u), SAFI %s (%u), Max Prefixes: %u", value_name(address_family_names, "Unknown", afi), afi,
              value_name(bgp_safi_names, "Unknown", safi), safi, get_be32(d + 3));
    }
    return true;
}

bool print_bgp_route_refresh(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (!bytes_available(ctx, p, 23))
        return false;
    if (length <= 22)
        return true;
    // The reserved byte at 21 is skipped.
    unsigned afi = get_be16(p + 19), safi = get_u8(p + 22);
    PRINT("\n\t  AFI %s (%u), SAFI %s (%u)", value_name(address_family_names, "Unknown", afi), afi,
          value_name(bgp_safi_names, "Unknown", safi), safi);
    if (ctx->verbose > 1 && bytes_available(ctx, p, length))
        print_unknown_data(ctx, p, "\n\t  ", int(length));
    return true;
}

// One message at p, its header captured.  Returns its length, or 0 when
// the packet must end here.
unsigned print_bgp_message(dissect_context *ctx, const uint8_t *p)
{
    unsigned length = get_be16(p + 16);
    unsigned type = get_u8(p + 18);
    // The length covers the header, so anything below 19 is wrong. Returning 0 ends the scan; a
    // length of 0 taken at its word would leave print_bgp at the same place.
    if (length < bgp_header_length) {
        PRINT("\n[|BGP Bogus header length %u < %u]", length, bgp_header_length);
        return 0;
    }
    // The body printers run only when the whole message is captured. With length 100 and 60 bytes
    // captured, just the message type is printed and the scan ends.
    if (!bytes_available(ctx, p, length)) {
        PRINT("\n[|BGP %s]", value_name(bgp_message_type_names, "Unknown Message Type", type));
        return 0;
    }
    PRINT("\n\t%s Message (%u), length: %u", value_name(bgp_message_type_names, "Unknown", type), type, length);
    bool ok = true;
    switch (type) {
    case BGP_OPEN: ok = print_bgp_open(ctx, p, length); break;
    case BGP_UPDATE: ok = print_bgp_update(ctx, p, length); break;
    case BGP_NOTIFICATION: ok = print_bgp_notification(ctx, p, length); break;
    case BGP_KEEPALIVE: break;
    case BGP_ROUTE_REFRESH: ok = print_bgp_route_refresh(ctx, p, length); break;
    default:
        PRINT("\n\t  no Message %u decoder", type);
        print_unknown_data(ctx, p, "\n\t  ", int(length));
        break;
    }
    // A body that does not add up gets the mark, yet its length is still returned: the length
    // field was usable, so the next message can be found and decoded.
    if (!ok)
        PRINT("%s", tstr);
    return length;
}

// The caller must have checked that all 16 bytes are captured.
bool is_marker(const uint8_t *p)
{
    for (unsigned i = 0; i < bgp_marker_length; ++i)
        if (get_u8(p + i) != 0xff)
            return false;
    return true;
}

} // namespace

// Outside the unnamed namespace, and used further up by print_extended_communities, so its
// declaration has to come from an included header.
constexpr value_name_table l2vpn_encaps_names[] = {
    {0, "Reserved"},
    {1, "Frame Relay"},
    {2, "ATM AAL5 VCC transport"},
    {3, "ATM transparent cell transport"},
    {4, "Ethernet VLAN"},
    {5, "Ethernet"},
    {6, "Cisco-HDLC"},
    {7, "PPP"},
    {8, "SONET/SDH Circuit Emulation Service over MPLS"},
    {9, "ATM n-to-one VCC cell transport"},
    {10, "ATM n-to-one VPC cell transport"},
    {11, "IP Layer2 Transport"},
    {12, "ATM one-to-one VCC Cell Mode"},
    {13, "ATM one-to-one VPC Cell Mode"},
    {14, "ATM AAL5 PDU VCC transport"},
    {15, "Frame-Relay Port mode"},
    {16, "SONET/SDH Circuit Emulation over Packet"},
    {17, "Structure-agnostic E1 over Packet"},
    {18, "Structure-agnostic T1 (DS1) over Packet"},
    {19, "Structure-agnostic E3 over Packet"},
    {20, "Structure-agnostic T3 (DS3) over Packet"},
    {21, "CESoPSN basic mode"},
    {22, "TDMoIP basic mode"},
    {23, "CESoPSN TDM with CAS"},
    {24, "TDMoIP TDM with CAS"},
    {64, "IP-interworking"},
    {0, nullptr},
};

// Gives other files the prefix decoder under the contract of the NLRI decoders: bytes consumed on
// success, a BGP_NLRI code otherwise, with buf valid only on success.
int bgp_decode_prefix4(dissect_context *ctx, const uint8_t *p, unsigned left, char *buf, size_t size)
{
    return decode_prefix4(ctx, p, left, buf, size);
}

int bgp_decode_prefix6(dissect_context *ctx, const uint8_t *p, unsigned left, char *buf, size_t size)
{
    return decode_prefix6(ctx, p, left, buf, size);
}

// Prints one attribute value, for print_bgp_update and again for print_attribute_set. The callers
// have checked that the value fits into what encloses it; the capture is checked here or in the
// helper. Returns 0 when bytes are missing. A wrong length prints "invalid len" and returns 1, so
// the attributes after it are still shown.
int print_bgp_attribute(dissect_context *ctx, unsigned type, const uint8_t *p, unsigned length)
{
    // Set when the value has been dumped already, so that the dump at the end does not repeat it.
    bool dumped = false;
    int ok = 1;
    switch (type) {
    case ATTR_ORIGIN:
        if (length != 1)
            PRINT("invalid len");
        else if (!bytes_available(ctx, p, 1))
            return 0;
        else
            PRINT("%s", value_name(bgp_origin_names, "Unknown Origin Typecode", get_u8(p)));
        break;
    case ATTR_AS_PATH:
    case ATTR_AS4_PATH:
        ok = print_as_path(ctx, type, p, length);
        break;
    case ATTR_NEXT_HOP:
    case ATTR_ORIGINATOR_ID:
        if (length != 4)
            PRINT("invalid len");
        else if (!bytes_available(ctx, p, 4))
            return 0;
        else
            PRINT("%s", ipv4_to_name(ctx, get_span(p, 4)));
        break;
    case ATTR_MED:
    case ATTR_LOCAL_PREF:
        if (length != 4)
            PRINT("invalid len");
        else if (!bytes_available(ctx, p, 4))
            return 0;
        else
            PRINT("%u", get_be32(p));
        break;
    case ATTR_ATOMIC_AGGREGATE:
        if (length != 0)
            PRINT("invalid len");
        break;
    case ATTR_AGGREGATOR:
    case ATTR_AGGREGATOR4: {
        // The AS number is followed by a 4-byte address. ATTR_AGGREGATOR may have an AS of 2 or 4
        // bytes, so a length of 6 or 8; ATTR_AGGREGATOR4 has 4 bytes only, so 8.
        if (type == ATTR_AGGREGATOR4 ? length != 8 : (length != 6 && length != 8)) {
            PRINT("invalid len");
            break;
        }
        if (!bytes_available(ctx, p, length))
            return 0;
        // What is left without the address is the AS number, 2 or 4 bytes, and is also the offset
        // of the address.
        unsigned as_size = length - 4;
        PRINT(" AS #%s, origin %s", bgp_as_text(ctx->asdot, as_size == 2 ? get_be16(p) : get_be32(p)),
              ipv4_to_name(ctx, get_span(p + as_size, 4)));
        break;
    }
    case ATTR_COMMUNITY:
        if (length % 4 != 0) {
            PRINT("invalid len");
            break;
        }
        for (unsigned i = 0; i < length; i += 4) {
            if (!bytes_available(ctx, p + i, 4))
                return 0;
            uint32_t community = get_be32(p + i);
            switch (community) {
            case 0xffffff01: PRINT(" NO_EXPORT"); break;
            case 0xffffff02: PRINT(" NO_ADVERTISE"); break;
            case 0xffffff03: PRINT(" NO_EXPORT_SUBCONFED"); break;
            default:
                // The upper 16 bits are the AS and the lower ones its own value: 0x00640001 prints
                // as 100:1. The comma is left out after the last community.
                PRINT("%u:%u%s", community >> 16, community & 0xffff, i + 4 < length ? ", " : "");
                break;
            }
        }
        break;
    case ATTR_CLUSTER_LIST:
        if (length % 4 != 0) {
            PRINT("invalid len");
            break;
        }
        for (unsigned i = 0; i < length; i += 4) {
            if (!bytes_available(ctx, p + i, 4))
                return 0;
            PRINT("%s%s", ipv4_to_name(ctx, get_span(p + i, 4)), i + 4 < length ? ", " : "");
        }
        break;
    case ATTR_MP_REACH:
        ok = print_mp_reach(ctx, p, length, &dumped);
        break;
    case ATTR_MP_UNREACH:
        ok = print_mp_unreach(ctx, p, length, &dumped);
        break;
    case ATTR_EXT_COMMUNITY:
        ok = print_extended_communities(ctx, p, length);
        break;
    case ATTR_PMSI_TUNNEL:
        ok = print_pmsi_tunnel(ctx, p, length);
        break;
    case ATTR_ATTR_SET:
        // Returns past the common dump below, since each attribute inside the set went through
        // this function and was dumped there if the verbosity asks for it.
        return print_attribute_set(ctx, p, length);
    default:
        PRINT("\n\t    no Attribute %u decoder", type);
        print_unknown_data(ctx, p, "\n\t    ", int(length));
        dumped = true;
        break;
    }
    if (!ok)
        return 0;
    // Decoded values are dumped as well at higher verbosity, unless they are empty or the bytes
    // were shown already.
    if (ctx->verbose > 1 && length != 0 && !dumped)
        print_unknown_data(ctx, p, "\n\t    ", int(length));
    return 1;
}

// TCP may deliver a segment that starts in the middle of a message, so the input is searched for a
// marker instead of being read from its first byte. At verbosity 0 just the protocol name is
// printed.
void print_bgp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    PRINT(": BGP");
    if (ctx->verbose == 0)
        return;
    size_t captured = bytes_left(ctx, p);
    // The shorter of segment and capture, so that get_u8 at the top of the loop stays inside both.
    const uint8_t *end = p + (length < captured ? length : captured);
    const uint8_t *scan_start = p;
    const uint8_t *q = p;
    while (q < end) {
        if (get_u8(q) != 0xff) {
            ++q;
            continue;
        }
        // Fewer than 16 bytes remain, so no whole marker can follow and the scan ends without a
        // mark.
        if (!bytes_available(ctx, q, bgp_marker_length))
            return;
        if (!is_marker(q)) {
            // Moves on by one byte only, because a marker may begin at any position, even right
            // after a stray 0xff.
            ++q;
            continue;
        }
        // A marker was found but its length and type are cut off, so there is no message to hand
        // over.
        if (!bytes_available(ctx, q, bgp_header_length)) {
            PRINT(" %s", tstr);
            return;
        }
        // Bytes were skipped since the last message or the start, such as the tail of a message
        // from an earlier segment; the mark shows the gap.
        if (q != scan_start)
            PRINT(" %s", tstr);
        unsigned n = print_bgp_message(ctx, q);
        // 0 means the length was bogus or the message was not fully captured, and without a usable
        // length the next message cannot be located.
        if (n == 0)
            return;
        q += n;
        // The next message is expected right here, so a scan that finds it at once prints no gap
        // mark.
        scan_start = q;
    }
}
