// ICMPv6 (RFC 4443) with neighbour discovery (RFC 4861: router and
// neighbour solicitation and advertisement, redirect, and their options),
// route information (RFC 4191), DNS options (RFC 8106), the advertisement
// interval and home agent options and the mobile IPv6 home agent and
// prefix messages (RFC 6275).
//
// Header, big-endian: type (0), code (1), checksum (2-3), a 32-bit field
// (4-7) whose meaning depends on the type (echo identifier and sequence,
// MTU, pointer, flags), then the body from byte 8.  Error messages quote
// the offending packet from its IPv6 header on.  Neighbour-discovery
// options are type (1), length in 8-byte units (1), then data.
#include "printers/printers.h"

#include "checksum/checksum.h"
#include "dissect/cursor.h"
#include "names/names.h"
#include "printers/network/icmp6_extra.h"

#include <cstdio>

namespace {

// These values pick the branch in print_details. A type that has a name in icmp6_type_names but no
// constant here goes either through icmp6_handoffs or to print_other_type.
constexpr uint8_t ICMP6_DST_UNREACH = 1;
constexpr uint8_t ICMP6_PACKET_TOO_BIG = 2;
constexpr uint8_t ICMP6_TIME_EXCEEDED = 3;
constexpr uint8_t ICMP6_PARAM_PROB = 4;
constexpr uint8_t ICMP6_ECHO_REQUEST = 128;
constexpr uint8_t ICMP6_ECHO_REPLY = 129;
constexpr uint8_t ND_ROUTER_SOLICIT = 133;
constexpr uint8_t ND_ROUTER_ADVERT = 134;
constexpr uint8_t ND_NEIGHBOR_SOLICIT = 135;
constexpr uint8_t ND_NEIGHBOR_ADVERT = 136;
constexpr uint8_t ND_REDIRECT = 137;
constexpr uint8_t IND_SOLICIT = 141;
constexpr uint8_t IND_ADVERT = 142;
constexpr uint8_t ICMP6_HADISCOV_REQUEST = 144;
constexpr uint8_t ICMP6_HADISCOV_REPLY = 145;
constexpr uint8_t ICMP6_MOBILEPREFIX_SOLICIT = 146;
constexpr uint8_t ICMP6_MOBILEPREFIX_ADVERT = 147;

constexpr uint8_t ICMP6_DST_UNREACH_NOPORT = 4;

constexpr uint8_t ND_OPT_SOURCE_LINKADDR = 1;
constexpr uint8_t ND_OPT_TARGET_LINKADDR = 2;
constexpr uint8_t ND_OPT_PREFIX_INFORMATION = 3;
constexpr uint8_t ND_OPT_REDIRECTED_HEADER = 4;
constexpr uint8_t ND_OPT_MTU = 5;
constexpr uint8_t ND_OPT_ADVINTERVAL = 7;
constexpr uint8_t ND_OPT_HOMEAGENT_INFO = 8;
constexpr uint8_t ND_OPT_ROUTE_INFO = 24;
constexpr uint8_t ND_OPT_RDNSS = 25;
constexpr uint8_t ND_OPT_DNSSL = 31;

// Size of the fixed IPv6 header alone; find_upper_layer starts here and adds the size of each
// extension header it passes.
constexpr unsigned IP6_HEADER_LENGTH = 40;

// Used only for the name that print_icmp6 prints before any decoding, so adding a row does not
// make a type decoded. Types 200 and 201, for instance, get their name here and then the length
// and raw bytes of print_other_type.
constexpr value_name_table icmp6_type_names[] = {
    {1, "destination unreachable"},
    {2, "packet too big"},
    {3, "time exceeded in-transit"},
    {4, "parameter problem"},
    {128, "echo request"},
    {129, "echo reply"},
    {130, "multicast listener query"},
    {131, "multicast listener report"},
    {132, "multicast listener done"},
    {133, "router solicitation"},
    {134, "router advertisement"},
    {135, "neighbor solicitation"},
    {136, "neighbor advertisement"},
    {137, "redirect"},
    {138, "router renumbering"},
    {139, "who-are-you request"},
    {140, "who-are-you reply"},
    {141, "inverse neighbor solicitation"},
    {142, "inverse neighbor advertisement"},
    {143, "multicast listener report v2"},
    {144, "ha discovery request"},
    {145, "ha discovery reply"},
    {146, "mobile router solicitation"},
    {147, "mobile router advertisement"},
    {155, "RPL"},
    {200, "mtrace response"},
    {201, "mtrace message"},
    {0, nullptr},
};

// The closing row is recognisable only by its null name, because 0 is also the value of a real
// code in this table.
constexpr value_name_table icmp6_unreach_code_names[] = {
    {0, "unreachable route"},
    {1, " unreachable prohibited"},
    {2, "beyond scope"},
    {3, "unreachable address"},
    {4, "unreachable port"},
    {0, nullptr},
};

// The two bits 0x18 of the same byte are left out on purpose of the table: they form a number
// rather than flags, and router_pref_name prints them.
constexpr value_name_table ra_flag_names[] = {
    {0x80, "managed"},
    {0x40, "other stateful"},
    {0x20, "home agent"},
    {0, nullptr},
};

// Indexed by a two-bit field, so it must keep exactly four entries in this order.
constexpr const char *router_pref_names[] = {"medium", "high", "rsv", "low"};

// The masks apply to the whole 32-bit field at bytes 4-7, so these flags are the top three bits of
// byte 4: a first byte of 0x60 prints as solicited and override.
constexpr value_name_table na_flag_names[] = {
    {0x80000000, "router"},
    {0x40000000, "solicited"},
    {0x20000000, "override"},
    {0, nullptr},
};

// Besides giving names, this table decides through is_known_nd_option which options reach
// print_nd_option_body. A row added here without a case there prints its heading and no decoded
// value.
constexpr value_name_table nd_option_names[] = {
    {1, "source link-address"},
    {2, "destination link-address"},
    {3, "prefix info"},
    {4, "redirected header"},
    {5, "mtu"},
    {7, "advertisement interval"},
    {8, "homeagent information"},
    {24, "route info"},
    {25, "rdnss"},
    {31, "dnssl"},
    {0, nullptr},
};

constexpr value_name_table prefix_info_flag_names[] = {
    {0x80, "onlink"},
    {0x40, "auto"},
    {0x20, "router"},
    {0, nullptr},
};

// Messages decoded by the listener-discovery, node-information, router
// renumbering and RPL printers, which take (context, message, length).
// A row without a printer is printed like an unknown type.
using icmp6_message_printer = void (*)(dissect_context *ctx, const uint8_t *p, unsigned length);

struct icmp6_handoff {
    uint8_t type;
    icmp6_message_printer printer;
};

// print_details consults these rows only for types that have no case of their own, so a row for a
// type already handled there would have no effect.
constexpr icmp6_handoff icmp6_handoffs[] = {
    {130, print_mld_query}, // print_mld or print_mldv2_query, by length
    {131, print_mld},
    {132, print_mld},
    {143, print_mldv2_report},
    {138, print_router_renum},
    {139, print_node_info},
    {140, print_node_info},
    {155, print_rpl},
};

// Returns the first row for the type, or nullptr, which sends the type to print_other_type.
const icmp6_handoff *find_handoff(uint8_t type)
{
    for (const icmp6_handoff &row : icmp6_handoffs)
        if (row.type == type)
            return &row;
    return nullptr;
}

const char *router_pref_name(uint8_t flags)
{
    // The preference is in bits 3 and 4, and the mask keeps the index within 0 to 3. A flags byte
    // of 0x18 gives 3, "low"; 0x08 gives 1, "high". Router advertisements and route information
    // options share this layout.
    return router_pref_names[(flags >> 3) & 3];
}

// Returns either a constant string or buf, so the result is valid only as long as the caller's
// buffer. The longest number, 4294967294 with its "s", takes 12 bytes with the terminator and fits
// the 16-byte buffers used here.
const char *format_lifetime(uint32_t lifetime, char *buf, size_t size)
{
    if (lifetime == 0xffffffff)
        return "infinity";
    snprintf(buf, size, "%us", lifetime);
    return buf;
}

// Prints count bytes as colon-separated hex and checks nothing itself; the caller must know that
// they are captured.
void print_link_addr(dissect_context *ctx, const uint8_t *p, unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
        PRINT(i == 0 ? "%02x" : ":%02x", get_u8(p + i));
}

// The TCP or UDP header behind the IPv6 header quoted at ip6, walking the
// extension headers that may come first; nullptr when there is none or the
// walk leaves the captured bytes.
const uint8_t *find_upper_layer(dissect_context *ctx, const uint8_t *ip6, unsigned *protocol)
{
    // Byte 6 of the IPv6 header is its next-header field, which says what follows the fixed 40
    // bytes.
    if (!bytes_available(ctx, ip6 + 6, 1))
        return nullptr;
    unsigned next = get_u8(ip6 + 6);
    const size_t captured = bytes_left(ctx, ip6);
    size_t at = IP6_HEADER_LENGTH;
    // Each pass advances by at least 8 bytes, even when a length byte is zero, so the walk ends at
    // the latest when it reaches the end of the capture. A quoted header captured for less than 40
    // bytes never enters the loop.
    while (at < captured) {
        const uint8_t *h = ip6 + at;
        switch (next) {
        case 6:
        case 17:
            // Only the destination port, bytes 2-3 in both TCP and UDP, is needed by
            // print_unreachable, so the rest of the transport header may be missing.
            if (!bytes_available(ctx, h + 2, 2))
                return nullptr;
            *protocol = next;
            return h;
        // Hop-by-hop, routing and destination options headers count their length in 8-byte units
        // without the first one: a length byte of 0 means 8 bytes, 2 means 24.
        case 0:
        case 43:
        case 60:
            if (!bytes_available(ctx, h + 1, 1))
                return nullptr;
            next = get_u8(h);
            at += (size_t(get_u8(h + 1)) + 1) * 8;
            break;
        case 44:
            if (!bytes_available(ctx, h + 2, 2))
                return nullptr;
            // The mask drops the reserved and more-fragments bits and keeps the offset. A non-zero
            // offset means a later fragment, whose data does not begin with a transport header, so
            // no port can be read. A first fragment passes, even with more to come.
            if ((get_be16(h + 2) & 0xfff8) != 0)
                return nullptr;
            next = get_u8(h);
            at += 8;
            break;
        // The authentication header counts in 4-byte units less two, unlike the other extension
        // headers: a length byte of 4 means (4 + 2) * 4 = 24 bytes.
        case 51:
            if (!bytes_available(ctx, h + 1, 1))
                return nullptr;
            next = get_u8(h);
            at += (size_t(get_u8(h + 1)) + 2) * 4;
            break;
        // Any other protocol, including ESP, has no ports this walk can reach.
        default:
            return nullptr;
        }
    }
    return nullptr;
}

// The body of one option whose length byte is len (the whole option is
// captured); false when the option list must end with the marker.
bool print_nd_option_body(dissect_context *ctx, const uint8_t *opt, unsigned len, const uint8_t *first_option)
{
    const unsigned type = get_u8(opt);
    const unsigned size = len * 8;
    // Two buffers keep the valid and preferred lifetimes apart; format_lifetime may return a
    // pointer into the one it is given.
    char life1[16], life2[16];
    switch (type) {
    case ND_OPT_SOURCE_LINKADDR:
    case ND_OPT_TARGET_LINKADDR:
        // The address fills the option after its type and length bytes, so its size follows from
        // len: one unit leaves 6 bytes, the size of an Ethernet address. print_nd_options rejects
        // a len of 0, which keeps the subtraction from wrapping.
        print_link_addr(ctx, opt + 2, size - 2);
        return true;
    case ND_OPT_PREFIX_INFORMATION:
        if (!bytes_available(ctx, opt, 32))
            return false;
        // A prefix information option is 4 units, or 32 bytes. Another length is flagged with
        // "badlen" after the prefix length, and the fields are still printed from their usual
        // offsets once 32 bytes are captured.
        PRINT("%s/%u%s, Flags [%s], valid time %s", ipv6_to_name(ctx, get_span(opt + 16, 16)), get_u8(opt + 2),
              len != 4 ? "badlen" : "", flag_names(prefix_info_flag_names, "none", get_u8(opt + 3)),
              format_lifetime(get_be32(opt + 4), life1, sizeof life1));
        PRINT(", pref. time %s", format_lifetime(get_be32(opt + 8), life2, sizeof life2));
        return true;
    case ND_OPT_REDIRECTED_HEADER:
        print_unknown_data(ctx, opt, "\n\t    ", int(size));
        return true;
    case ND_OPT_MTU:
        if (!bytes_available(ctx, opt + 4, 4))
            return false;
        PRINT(" %u%s", get_be32(opt + 4), len != 1 ? "bad option length" : "");
        return true;
    case ND_OPT_ADVINTERVAL:
        if (!bytes_available(ctx, opt + 4, 4))
            return false;
        PRINT(" %ums", get_be32(opt + 4));
        return true;
    case ND_OPT_HOMEAGENT_INFO:
        if (!bytes_available(ctx, opt + 4, 4))
            return false;
        PRINT(" preference %u, lifetime %u", get_be16(opt + 4), get_be16(opt + 6));
        return true;
    case ND_OPT_ROUTE_INFO: {
        if (!bytes_available(ctx, opt + 4, 4))
            return false;
        // Starts as all zeros because the option may carry only part of the prefix, or none. With
        // len 1 the address stays ::, with len 2 the upper 8 bytes are filled in, and with len 3
        // all 16 are. Other lengths end the option list.
        uint8_t prefix[16] = {};
        if (len == 2) {
            if (!bytes_available(ctx, opt + 8, 8))
                return false;
            get_bytes(prefix, opt + 8, 8);
        } else if (len == 3) {
            if (!bytes_available(ctx, opt + 8, 16))
                return false;
            get_bytes(prefix, opt + 8, 16);
        } else if (len != 1) {
            return false;
        }
        PRINT(" %s/%u", ipv6_to_name(ctx, prefix), get_u8(opt + 2));
        PRINT(", pref=%s", router_pref_name(get_u8(opt + 3)));
        PRINT(", lifetime=%s", format_lifetime(get_be32(opt + 4), life1, sizeof life1));
        return true;
    }
    case ND_OPT_RDNSS: {
        if (!bytes_available(ctx, opt + 4, 4))
            return false;
        PRINT(" lifetime %us,", get_be32(opt + 4));
        // The first unit holds the type, length and lifetime, and each address takes two more
        // units. A len of 5 gives (5 - 1) / 2 = 2 addresses; the division drops an odd unit left
        // over.
        const unsigned count = (len - 1) / 2;
        for (unsigned i = 0; i < count; ++i) {
            const uint8_t *addr = opt + 8 + 16 * i;
            if (!bytes_available(ctx, addr, 16))
                return false;
            PRINT(" addr: %s", ipv6_to_name(ctx, get_span(addr, 16)));
        }
        return true;
    }
    case ND_OPT_DNSSL: {
        if (!bytes_available(ctx, opt + 4, 4))
            return false;
        PRINT(" lifetime %us, domain(s):", get_be32(opt + 4));
        const uint8_t *end = opt + size;
        const uint8_t *name = opt + 8;
        // Names follow one another until a zero byte, taken as padding, or the end of the option.
        // print_dns_name returns where the next name starts, or nullptr when it cannot go on,
        // which ends the whole option list.
        while (name < end && bytes_available(ctx, name, 1) && get_u8(name) != 0) {
            PRINT(" ");
            name = print_dns_name(ctx, name, first_option);
            if (name == nullptr)
                return false;
        }
        return true;
    }
    default:
        return true;
    }
}

bool is_known_nd_option(unsigned type)
{
    return value_name_or_null(nd_option_names, type) != nullptr;
}

// Neighbour-discovery options from opt, remaining the option bytes the
// message announces.
void print_nd_options(dissect_context *ctx, const uint8_t *opt, int remaining)
{
    // Kept for print_dns_name, which gets it as the base of the name data, while opt moves on.
    const uint8_t *first_option = opt;
    while (bytes_left(ctx, opt) > 0) {
        if (!bytes_available(ctx, opt + 1, 1))
            return;
        // remaining is signed because callers subtract their fixed header from the message length,
        // and a message shorter than that header gives a negative value. Such a message prints no
        // options.
        if (remaining <= 0)
            return;
        const unsigned type = get_u8(opt);
        const unsigned len = get_u8(opt + 1);
        const unsigned size = len * 8;
        // A zero length would never advance opt, so the loop would repeat the same option forever.
        // The capture check covers the whole option here, so that print_nd_option_body can rely on
        // all len * 8 bytes.
        if (len == 0 || !bytes_available(ctx, opt, size)) {
            PRINT("[ndp opt]");
            return;
        }
        PRINT("\n\t  %s option (%u), length %u (%u): ", value_name(nd_option_names, "unknown", type), type, size, len);
        if (!is_known_nd_option(type)) {
            // Below -vv an unknown option is dumped and ends the list, so options after it are not
            // shown. At -vv it falls through to the common dump below and the walk goes on.
            if (ctx->verbose <= 1) {
                print_unknown_data(ctx, opt + 2, "\n\t  ", int(size) - 2);
                return;
            }
        } else if (!print_nd_option_body(ctx, opt, len, first_option)) {
            PRINT("[ndp opt]");
            return;
        }
        if (ctx->verbose >= 2)
            print_unknown_data(ctx, opt + 2, "\n\t    ", int(size) - 2);
        opt += size;
        remaining -= int(size);
    }
}

// Addresses quoted by error messages, from the message start.
const uint8_t *quoted_source(const uint8_t *p)
{
    return get_span(p + 8 + 8, 16);
}
const uint8_t *quoted_destination(const uint8_t *p)
{
    return get_span(p + 8 + 24, 16);
}

// Destination unreachable.  Returns false after the truncation marker, or
// when the message ends without its length.
bool print_unreachable(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    // 48 bytes are the 8-byte ICMPv6 header and the fixed part of the quoted IPv6 header, enough
    // for both addresses in every case below. Anything beyond, such as the port, is checked by
    // find_upper_layer.
    if (mark_truncated(ctx, p, 48, "icmp6", marker_tight))
        return false;
    const uint8_t code = get_u8(p + 1);
    PRINT(", %s", value_name(icmp6_unreach_code_names, "unknown unreach code (%u)", code));
    switch (code) {
    case 0:
    case 1:
    case 3:
        PRINT(" %s", ipv6_to_name(ctx, quoted_destination(p)));
        return true;
    case 2:
        PRINT(" %s, source address %s", ipv6_to_name(ctx, quoted_destination(p)),
              ipv6_to_name(ctx, quoted_source(p)));
        return true;
    case ICMP6_DST_UNREACH_NOPORT: {
        unsigned protocol = 0;
        const uint8_t *upper = find_upper_layer(ctx, p + 8, &protocol);
        if (upper == nullptr) {
            PRINT("[|icmp6]");
            return false;
        }
        const uint16_t port = get_be16(upper + 2);
        // find_upper_layer sets the protocol to 6 or 17 only, so the other branch is UDP.
        if (protocol == 6)
            PRINT(", %s tcp port %s", ipv6_to_name(ctx, quoted_destination(p)), tcp_port_to_name(port));
        else
            PRINT(", %s udp port %s", ipv6_to_name(ctx, quoted_destination(p)), udp_port_to_name(port));
        return true;
    }
    default:
        if (ctx->verbose <= 1) {
            print_unknown_data(ctx, p, "\n\t", int(length));
            // The dump already shows the message, so false keeps print_icmp6 from adding the
            // length at verbose 0.
            return false;
        }
        return true;
    }
}

// Router advertisement at -v: its header fields, then its options.
bool print_router_advert(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (mark_truncated(ctx, p, 16, "icmp6", marker_tight))
        return false;
    const uint8_t flags = get_u8(p + 5);
    PRINT("\n\thop limit %u, Flags [%s], pref %s, router lifetime %us, reachable time %us, retrans time %us",
          get_u8(p + 4), flag_names(ra_flag_names, "none", flags), router_pref_name(flags), get_be16(p + 6),
          get_be32(p + 8), get_be32(p + 12));
    print_nd_options(ctx, p + 16, int(length) - 16);
    return true;
}

// Home agent address discovery reply at -v: identifier and addresses.
bool print_ha_discovery_reply(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (mark_truncated(ctx, p + 4, 2, "icmp6", marker_tight))
        return false;
    PRINT(", id 0x%04x", get_be16(p + 4));
    // Addresses run from byte 8 to the announced length, and each is checked against the capture
    // before it is printed, so a cut-off reply still shows the addresses that came before the cut.
    for (size_t at = 8; at < length; at += 16) {
        if (mark_truncated(ctx, p + at, 16, "icmp6", marker_tight))
            return false;
        PRINT(", %s", ipv6_to_name(ctx, get_span(p + at, 16)));
    }
    return true;
}

// Mobile prefix advertisement at -v: identifier, M and O flags, options.
bool print_mobile_prefix_advert(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (mark_truncated(ctx, p + 4, 2, "icmp6", marker_tight))
        return false;
    PRINT(", id 0x%04x", get_be16(p + 4));
    if (mark_truncated(ctx, p + 6, 2, "icmp6", marker_tight))
        return false;
    const uint8_t flags = get_u8(p + 6);
    // The space goes out once, only if at least one of the two flag letters follows it.
    if (flags & 0xc0)
        PRINT(" ");
    if (flags & 0x80)
        PRINT("M");
    if (flags & 0x40)
        PRINT("O");
    print_nd_options(ctx, p + 8, int(length) - 8);
    return true;
}

// A type without details of its own: its length and, below -vv, its bytes.
void print_other_type(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    // This prints the length itself, which is why print_details returns false after it; otherwise
    // the length would appear twice at verbose 0.
    PRINT(", length %u", length);
    if (ctx->verbose <= 1)
        print_unknown_data(ctx, p, "\n\t", int(length));
}

// The details of the message after its type name.  Returns true when the
// message length follows (at verbose 0), false when the message has ended.
bool print_details(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    const uint8_t type = get_u8(p);
    const uint8_t code = get_u8(p + 1);
    switch (type) {
    case ICMP6_DST_UNREACH:
        return print_unreachable(ctx, p, length);
    case ICMP6_PACKET_TOO_BIG:
        // In this switch a break means that a needed field was not captured and leads to the
        // shared "[|icmp6]" marker at the end; finished cases return instead.
        if (!bytes_available(ctx, p + 4, 4))
            break;
        PRINT(", mtu %u", get_be32(p + 4));
        return true;
    case ICMP6_TIME_EXCEEDED:
        if (!bytes_available(ctx, p, 48))
            break;
        if (code == 0)
            PRINT(" for %s", ipv6_to_name(ctx, quoted_destination(p)));
        else if (code == 1)
            PRINT(" (reassembly)");
        else
            PRINT(", unknown code (%u)", code);
        return true;
    case ICMP6_PARAM_PROB:
        if (!bytes_available(ctx, p, 48))
            break;
        if (code == 0)
            PRINT(", erroneous - octet %u", get_be32(p + 4));
        else if (code == 1)
            PRINT(", next header - octet %u", get_be32(p + 4));
        else if (code == 2)
            PRINT(", option - octet %u", get_be32(p + 4));
        else
            PRINT(", code-#%d", code);
        return true;
    case ICMP6_ECHO_REQUEST:
    case ICMP6_ECHO_REPLY:
        if (!bytes_available(ctx, p + 6, 2))
            break;
        PRINT(", seq %u", get_be16(p + 6));
        return true;
    case ND_ROUTER_SOLICIT:
        if (ctx->verbose >= 1)
            print_nd_options(ctx, p + 8, int(length) - 8);
        return true;
    case ND_ROUTER_ADVERT:
        // Without -v the details are skipped and true is returned, so that print_icmp6 adds the
        // length. The two other types written this way work alike.
        return ctx->verbose < 1 || print_router_advert(ctx, p, length);
    case ND_NEIGHBOR_SOLICIT:
        if (!bytes_available(ctx, p + 8, 16))
            break;
        PRINT(", who has %s", ipv6_to_name(ctx, get_span(p + 8, 16)));
        if (ctx->verbose >= 1)
            print_nd_options(ctx, p + 24, int(length) - 24);
        return true;
    case ND_NEIGHBOR_ADVERT:
        if (!bytes_available(ctx, p + 8, 16))
            break;
        PRINT(", tgt is %s", ipv6_to_name(ctx, get_span(p + 8, 16)));
        if (ctx->verbose >= 1) {
            PRINT(", Flags [%s]", flag_names(na_flag_names, "none", get_be32(p + 4)));
            print_nd_options(ctx, p + 24, int(length) - 24);
        }
        return true;
    case ND_REDIRECT:
        if (!bytes_available(ctx, p + 24, 16))
            break;
        // The address being redirected is the second one in the message, at byte 24, and the
        // better next hop is the first, at byte 8. The text reads "destination to target", so they
        // are read in reverse order.
        PRINT(", %s", ipv6_to_name(ctx, get_span(p + 24, 16)));
        PRINT(" to %s", ipv6_to_name(ctx, get_span(p + 8, 16)));
        if (ctx->verbose >= 1)
            print_nd_options(ctx, p + 40, int(length) - 40);
        return true;
    case IND_SOLICIT:
    case IND_ADVERT:
        return true;
    case ICMP6_HADISCOV_REQUEST:
    case ICMP6_MOBILEPREFIX_SOLICIT:
        if (!bytes_available(ctx, p + 4, 2))
            break;
        PRINT(", id 0x%04x", get_be16(p + 4));
        return true;
    case ICMP6_HADISCOV_REPLY:
        return ctx->verbose < 1 || print_ha_discovery_reply(ctx, p, length);
    case ICMP6_MOBILEPREFIX_ADVERT:
        return ctx->verbose < 1 || print_mobile_prefix_advert(ctx, p, length);
    default:
        // Handed-off messages count as complete whatever the other printer managed to show, so at
        // verbose 0 the length follows them.
        if (const icmp6_handoff *row = find_handoff(type); row != nullptr && row->printer != nullptr) {
            row->printer(ctx, p, length);
            return true;
        }
        print_other_type(ctx, p, length);
        return false;
    }
    PRINT("[|icmp6]");
    return false;
}

} // namespace

// Prints the checksum verdict, the type name, sometimes the length, then the details. Only the
// first 4 bytes are checked here; the functions below it check each further field before reading
// it.
void print_icmp6(dissect_context *ctx, const uint8_t *p, unsigned length, const uint8_t *ip6_header,
                 int fragmented)
{
    if (mark_truncated(ctx, p, 4, "icmp6", marker_tight))
        return;
    const uint8_t type = get_u8(p);

    // The checksum covers the whole message and a pseudo-header, so it can be verified only when
    // the message is unfragmented and fully captured. Otherwise no verdict is printed.
    if (ctx->verbose >= 1 && !fragmented && bytes_available(ctx, p, length)) {
        // 58 is the next-header value of ICMPv6, which is part of the pseudo-header. Summing with
        // the checksum field in place gives 0 for an intact message.
        const uint16_t sum = ipv6_pseudo_checksum(ip6_header, get_span(p, length), length, length, 58);
        if (sum != 0) {
            const uint16_t field = get_be16(p + 2);
            PRINT("[bad icmp6 cksum 0x%04x -> 0x%04x!] ", unsigned(field), unsigned(checksum_should_be(field, sum)));
        } else {
            PRINT("[icmp6 sum ok] ");
        }
    }

    PRINT("ICMP6, %s", value_name(icmp6_type_names, "unknown icmp6 type (%u)", type));

    // At -v these types can continue with options or a list of addresses, so their length is
    // printed before the details. The test below needs verbose 0, so the length is not printed a
    // second time.
    if (ctx->verbose >= 1 &&
        ((type >= ND_ROUTER_SOLICIT && type <= ND_REDIRECT) || type == ICMP6_HADISCOV_REPLY ||
         type == ICMP6_MOBILEPREFIX_ADVERT))
        PRINT(", length %u", length);

    if (print_details(ctx, p, length) && ctx->verbose == 0)
        PRINT(", length %u", length);
}
