// DECnet Phase IV routing layer on Ethernet (ethertype 0x6003), as
// Digital documented the Phase IV routing layer.
//
// The frame holds a 2-byte little-endian length, optional padding (a
// first byte with bit 7 set whose low 7 bits count the pad bytes, itself
// included), then the routing flags byte.  Control messages (bit 0 set,
// type in bits 3-1): initialization, verification, hello and test, level 1
// and level 2 routing (source node, reserved byte, segments of a count, a
// start id and 2-byte route entries of cost in bits 9-0 and hops in bits
// 14-10, a checksum), Ethernet router hello (version 3, id 6, info 1,
// block size 2, priority, area, hello timer 2, reserved, then the
// Ethernet list of 7 reserved bytes and the router list) and Ethernet endnode hello (version, id, info, block size, area,
// seed 8, neighbour 6, timer 2, reserved, test data).  Data packets: the
// long form (destination and source area, subarea and 6-byte id, next
// level 2 router, visit count, service class, protocol type) or the short
// form (destination and source node, visit count).  Node addresses are
// 16-bit little-endian: area in bits 15-10, node in bits 9-0; in a 6-byte
// id they follow the AA-00-04-00 prefix.
#include "printers/other/decnet.h"

#include "names/names.h"
#include "printers/other/l2_text.h"

namespace {

constexpr value_name_table control_type_names[] = {
    {0, "Initialization"},
    {1, "Verification"},
    {2, "Hello and test"},
    {3, "Level 1 routing"},
    {4, "Level 2 routing"},
    {5, "Router hello"},
    {6, "Endnode hello"},
    {0, nullptr},
};

constexpr value_name_table node_type_names[] = {
    {1, "level 2 router"},
    {2, "level 1 router"},
    {3, "endnode"},
    {0, nullptr},
};

constexpr const char *indent0 = "\n\t";

const char *node_name(dissect_context *ctx, unsigned addr)
{
    return decnet_to_name(ctx, uint16_t(addr));
}

// The node address of a 6-byte id (AA-00-04-00 and the address).
unsigned id_address(const uint8_t *id)
{
    return get_le16(id + 4);
}

void print_routing(dissect_context *ctx, cursor &c, bool level2, unsigned length)
{
    unsigned source = c.le16();
    c.skip(1);
    if (!c.ok())
        return;
    PRINT(", src %s, length %u", node_name(ctx, source), length);
    if (ctx->verbose == 0)
        return;
    // Segments up to the 2-byte checksum.
    while (c.declared_left() > 2) {
        unsigned count = c.le16();
        unsigned start = c.le16();
        if (!c.ok())
            return;
        PRINT("%s%s %u-%u:", indent0, level2 ? "areas" : "nodes", start, start + count - (count ? 1 : 0));
        for (unsigned i = 0; i < count; ++i) {
            unsigned entry = c.le16();
            if (!c.ok())
                return;
            if ((entry & 0x3ff) == 0x3ff)
                continue; // unreachable
            PRINT(" %u:%u/%u", start + i, (entry >> 10) & 0x1f, entry & 0x3ff);
        }
    }
    unsigned checksum = c.le16();
    if (c.ok())
        PRINT("%schecksum 0x%04x", indent0, checksum);
}

void print_router_hello(dissect_context *ctx, cursor &c, unsigned length)
{
    const uint8_t *version = c.span(3);
    const uint8_t *id = c.span(6);
    unsigned info = c.u8();
    unsigned block = c.le16();
    unsigned priority = c.u8();
    c.skip(1);
    unsigned timer = c.le16();
    c.skip(1);
    if (!c.ok())
        return;
    PRINT(", src %s, %s, priority %u, length %u", node_name(ctx, id_address(id)),
          value_name(node_type_names, "type %u", info & 3), priority, length);
    if (ctx->verbose == 0)
        return;
    PRINT("%sversion %u.%u.%u, block size %u, hello timer %us", indent0, get_u8(version), get_u8(version + 1),
          get_u8(version + 2), block, timer);
    // The Ethernet list: its length, 7 reserved bytes, then the router
    // list (a length and 7-byte entries of router id and priority/state).
    unsigned n = c.u8();
    if (!c.ok())
        return;
    cursor list = c.sub(n);
    list.skip(7);
    unsigned routers = list.u8();
    if (list.ok() && routers > list.declared_left())
        list.fail(list.declared_left() + 1);
    while (list.ok() && list.declared_left() >= 7) {
        const uint8_t *router = list.span(6);
        unsigned state = list.u8();
        if (!list.ok())
            break;
        PRINT("%srouter %s, priority %u%s", indent0, node_name(ctx, id_address(router)), state & 0x7f,
              state & 0x80 ? ", known 2-way" : "");
    }
    carry_fault(ctx, c, list, n);
}

void print_endnode_hello(dissect_context *ctx, cursor &c, unsigned length)
{
    const uint8_t *version = c.span(3);
    const uint8_t *id = c.span(6);
    unsigned info = c.u8();
    unsigned block = c.le16();
    c.skip(1 + 8);
    const uint8_t *neighbor = c.span(6);
    unsigned timer = c.le16();
    c.skip(1);
    if (!c.ok())
        return;
    PRINT(", src %s, %s, length %u", node_name(ctx, id_address(id)), value_name(node_type_names, "type %u", info & 3),
          length);
    if (ctx->verbose == 0)
        return;
    PRINT("%sversion %u.%u.%u, block size %u, neighbor %s, hello timer %us", indent0, get_u8(version),
          get_u8(version + 1), get_u8(version + 2), block, node_name(ctx, id_address(neighbor)), timer);
}

void print_control(dissect_context *ctx, cursor &c, unsigned type, unsigned length)
{
    switch (type) {
    case 0: {
        unsigned source = c.le16();
        unsigned info = c.u8();
        unsigned block = c.le16();
        const uint8_t *version = c.span(3);
        unsigned timer = c.le16();
        if (!c.ok())
            return;
        PRINT(", src %s, %s, length %u", node_name(ctx, source), value_name(node_type_names, "type %u", info & 3),
              length);
        if (ctx->verbose)
            PRINT("%sversion %u.%u.%u, block size %u, hello timer %us", indent0, get_u8(version),
                  get_u8(version + 1), get_u8(version + 2), block, timer);
        return;
    }
    case 1:
    case 2: {
        unsigned source = c.le16();
        if (c.ok())
            PRINT(", src %s", node_name(ctx, source));
        PRINT(", length %u", length);
        return;
    }
    case 3:
    case 4:
        print_routing(ctx, c, type == 4, length);
        return;
    case 5:
        print_router_hello(ctx, c, length);
        return;
    case 6:
        print_endnode_hello(ctx, c, length);
        return;
    default:
        PRINT(", length %u", length);
        return;
    }
}

} // namespace

void print_decnet(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen)
{
    (void)caplen;
    cursor outer = make_cursor(ctx, p, length);
    unsigned packet_length = outer.le16();
    if (print_truncated(ctx, outer, "decnet"))
        return;
    if (packet_length > outer.declared_left()) {
        PRINT("DECnet, length %u [bad length %u]", length, packet_length);
        return;
    }
    cursor c = outer.sub(packet_length);
    unsigned flags = c.u8();
    if (c.ok() && (flags & 0x80)) {
        c.skip((flags & 0x7f) - 1);
        flags = c.u8();
    }
    if (!c.ok()) {
        PRINT("DECnet, length %u", length);
        print_truncated(ctx, c, "decnet");
        return;
    }
    if (flags & 0x01) {
        unsigned type = (flags >> 1) & 7;
        PRINT("DECnet, %s", value_name(control_type_names, "control type %u", type));
        print_control(ctx, c, type, packet_length);
        print_truncated(ctx, c, "decnet");
        return;
    } else if ((flags & 0x07) == 0x06) {
        c.skip(2);
        const uint8_t *dst = c.span(6);
        c.skip(2);
        const uint8_t *src = c.span(6);
        c.skip(1);
        unsigned visits = c.u8();
        if (c.ok()) {
            PRINT("DECnet, data, %s > ", node_name(ctx, id_address(src)));
            PRINT("%s", node_name(ctx, id_address(dst)));
            PRINT(", visits %u", visits);
        } else {
            PRINT("DECnet, data");
        }
        c.skip(2);
    } else if ((flags & 0x07) == 0x02) {
        unsigned dst = c.le16();
        unsigned src = c.le16();
        unsigned forward = c.u8();
        PRINT("DECnet, data");
        if (c.ok()) {
            PRINT(", %s > ", node_name(ctx, src));
            PRINT("%s, visits %u", node_name(ctx, dst), forward & 0x3f);
        }
    } else {
        PRINT("DECnet, flags 0x%02x", flags);
    }
    PRINT("%s%s%s", flags & 0x20 ? ", intra-Ethernet" : "", flags & 0x08 ? ", return requested" : "",
              flags & 0x10 ? ", returning" : "");
    PRINT(", length %u", packet_length);
    if (print_truncated(ctx, c, "decnet"))
        return;
    if (!(flags & 0x01) && ctx->verbose && !c.empty()) {
        PRINT("%sNSP message, length %u", indent0, c.declared_left());
        print_undecoded(ctx, c, "\n\t  ");
        print_truncated(ctx, c, "decnet");
    }
}
