// EIGRP (RFC 7868) in IP protocol 88 and from IPX.
//
// Header (20 bytes): version (1), opcode (1), checksum (2, the Internet
// sum over the packet), flags (4), sequence (4), acknowledgement (4),
// virtual router id (2), autonomous system (2); TLVs of type (2), length
// (2, header included) and value follow.
//   Parameters: K1 to K6 (1 each), hold time (2).
//   Authentication: type (2), length (2), key id (4), key sequence (4),
//     8 zero bytes, the digest.
//   Sequence: address length (1), address, repeated.
//   Software Version: OS major, minor, EIGRP major, minor (1 each).
//   Next Multicast Sequence (4).  Peer Stub: flags (2).
//   IPv4 / IPv6 routes: next hop (4 / 16), for externals the originating
//     router (4), originating AS (4), tag (4), external metric (4),
//     reserved (2), protocol id (1), flags (1); then the scaled delay (4)
//     and bandwidth (4), MTU (3), hop count (1), reliability (1), load
//     (1), route tag (1), flags (1), prefix length (1) and the prefix's
//     bytes.
#include "printers/other/eigrp.h"

#include "checksum/checksum.h"
#include "dissect/cursor.h"
#include "names/names.h"

#include <arpa/inet.h>
#include <cstring>

namespace {

// The row with a null name ends the table, so new rows go above it; the same holds for the other
// name tables here.
constexpr value_name_table eigrp_opcode_names[] = {
    {1, "Update"},
    {2, "Request"},
    {3, "Query"},
    {4, "Reply"},
    {5, "Hello"},
    {6, "IPX SAP"},
    {10, "SIA-Query"},
    {11, "SIA-Reply"},
    {0, nullptr},
};

constexpr value_name_table eigrp_flag_names[] = {
    {0x01, "Init"},
    {0x02, "Conditional Receive"},
    {0x04, "Restart"},
    {0x08, "End-of-Table"},
    {0, nullptr},
};

// The high byte of a type groups the rows by address family: 0x01 for IPv4, 0x04 for IPv6, 0x06
// for multi-protocol. A row here only names the TLV. Its value is decoded only if print_tlv has a
// case for the type, which 0x0007, for one, does not.
constexpr value_name_table eigrp_tlv_names[] = {
    {0x0001, "Parameters"},
    {0x0002, "Authentication"},
    {0x0003, "Sequence"},
    {0x0004, "Software Version"},
    {0x0005, "Next Multicast Sequence"},
    {0x0006, "Peer Stub Information"},
    {0x0007, "Peer Termination"},
    {0x0008, "Peer Topology ID List"},
    {0x0102, "IPv4 Internal Route"},
    {0x0103, "IPv4 External Route"},
    {0x0104, "IPv4 Community"},
    {0x0402, "IPv6 Internal Route"},
    {0x0403, "IPv6 External Route"},
    {0x0404, "IPv6 Community"},
    {0x0602, "Multi-Protocol Internal Route"},
    {0x0603, "Multi-Protocol External Route"},
    {0x0604, "Multi-Protocol Community"},
    {0, nullptr},
};

constexpr value_name_table eigrp_auth_names[] = {
    {2, "MD5"},
    {3, "SHA2-256"},
    {0, nullptr},
};

constexpr value_name_table eigrp_stub_flag_names[] = {
    {0x0001, "Connected"},
    {0x0002, "Static"},
    {0x0004, "Summary"},
    {0x0008, "Redistributed"},
    {0x0010, "Leak-Map"},
    {0x0020, "Receive-Only"},
    {0, nullptr},
};

constexpr value_name_table eigrp_ext_proto_names[] = {
    {1, "IGRP"},
    {2, "EIGRP"},
    {3, "Static"},
    {4, "RIP"},
    {5, "Hello"},
    {6, "OSPF"},
    {7, "IS-IS"},
    {8, "EGP"},
    {9, "BGP"},
    {10, "IDRP"},
    {11, "Connected"},
    {0, nullptr},
};

constexpr value_name_table eigrp_route_flag_names[] = {
    {0x01, "Source Withdraw"},
    {0x02, "Candidate Default"},
    {0x04, "Active"},
    {0x08, "Replicated"},
    {0, nullptr},
};

constexpr const char *trunc_name = "eigrp";

// A route TLV of the address width (4 or 16); external ones carry the
// external block after the next hop.
bool print_route(dissect_context *ctx, cursor &v, unsigned width, bool external)
{
    uint8_t nexthop[16] = {};
    v.bytes(nexthop, width);
    if (print_truncated(ctx, v, trunc_name))
        return false;
    // Stays null for internal routes, and is used again only under the same external test.
    const uint8_t *origin = nullptr;
    uint32_t origin_as = 0, tag = 0, ext_metric = 0;
    unsigned proto = 0, ext_flags = 0;
    if (external) {
        origin = v.span(4);
        origin_as = v.be32();
        tag = v.be32();
        ext_metric = v.be32();
        v.skip(2);
        proto = v.u8();
        ext_flags = v.u8();
    }
    // The fields from here to the prefix length are common to internal and external routes. The
    // check after them also covers the external block, so nothing read since the next hop is used
    // before it.
    uint32_t delay = v.be32();
    uint32_t bandwidth = v.be32();
    uint32_t mtu = v.be24();
    unsigned hops = v.u8();
    unsigned reliability = v.u8();
    unsigned load = v.u8();
    unsigned route_tag = v.u8();
    unsigned route_flags = v.u8();
    unsigned plen = v.u8();
    if (print_truncated(ctx, v, trunc_name))
        return false;
    // This bound keeps the copy below inside prefix: a length byte of 255 would ask for 32 bytes
    // of a 16-byte array. The limit is 32 bits for IPv4 and 128 for IPv6. Returning false also
    // gives up the TLVs that follow.
    if (plen > width * 8) {
        PRINT(": [bad prefix length %u]", plen);
        return false;
    }
    uint8_t prefix[16] = {};
    v.bytes(prefix, (plen + 7) / 8);
    if (print_truncated(ctx, v, trunc_name))
        return false;
    char text[INET6_ADDRSTRLEN];
    inet_ntop(width == 4 ? AF_INET : AF_INET6, prefix, text, sizeof text);
    PRINT(": prefix %s/%u, nexthop ", text, plen);
    // An all-zero next hop is printed as "self". Only the first width bytes are compared, as an
    // IPv4 next hop fills just 4 of the 16.
    bool self = true;
    for (unsigned i = 0; i < width; ++i)
        self = self && nexthop[i] == 0;
    if (self) {
        PRINT("self");
    } else {
        // Reuses the buffer that held the prefix, which is why the prefix has to be printed before
        // this point.
        inet_ntop(width == 4 ? AF_INET : AF_INET6, nexthop, text, sizeof text);
        PRINT("%s", text);
    }
    // Delay and bandwidth are printed as carried, still scaled.
    PRINT("\n\t    scaled delay %u, scaled bandwidth %u, mtu %u, hop count %u, reliability %u, load %u, tag %u",
          delay, bandwidth, mtu, hops, reliability, load, route_tag);
    PRINT(", Flags [%s]", flag_names(eigrp_route_flag_names, "none", route_flags));
    if (external) {
        PRINT("\n\t    origin-router %s, origin-as %u, origin-proto %s (%u), tag 0x%08x, metric %u, flags 0x%02x",
              ipv4_to_name(ctx, origin), origin_as, value_name(eigrp_ext_proto_names, "Unknown", proto), proto, tag,
              ext_metric, ext_flags);
    }
    return true;
}

// Prints the value of one TLV, whose heading line print_eigrp has already written. False means
// that the rest of the packet must not be parsed, and the reason has been printed by then. True
// lets the caller go on to the next TLV, even if some bytes of this value were left unread.
bool print_tlv(dissect_context *ctx, unsigned type, cursor &v)
{
    switch (type) {
    case 0x0001: {
        unsigned k[6];
        for (unsigned &x : k)
            x = v.u8();
        unsigned hold = v.be16();
        if (print_truncated(ctx, v, trunc_name))
            return false;
        PRINT(": K1 %u, K2 %u, K3 %u, K4 %u, K5 %u, K6 %u, holdtime %us", k[0], k[1], k[2], k[3], k[4], k[5],
              hold);
        return true;
    }
    case 0x0002: {
        unsigned auth = v.be16();
        unsigned length = v.be16();
        uint32_t key = v.be32();
        uint32_t key_seq = v.be32();
        v.skip(8);
        if (print_truncated(ctx, v, trunc_name))
            return false;
        PRINT(": %s (%u), length %u, key-id %u, key-sequence %u, digest ", value_name(eigrp_auth_names, "Unknown", auth),
              auth, length, key, key_seq);
        static const char hex[] = "0123456789abcdef";
        // The digest runs to the end of the value; the length field read above is printed but does
        // not bound this loop. Each byte gives two digits, 0xa7 becoming "a7", and they go out
        // with an explicit count because the pair has no terminating null.
        while (v.has(1)) {
            unsigned b = v.u8();
            char two[2] = {hex[b >> 4], hex[b & 15]};
            print_text(ctx, two, 2);
        }
        // The loop also stops when the captured bytes run out before the declared value does.
        // Skipping one more byte then makes the cursor fail, so that the check below reports the
        // cut digest.
        if (!v.empty())
            v.skip(1);
        return !print_truncated(ctx, v, trunc_name);
    }
    case 0x0003:
        PRINT(":");
        // Each address carries its own length, so both families may appear in one list. An entry
        // of length 0 still uses up its length byte, so the loop moves forward.
        while (!v.empty()) {
            unsigned alen = v.u8();
            const uint8_t *addr = v.span(alen);
            // Must come before addr is used, since the span may not have been there.
            if (print_truncated(ctx, v, trunc_name))
                return false;
            if (alen == 4)
                PRINT(" %s", ipv4_to_name(ctx, addr));
            else if (alen == 16)
                PRINT(" %s", ipv6_to_name(ctx, addr));
            else
                PRINT(" [address length %u]", alen);
        }
        return true;
    case 0x0004: {
        // Declarators in one declaration are initialised from left to right, so the four reads
        // follow the wire order. As arguments of a single call they would have no fixed order.
        unsigned os_major = v.u8(), os_minor = v.u8(), major = v.u8(), minor = v.u8();
        if (print_truncated(ctx, v, trunc_name))
            return false;
        PRINT(": OS %u.%u, EIGRP %u.%u", os_major, os_minor, major, minor);
        return true;
    }
    case 0x0005: {
        uint32_t seq = v.be32();
        if (print_truncated(ctx, v, trunc_name))
            return false;
        PRINT(": %u", seq);
        return true;
    }
    case 0x0006: {
        unsigned flags = v.be16();
        if (print_truncated(ctx, v, trunc_name))
            return false;
        PRINT(": [%s]", flag_names(eigrp_stub_flag_names, "none", flags));
        return true;
    }
    case 0x0102:
    case 0x0103:
        // The two route types of a family differ only in the external block, so the type itself
        // supplies the flag.
        return print_route(ctx, v, 4, type == 0x0103);
    case 0x0402:
    case 0x0403:
        return print_route(ctx, v, 16, type == 0x0403);
    default:
        // Types without a case above show only their heading line, unless the verbosity is at
        // least 2, when the value is dumped too.
        if (ctx->verbose > 1)
            print_unknown_data(ctx, v.pos(), "\n\t    ", int(v.remaining()));
        v.skip_rest();
        return true;
    }
}

} // namespace

// Reads the fixed header, prints the summary line and, when verbose, the checksum verdict, the
// flags and the TLVs. Each TLV value gets a cursor of its own, which print_tlv reads, while c
// steps from one TLV to the next. Parsing ends at the end of the packet, at the first truncation
// or at a TLV that print_tlv rejects.
void print_eigrp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    // Kept at the start of the packet while c moves on, because the checksum test below asks about
    // the full length.
    cursor whole = make_cursor(ctx, p, length);
    cursor c = whole;
    unsigned version = c.u8();
    unsigned opcode = c.u8();
    unsigned checksum = c.be16();
    uint32_t flags = c.be32();
    uint32_t seq = c.be32();
    uint32_t ack = c.be32();
    unsigned vrid = c.be16();
    unsigned as = c.be16();
    // Printed before the truncation check so that a packet cut inside its header is still named.
    PRINT("EIGRP");
    if (print_truncated(ctx, c, trunc_name))
        return;
    PRINT(" v%u, %s, AS %u, seq %u, ack %u, length %u", version, value_name(eigrp_opcode_names, "Unknown (%u)", opcode),
          as, seq, ack, length);
    if (ctx->verbose == 0)
        return;
    PRINT("\n\tchecksum 0x%04x", checksum);
    // The sum needs every byte of the packet, so a partly captured one gets no verdict. The stored
    // checksum is part of the summed range, which makes the result 0 for an intact packet.
    if (whole.has(length)) {
        checksum_vector range = {get_span(p, length), int32_t(length)};
        PRINT(internet_checksum(&range, 1) == 0 ? " (correct)" : " (incorrect)");
    }
    PRINT(", Flags [%s], virtual router %u", flag_names(eigrp_flag_names, "none", flags), vrid);
    while (!c.empty()) {
        unsigned type = c.be16();
        unsigned tlv_length = c.be16();
        if (print_truncated(ctx, c, trunc_name))
            return;
        PRINT("\n\t  %s (0x%04x), length %u", value_name(eigrp_tlv_names, "Unknown", type), type, tlv_length);
        // The length counts the 4 bytes of type and length just read. A smaller one would wrap in
        // the subtraction below, 3 - 4 giving a huge unsigned value; exactly 4 is valid and leaves
        // an empty value.
        if (tlv_length < 4) {
            PRINT(" [bad length %u]", tlv_length);
            return;
        }
        // Takes the value out of c as a separate cursor, so a TLV of length 12 gives print_tlv 8
        // bytes and it cannot read into the next TLV.
        cursor v = c.sub(tlv_length - 4);
        if (!print_tlv(ctx, type, v))
            return;
        if (print_truncated(ctx, c, trunc_name))
            return;
    }
}
