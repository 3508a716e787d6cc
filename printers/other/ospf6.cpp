// OSPF version 3 (RFC 5340), carried in IPv6 next header 89, with the
// link-local signalling block (RFC 5613) and the authentication trailer
// (RFC 7166).
//
// Common header (16 bytes): version (1), type (1), packet length (2),
// router id (4), area id (4), checksum (2, the IPv6 upper-layer sum),
// instance id (1), reserved (1).  Bodies:
//   Hello: interface id (4), priority (1), options (3), hello interval (2),
//     dead interval (2), designated router (4), backup (4), neighbours (4 each).
//   Database Description: reserved (1), options (3), MTU (2), reserved (1),
//     flags (1), sequence number (4), LSA headers.
//   LS-Request: entries of reserved (2), LS type (2), LS id (4), router (4).
//   LS-Update: LSA count (4), LSAs.  LS-Ack: LSA headers.
// LSA header (20 bytes): age (2), LS type (2: U bit, two scope bits and a
// 13-bit function code), link-state id (4), advertising router (4),
// sequence number (4), checksum (2, ISO 8473 Fletcher sum from the type
// on), length (2, header included).
// Prefixes: length (1), options (1), a 16-bit field whose use the LSA
// gives (metric, referenced type or zero), then ceil(length / 32) words.
// After the packet (its length field ends it): the LLS block when the
// options carry the L bit (checksum (2), length in words (2), TLVs of
// type (2), length (2), value padded to 4), then the authentication
// trailer: type (2), length (2), reserved (2), security association id
// (2), 64-bit cryptographic sequence number, digest.
#include "printers/other/ospf6.h"

#include "checksum/checksum.h"
#include "dissect/cursor.h"
#include "names/names.h"
#include "printers/printers.h"

#include <arpa/inet.h>

namespace {

constexpr uint8_t IPPROTO_OSPF_NUMBER = 89;

constexpr value_name_table ospf6_type_names[] = {
    {1, "Hello"},
    {2, "Database Description"},
    {3, "LS-Request"},
    {4, "LS-Update"},
    {5, "LS-Ack"},
    {0, nullptr},
};

// Options of Hello, DD, Router, Network, Inter-Area-Router and Link LSAs.
constexpr value_name_table ospf6_option_names[] = {
    {0x000001, "V6"},
    {0x000002, "External"},
    {0x000004, "MC"},
    {0x000008, "NSSA"},
    {0x000010, "Router"},
    {0x000020, "Demand Circuit"},
    {0x000100, "AF"},
    {0x000200, "LLS"},
    {0x000400, "Authentication Trailer"},
    {0, nullptr},
};
constexpr uint32_t OSPF6_OPTION_L = 0x000200;

constexpr value_name_table ospf6_dd_flag_names[] = {
    {0x04, "Init"},
    {0x02, "More"},
    {0x01, "Master"},
    {0x08, "OOBResync"},
    {0, nullptr},
};

// The LS types of RFC 5340 with their usual scope bits, and later types.
constexpr value_name_table ospf6_lsa_type_names[] = {
    {0x2001, "Router"},
    {0x2002, "Network"},
    {0x2003, "Inter-Area-Prefix"},
    {0x2004, "Inter-Area-Router"},
    {0x4005, "AS-External"},
    {0x2006, "Group Membership"},
    {0x2007, "NSSA"},
    {0x0008, "Link"},
    {0x2009, "Intra-Area-Prefix"},
    {0x000b, "Grace"},
    {0x800c, "Router Information (link scope)"},
    {0xa00c, "Router Information (area scope)"},
    {0xc00c, "Router Information (AS scope)"},
    {0, nullptr},
};

constexpr value_name_table ospf6_router_flag_names[] = {
    {0x01, "ABR"},
    {0x02, "ASBR"},
    {0x04, "Virtual"},
    {0x08, "Wildcard"},
    {0x10, "NSSA Translator"},
    {0, nullptr},
};

constexpr value_name_table ospf6_link_type_names[] = {
    {1, "Point-to-point"},
    {2, "Transit Network"},
    {4, "Virtual Link"},
    {0, nullptr},
};

constexpr value_name_table ospf6_prefix_option_names[] = {
    {0x01, "NoUnicast"},
    {0x02, "LocalAddress"},
    {0x04, "MC"},
    {0x08, "Propagate"},
    {0x10, "DN"},
    {0x20, "N"},
    {0, nullptr},
};

constexpr value_name_table ospf6_external_flag_names[] = {
    {0x04, "Type 2 Metric"},
    {0x02, "Forwarding Address"},
    {0x01, "Tag"},
    {0, nullptr},
};

constexpr value_name_table ospf6_lls_tlv_names[] = {
    {1, "Extended Options and Flags"},
    {2, "Cryptographic Authentication"},
    {0, nullptr},
};

constexpr value_name_table ospf6_lls_option_names[] = {
    {0x01, "LSDB Resynchronization"},
    {0x02, "Restart Signal"},
    {0, nullptr},
};

constexpr value_name_table ospf6_auth_type_names[] = {
    {1, "HMAC Cryptographic Authentication"},
    {0, nullptr},
};

constexpr const char *trunc_name = "ospf3";

const char *flags_text(const value_name_table *table, uint32_t flags)
{
    return flag_names(table, "none", flags);
}

const char *lsa_type_text(unsigned type)
{
    return value_name(ospf6_lsa_type_names, "Unknown", type);
}

// An address prefix: the prefix length, the options and the 16-bit field
// have been read; the address words follow.  Prints "ADDR/LEN" and
// returns false (after the marker) when the words are not there.
bool print_prefix_address(dissect_context *ctx, cursor &c, unsigned plen)
{
    if (plen > 128) {
        PRINT(" [bad prefix length %u]", plen);
        return false;
    }
    unsigned words = (plen + 31) / 32;
    uint8_t addr[16] = {};
    c.bytes(addr, words * 4);
    if (print_truncated(ctx, c, trunc_name))
        return false;
    // Bits past the prefix length carry nothing.
    for (unsigned bit = plen; bit < 128; ++bit)
        addr[bit / 8] &= uint8_t(~(0x80u >> (bit % 8)));
    char text[INET6_ADDRSTRLEN];
    inet_ntop(AF_INET6, addr, text, sizeof text);
    PRINT("%s/%u", text, plen);
    return true;
}

// "\n\t    Prefix ADDR/LEN, Options [..]" with the 16-bit field named by
// `field` (nullptr when it is reserved).
bool print_prefix(dissect_context *ctx, cursor &c, const char *field)
{
    unsigned plen = c.u8();
    unsigned options = c.u8();
    unsigned value = c.be16();
    if (print_truncated(ctx, c, trunc_name))
        return false;
    PRINT("\n\t    Prefix ");
    if (!print_prefix_address(ctx, c, plen))
        return false;
    PRINT(", Options [%s]", flags_text(ospf6_prefix_option_names, options));
    if (field != nullptr)
        PRINT(", %s %u", field, value);
    return true;
}

// The 20-byte LSA header as "Name (0xTYPE), length N: ...".  Fills the
// type and the length; false (after the marker) when it is not there.
bool print_lsa_header(dissect_context *ctx, cursor &c, const uint8_t *start, unsigned *type_out,
                      unsigned *length_out, bool verify)
{
    unsigned age = c.be16();
    unsigned type = c.be16();
    const uint8_t *lsid = c.span(4);
    const uint8_t *router = c.span(4);
    uint32_t seq = c.be32();
    unsigned checksum = c.be16();
    unsigned length = c.be16();
    if (print_truncated(ctx, c, trunc_name))
        return false;
    PRINT("\n\t  %s (0x%04x), length %u: Advertising Router %s, LS-ID %s, seq 0x%08x, age %us", lsa_type_text(type),
          type, length, ipv4_to_name(ctx, router), ipv4_to_name(ctx, lsid), seq, age & 0x7fff);
    if (age & 0x8000)
        PRINT(" (DoNotAge)");
    PRINT(", checksum 0x%04x", checksum);
    // The Fletcher sum covers the LSA from its type on.
    if (verify && length >= 20 && bytes_available(ctx, start, length)) {
        uint16_t want = osi_checksum(get_span(start + 2, length - 2), 14, length - 2);
        if (want == checksum)
            PRINT(" (correct)");
        else
            PRINT(" (incorrect, should be 0x%04x)", want);
    }
    if (length < 20)
        PRINT(" [bad length %u]", length);
    *type_out = type;
    *length_out = length;
    return true;
}

// ---- LSA bodies: b is the body (the LSA after its header)

bool print_router_lsa(dissect_context *ctx, cursor &b)
{
    unsigned flags = b.u8();
    uint32_t options = b.be24();
    if (print_truncated(ctx, b, trunc_name))
        return false;
    PRINT("\n\t    Flags [%s]", flags_text(ospf6_router_flag_names, flags));
    PRINT(", Options [%s]", flags_text(ospf6_option_names, options));
    while (!b.empty()) {
        unsigned type = b.u8();
        b.skip(1);
        unsigned metric = b.be16();
        uint32_t ifid = b.be32();
        uint32_t nbr_ifid = b.be32();
        const uint8_t *nbr = b.span(4);
        if (print_truncated(ctx, b, trunc_name))
            return false;
        PRINT("\n\t    %s (%u), metric %u: Interface-ID %u, Neighbor Interface-ID %u, Neighbor Router-ID %s",
              value_name(ospf6_link_type_names, "Unknown", type), type, metric, ifid, nbr_ifid,
              ipv4_to_name(ctx, nbr));
    }
    return true;
}

bool print_network_lsa(dissect_context *ctx, cursor &b)
{
    b.skip(1);
    uint32_t options = b.be24();
    if (print_truncated(ctx, b, trunc_name))
        return false;
    PRINT("\n\t    Options [%s]", flags_text(ospf6_option_names, options));
    while (!b.empty()) {
        const uint8_t *router = b.span(4);
        if (print_truncated(ctx, b, trunc_name))
            return false;
        PRINT("\n\t    Attached Router %s", ipv4_to_name(ctx, router));
    }
    return true;
}

bool print_inter_area_prefix_lsa(dissect_context *ctx, cursor &b)
{
    uint32_t metric = b.be32() & 0xffffff;
    if (print_truncated(ctx, b, trunc_name))
        return false;
    PRINT("\n\t    Metric %u", metric);
    return print_prefix(ctx, b, nullptr);
}

bool print_inter_area_router_lsa(dissect_context *ctx, cursor &b)
{
    uint32_t options = b.be32() & 0xffffff;
    uint32_t metric = b.be32() & 0xffffff;
    const uint8_t *router = b.span(4);
    if (print_truncated(ctx, b, trunc_name))
        return false;
    PRINT("\n\t    Options [%s], Metric %u, Destination Router %s", flags_text(ospf6_option_names, options), metric,
          ipv4_to_name(ctx, router));
    return true;
}

// AS-External and NSSA.
bool print_external_lsa(dissect_context *ctx, cursor &b)
{
    unsigned flags = b.u8();
    uint32_t metric = b.be24();
    unsigned plen = b.u8();
    unsigned options = b.u8();
    unsigned ref_type = b.be16();
    if (print_truncated(ctx, b, trunc_name))
        return false;
    PRINT("\n\t    Flags [%s], Metric %u", flags_text(ospf6_external_flag_names, flags), metric);
    PRINT("\n\t    Prefix ");
    if (!print_prefix_address(ctx, b, plen))
        return false;
    PRINT(", Options [%s]", flags_text(ospf6_prefix_option_names, options));
    if (flags & 0x02) {
        const uint8_t *fwd = b.span(16);
        if (print_truncated(ctx, b, trunc_name))
            return false;
        PRINT("\n\t    Forwarding Address %s", ipv6_to_name(ctx, fwd));
    }
    if (flags & 0x01) {
        uint32_t tag = b.be32();
        if (print_truncated(ctx, b, trunc_name))
            return false;
        PRINT("\n\t    Tag 0x%08x", tag);
    }
    if (ref_type != 0) {
        const uint8_t *lsid = b.span(4);
        if (print_truncated(ctx, b, trunc_name))
            return false;
        PRINT("\n\t    Referenced %s (0x%04x), LS-ID %s", lsa_type_text(ref_type), ref_type, ipv4_to_name(ctx, lsid));
    }
    return true;
}

bool print_link_lsa(dissect_context *ctx, cursor &b)
{
    unsigned priority = b.u8();
    uint32_t options = b.be24();
    const uint8_t *addr = b.span(16);
    uint32_t count = b.be32();
    if (print_truncated(ctx, b, trunc_name))
        return false;
    PRINT("\n\t    Priority %u, Options [%s], Link-local Address %s, %u prefix%s", priority,
          flags_text(ospf6_option_names, options), ipv6_to_name(ctx, addr), count, count == 1 ? "" : "es");
    for (uint32_t i = 0; i < count; ++i)
        if (!print_prefix(ctx, b, nullptr))
            return false;
    return true;
}

bool print_intra_area_prefix_lsa(dissect_context *ctx, cursor &b)
{
    unsigned count = b.be16();
    unsigned ref_type = b.be16();
    const uint8_t *lsid = b.span(4);
    const uint8_t *router = b.span(4);
    if (print_truncated(ctx, b, trunc_name))
        return false;
    PRINT("\n\t    Referenced %s (0x%04x), LS-ID %s, Advertising Router %s, %u prefix%s", lsa_type_text(ref_type),
          ref_type, ipv4_to_name(ctx, lsid), ipv4_to_name(ctx, router), count, count == 1 ? "" : "es");
    for (unsigned i = 0; i < count; ++i)
        if (!print_prefix(ctx, b, "Metric"))
            return false;
    return true;
}

// One whole LSA of an LS-Update.  False ends the packet (truncation); a
// damaged LSA ends only itself, the update steps over it by its length.
bool print_lsa(dissect_context *ctx, cursor &c)
{
    const uint8_t *start = c.pos();
    cursor head = c;
    unsigned type = 0, length = 0;
    if (!print_lsa_header(ctx, head, start, &type, &length, ctx->verbose > 0))
        return false;
    if (length < 20)
        return false;
    cursor lsa = c.sub(length);
    lsa.skip(20);
    bool ok = true;
    switch (type & 0x1fff) {
    case 1: ok = print_router_lsa(ctx, lsa); break;
    case 2: ok = print_network_lsa(ctx, lsa); break;
    case 3: ok = print_inter_area_prefix_lsa(ctx, lsa); break;
    case 4: ok = print_inter_area_router_lsa(ctx, lsa); break;
    case 5:
    case 7: ok = print_external_lsa(ctx, lsa); break;
    case 8: ok = print_link_lsa(ctx, lsa); break;
    case 9: ok = print_intra_area_prefix_lsa(ctx, lsa); break;
    default:
        if (ctx->verbose > 1)
            print_unknown_data(ctx, lsa.pos(), "\n\t    ", int(lsa.declared_left()));
        lsa.skip_rest();
        break;
    }
    // A truncated LSA ends the packet; so does one whose length
    // contradicts its body, as the next LSA's place is then unknown.  A
    // bad value inside (a prefix length) ends only its LSA.
    return ok || lsa.ok();
}

bool print_lsa_headers(dissect_context *ctx, cursor &c)
{
    while (!c.empty()) {
        unsigned type = 0, length = 0;
        if (!print_lsa_header(ctx, c, nullptr, &type, &length, false))
            return false;
    }
    return true;
}

bool print_hello(dissect_context *ctx, cursor &c, uint32_t *options_out)
{
    uint32_t ifid = c.be32();
    unsigned priority = c.u8();
    uint32_t options = c.be24();
    unsigned hello = c.be16();
    unsigned dead = c.be16();
    const uint8_t *dr = c.span(4);
    const uint8_t *bdr = c.span(4);
    if (print_truncated(ctx, c, trunc_name))
        return false;
    *options_out = options;
    PRINT("\n\tOptions [%s], Interface-ID %u, Priority %u", flags_text(ospf6_option_names, options), ifid,
          priority);
    PRINT("\n\t  Hello Timer %us, Dead Timer %us", hello, dead);
    if (get_be32(dr) != 0)
        PRINT("\n\t  Designated Router %s", ipv4_to_name(ctx, dr));
    if (get_be32(bdr) != 0)
        PRINT(", Backup Designated Router %s", ipv4_to_name(ctx, bdr));
    if (!c.empty())
        PRINT("\n\t  Neighbor List:");
    while (!c.empty()) {
        const uint8_t *nbr = c.span(4);
        if (print_truncated(ctx, c, trunc_name))
            return false;
        PRINT("\n\t    %s", ipv4_to_name(ctx, nbr));
    }
    return true;
}

bool print_dd(dissect_context *ctx, cursor &c, uint32_t *options_out)
{
    c.skip(1);
    uint32_t options = c.be24();
    unsigned mtu = c.be16();
    c.skip(1);
    unsigned flags = c.u8();
    uint32_t seq = c.be32();
    if (print_truncated(ctx, c, trunc_name))
        return false;
    *options_out = options;
    PRINT("\n\tOptions [%s]", flags_text(ospf6_option_names, options));
    PRINT(", DD Flags [%s], MTU %u, Sequence 0x%08x", flags_text(ospf6_dd_flag_names, flags), mtu, seq);
    return print_lsa_headers(ctx, c);
}

bool print_ls_request(dissect_context *ctx, cursor &c)
{
    while (!c.empty()) {
        c.skip(2);
        unsigned type = c.be16();
        const uint8_t *lsid = c.span(4);
        const uint8_t *router = c.span(4);
        if (print_truncated(ctx, c, trunc_name))
            return false;
        PRINT("\n\t  %s (0x%04x): Advertising Router %s, LS-ID %s", lsa_type_text(type), type,
              ipv4_to_name(ctx, router), ipv4_to_name(ctx, lsid));
    }
    return true;
}

bool print_ls_update(dissect_context *ctx, cursor &c)
{
    uint32_t count = c.be32();
    if (print_truncated(ctx, c, trunc_name))
        return false;
    PRINT("\n\t%u LSA%s", count, count == 1 ? "" : "s");
    for (uint32_t i = 0; i < count; ++i) {
        if (c.empty()) {
            PRINT(" [bad LSA count %u]", count);
            return true;
        }
        if (!print_lsa(ctx, c))
            return false;
    }
    return true;
}

// The LLS block; false after a marker.
bool print_lls(dissect_context *ctx, cursor &c)
{
    unsigned checksum = c.be16();
    unsigned words = c.be16();
    if (print_truncated(ctx, c, trunc_name))
        return false;
    PRINT("\n\tLLS, checksum 0x%04x, length %u", checksum, words * 4);
    if (words * 4 < 4) {
        PRINT(" [bad length %u]", words * 4);
        return false;
    }
    cursor block = c.sub(words * 4 - 4);
    while (!block.empty()) {
        unsigned type = block.be16();
        unsigned length = block.be16();
        if (print_truncated(ctx, block, trunc_name))
            return false;
        PRINT("\n\t  %s (%u), length %u", value_name(ospf6_lls_tlv_names, "Unknown", type), type, length);
        cursor v = block.sub((length + 3) & ~3u);
        if (type == 1 && length == 4) {
            uint32_t options = v.be32();
            if (print_truncated(ctx, v, trunc_name))
                return false;
            PRINT(": [%s]", flags_text(ospf6_lls_option_names, options));
        } else if (type == 2 && length >= 4) {
            uint32_t seq = v.be32();
            if (print_truncated(ctx, v, trunc_name))
                return false;
            PRINT(": Sequence 0x%08x", seq);
        } else if (ctx->verbose > 1) {
            print_unknown_data(ctx, v.pos(), "\n\t    ", int(length < v.remaining() ? length : v.remaining()));
        }
        if (print_truncated(ctx, block, trunc_name))
            return false;
    }
    return true;
}

// The authentication trailer; false after a marker.
bool print_auth_trailer(dissect_context *ctx, cursor &c)
{
    unsigned type = c.be16();
    unsigned length = c.be16();
    c.skip(2);
    unsigned sa = c.be16();
    uint64_t seq = c.be64();
    if (print_truncated(ctx, c, trunc_name))
        return false;
    PRINT("\n\tAuthentication Trailer, %s (%u), length %u: SA-ID %u, Sequence %llu",
          value_name(ospf6_auth_type_names, "Unknown", type), type, length, sa, static_cast<unsigned long long>(seq));
    if (length < 16) {
        PRINT(" [bad length %u]", length);
        return false;
    }
    cursor digest = c.sub(length - 16);
    if (ctx->verbose > 1 && digest.declared_left() > 0) {
        PRINT("\n\t  Digest ");
        // Hex digits a run at a time.
        static const char hex[] = "0123456789abcdef";
        char text[64];
        while (!digest.empty()) {
            unsigned n = 0;
            while (n + 2 <= sizeof text && digest.has(1)) {
                unsigned byte = digest.u8();
                text[n++] = hex[byte >> 4];
                text[n++] = hex[byte & 15];
            }
            if (n > 0)
                print_text(ctx, text, n);
            if (print_truncated(ctx, digest, trunc_name))
                return false;
            if (!digest.has(1) && !digest.empty()) {
                digest.u8(); // marks the truncation
                print_truncated(ctx, digest, trunc_name);
                return false;
            }
        }
    }
    return !print_truncated(ctx, c, trunc_name);
}

} // namespace

void print_ospf6(dissect_context *ctx, const uint8_t *p, unsigned length, const uint8_t *ip6)
{
    cursor whole = make_cursor(ctx, p, length);
    cursor c = whole;
    unsigned version = c.u8();
    unsigned type = c.u8();
    unsigned plen = c.be16();
    const uint8_t *router = c.span(4);
    const uint8_t *area = c.span(4);
    unsigned checksum = c.be16();
    unsigned instance = c.u8();
    c.skip(1);
    if (!c.ok()) {
        if (version != 0 || c.offset() > 0)
            PRINT("OSPFv%u", version);
        print_truncated(ctx, c, trunc_name);
        return;
    }
    PRINT("OSPFv%u, %s", version, value_name(ospf6_type_names, "Unknown (%u)", type));
    if (version != 3) {
        PRINT(", length %u", length);
        return;
    }
    PRINT(", router %s, area %s, length %u", ipv4_to_name(ctx, router), ipv4_to_name(ctx, area), plen);
    if (plen < 16 || plen > length) {
        PRINT(" [bad length %u]", plen);
        if (plen < 16)
            return;
    }
    if (ctx->verbose == 0)
        return;

    PRINT("\n\tRouter-ID %s, ", ipv4_to_name(ctx, router));
    if (get_be32(area) == 0)
        PRINT("Backbone Area");
    else
        PRINT("Area %s", ipv4_to_name(ctx, area));
    PRINT(", Instance %u, checksum 0x%04x", instance, checksum);
    // The IPv6 upper-layer sum.  Stacks summing with IPV6_CHECKSUM cover
    // the whole payload, LLS block and trailer included; RFC 5340's own
    // form covers the packet its length field gives.  Either is accepted.
    // A sender using the trailer may leave the field 0.
    if (ip6 != nullptr && whole.has(length) && checksum != 0) {
        uint16_t sum = ipv6_pseudo_checksum(ip6, get_span(p, length), length, length, IPPROTO_OSPF_NUMBER);
        if (sum != 0 && plen < length)
            sum = ipv6_pseudo_checksum(ip6, get_span(p, plen), plen, plen, IPPROTO_OSPF_NUMBER);
        if (sum == 0)
            PRINT(" (correct)");
        else
            PRINT(" (incorrect)");
    }

    unsigned body_length = (plen < length ? plen : length) - 16;
    cursor body = c.sub(body_length);
    uint32_t options = 0;
    bool ok = true;
    switch (type) {
    case 1: ok = print_hello(ctx, body, &options); break;
    case 2: ok = print_dd(ctx, body, &options); break;
    case 3: ok = print_ls_request(ctx, body); break;
    case 4: ok = print_ls_update(ctx, body); break;
    case 5: ok = print_lsa_headers(ctx, body); break;
    default:
        // What follows an unknown body is not known either.
        if (ctx->verbose > 1)
            print_unknown_data(ctx, body.pos(), "\n\t  ", int(body_length));
        return;
    }
    if (!ok || plen >= length)
        return;
    // What follows the packet: the LLS block (Hello and DD with the L bit),
    // then the authentication trailer.
    if ((type == 1 || type == 2) && (options & OSPF6_OPTION_L)) {
        if (!print_lls(ctx, c))
            return;
    }
    if (!c.empty())
        print_auth_trailer(ctx, c);
}
