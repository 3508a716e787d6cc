// AODV, ad hoc on-demand distance vector routing (RFC 3561), UDP port 654;
// over IPv6 the same messages carry 16-byte addresses.
//
// Route Request (1): type (1), flags J R G D U (1), reserved (1), hop
// count (1), RREQ id (4), destination address, destination sequence
// number (4), originator address, originator sequence number (4).
// Route Reply (2): type (1), flags R A (1), reserved and prefix size (low
// 5 bits) (1), hop count (1), destination address, destination sequence
// number (4), originator address, lifetime in milliseconds (4).
// Route Error (3): type (1), flag N (1), reserved (1), destination count
// (1), then per destination its address and sequence number (4).
// Route Reply Acknowledgement (4): type (1), reserved (1).
// Extensions may follow a message: type (1), length (1), value.
#include "printers/other/aodv.h"

#include "dissect/cursor.h"
#include "names/names.h"

namespace {

constexpr value_name_table aodv_type_names[] = {
    {1, "Route Request"},
    {2, "Route Reply"},
    {3, "Route Error"},
    {4, "Route Reply Acknowledgement"},
    {0, nullptr},
};

constexpr value_name_table rreq_flag_names[] = {
    {0x80, "J"}, // join
    {0x40, "R"}, // repair
    {0x20, "G"}, // gratuitous reply
    {0x10, "D"}, // destination only
    {0x08, "U"}, // unknown sequence number
    {0, nullptr},
};

constexpr value_name_table rrep_flag_names[] = {
    {0x80, "R"}, // repair
    {0x40, "A"}, // acknowledgement required
    {0, nullptr},
};

constexpr value_name_table rerr_flag_names[] = {
    {0x80, "N"}, // no delete
    {0, nullptr},
};

struct address_reader {
    dissect_context *ctx;
    bool ipv6;
    const char *read(cursor &c) const
    {
        const uint8_t *a = c.span(ipv6 ? 16 : 4);
        if (a == nullptr)
            return "";
        return ipv6 ? ipv6_to_name(ctx, a) : ipv4_to_name(ctx, a);
    }
};

void print_flags(dissect_context *ctx, const value_name_table *names, unsigned flags)
{
    PRINT("\n\tFlags [%s]", flags == 0 ? "none" : flag_names(names, "", flags));
}

// Extensions after the message.
void print_extensions(dissect_context *ctx, cursor &c)
{
    while (!c.empty()) {
        unsigned type = c.u8();
        unsigned length = c.u8();
        if (print_truncated(ctx, c, "aodv"))
            return;
        PRINT("\n\t  Extension (%u), length %u", type, length);
        cursor v = c.sub(length);
        if (c.bad_length()) {
            PRINT(" [bad length %u]", length);
            return;
        }
        if (ctx->verbose > 1 && v.has(length))
            print_unknown_data(ctx, v.pos(), "\n\t    ", int(length));
        v.skip(length);
        if (print_truncated(ctx, v, "aodv"))
            return;
    }
}

} // namespace

void print_aodv(dissect_context *ctx, const uint8_t *p, unsigned length, int is_ipv6)
{
    cursor c = make_cursor(ctx, p, length);
    const char *protocol = is_ipv6 ? "AODV6" : "AODV";
    address_reader addr{ctx, is_ipv6 != 0};
    unsigned type = c.u8();
    unsigned flags = c.u8();
    if (print_truncated(ctx, c, "aodv"))
        return;
    PRINT("%s, %s", protocol, value_name(aodv_type_names, "Unknown (%u)", type));
    switch (type) {
    case 1: {
        c.skip(1);
        unsigned hops = c.u8();
        uint32_t id = c.be32();
        const char *destination = addr.read(c);
        uint32_t destination_seq = c.be32();
        if (print_truncated(ctx, c, "aodv"))
            return;
        PRINT(", id %u, dst %s seq %u", id, destination, destination_seq);
        const char *originator = addr.read(c);
        uint32_t originator_seq = c.be32();
        if (print_truncated(ctx, c, "aodv"))
            return;
        PRINT(", orig %s seq %u, hops %u, length %u", originator, originator_seq, hops, length);
        if (ctx->verbose > 0)
            print_flags(ctx, rreq_flag_names, flags & 0xf8);
        break;
    }
    case 2: {
        unsigned third = c.u8();
        unsigned hops = c.u8();
        const char *destination = addr.read(c);
        uint32_t destination_seq = c.be32();
        if (print_truncated(ctx, c, "aodv"))
            return;
        PRINT(", dst %s seq %u", destination, destination_seq);
        const char *originator = addr.read(c);
        uint32_t lifetime = c.be32();
        if (print_truncated(ctx, c, "aodv"))
            return;
        PRINT(", orig %s, lifetime %ums, hops %u, length %u", originator, lifetime, hops, length);
        if (ctx->verbose > 0) {
            print_flags(ctx, rrep_flag_names, flags & 0xc0);
            PRINT(", prefix size %u", third & 0x1f);
        }
        break;
    }
    case 3: {
        c.skip(1);
        unsigned count = c.u8();
        if (print_truncated(ctx, c, "aodv"))
            return;
        PRINT(", %u unreachable, length %u", count, length);
        if (ctx->verbose == 0)
            return;
        print_flags(ctx, rerr_flag_names, flags & 0x80);
        for (unsigned i = 0; i < count; ++i) {
            const char *destination = addr.read(c);
            uint32_t seq = c.be32();
            if (print_truncated(ctx, c, "aodv"))
                return;
            PRINT("\n\t  %s seq %u", destination, seq);
        }
        break;
    }
    case 4:
        PRINT(", length %u", length);
        break;
    default:
        PRINT(", length %u", length);
        return;
    }
    if (ctx->verbose > 0)
        print_extensions(ctx, c);
}
