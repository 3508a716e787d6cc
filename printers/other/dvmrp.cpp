// DVMRP (RFC 1075 and version 3 of the IDMR drafts), carried in IGMP type
// 0x13.
//
// Header (8 bytes): type 0x13 (1), code (1), checksum (2), reserved (1),
// capabilities (1, probes and neighbour replies), minor version (1), major
// version (1).  Bodies by code:
//   1 Probe: generation id (4), neighbour addresses (4 each).
//   2 Report: route groups: the low three bytes of a mask (the first is
//     255), then routes of a source network (as many bytes as the mask has
//     non-zero ones) and a metric byte whose bit 0x80 ends the group.
//   3, 5 Ask Neighbors (2): no body.
//   4 Neighbors: local address (4), metric (1), threshold (1), neighbour
//     count (1), neighbours.  6 Neighbors 2: local address (4), metric
//     (1), threshold (1), flags (1), neighbour count (1), neighbours.
//   7 Prune: source (4), group (4), lifetime (4), optional source mask (4).
//   8 Graft, 9 Graft Ack: source (4), group (4), optional source mask (4).
#include "printers/other/dvmrp.h"

#include "dissect/cursor.h"
#include "names/names.h"

#include <cstdio>

namespace {

constexpr value_name_table dvmrp_code_names[] = {
    {1, "Probe"},
    {2, "Report"},
    {3, "Ask Neighbors"},
    {4, "Neighbors"},
    {5, "Ask Neighbors 2"},
    {6, "Neighbors 2"},
    {7, "Prune"},
    {8, "Graft"},
    {9, "Graft Ack"},
    {0, nullptr},
};

constexpr value_name_table dvmrp_capability_names[] = {
    {0x01, "Leaf"},
    {0x02, "Prune"},
    {0x04, "GenID"},
    {0x08, "Mtrace"},
    {0x10, "SNMP"},
    {0x20, "Netmask"},
    {0, nullptr},
};

constexpr value_name_table dvmrp_neighbor_flag_names[] = {
    {0x01, "Tunnel"},
    {0x02, "Source Route"},
    {0x10, "Down"},
    {0x20, "Disabled"},
    {0x40, "Querier"},
    {0x80, "Leaf"},
    {0, nullptr},
};

constexpr const char *trunc_name = "dvmrp";

bool print_probe(dissect_context *ctx, cursor &c)
{
    uint32_t genid = c.be32();
    if (print_truncated(ctx, c, trunc_name))
        return false;
    PRINT(", generation id 0x%08x", genid);
    unsigned count = c.declared_left() / 4;
    PRINT(", %u neighbor%s", count, count == 1 ? "" : "s");
    return true;
}

void print_probe_neighbors(dissect_context *ctx, cursor &c)
{
    while (!c.empty()) {
        const uint8_t *nbr = c.span(4);
        if (print_truncated(ctx, c, trunc_name))
            return;
        PRINT("\n\t  Neighbor %s", ipv4_to_name(ctx, nbr));
    }
}

bool print_report(dissect_context *ctx, cursor &c)
{
    while (!c.empty()) {
        uint8_t mask[4] = {255, 0, 0, 0};
        c.bytes(mask + 1, 3);
        if (print_truncated(ctx, c, trunc_name))
            return false;
        unsigned width = mask[3] ? 4 : mask[2] ? 3 : mask[1] ? 2 : 1;
        uint32_t mask_value = uint32_t(mask[0]) << 24 | uint32_t(mask[1]) << 16 | uint32_t(mask[2]) << 8 | mask[3];
        int plen = mask_to_prefix_len(mask_value);
        for (;;) {
            uint8_t net[4] = {};
            c.bytes(net, width);
            unsigned metric = c.u8();
            if (print_truncated(ctx, c, trunc_name))
                return false;
            char text[16];
            snprintf(text, sizeof text, "%u.%u.%u.%u", net[0], net[1], net[2], net[3]);
            PRINT("\n\t  %s", text);
            if (plen >= 0)
                PRINT("/%d", plen);
            else
                PRINT(" mask %u.%u.%u.%u", mask[0], mask[1], mask[2], mask[3]);
            PRINT(", metric %u", metric & 0x7f);
            if (metric & 0x80)
                break;
        }
    }
    return true;
}

bool print_neighbors(dissect_context *ctx, cursor &c, bool v2)
{
    while (!c.empty()) {
        const uint8_t *local = c.span(4);
        unsigned metric = c.u8();
        unsigned threshold = c.u8();
        unsigned flags = v2 ? c.u8() : 0;
        unsigned count = c.u8();
        if (print_truncated(ctx, c, trunc_name))
            return false;
        PRINT("\n\t  Local %s, metric %u, threshold %u", ipv4_to_name(ctx, local), metric, threshold);
        if (v2)
            PRINT(", Flags [%s]", flag_names(dvmrp_neighbor_flag_names, "none", flags));
        for (unsigned i = 0; i < count; ++i) {
            const uint8_t *nbr = c.span(4);
            if (print_truncated(ctx, c, trunc_name))
                return false;
            PRINT("\n\t    Neighbor %s", ipv4_to_name(ctx, nbr));
        }
    }
    return true;
}

// Prune, Graft and Graft Ack.
bool print_source_group(dissect_context *ctx, cursor &c, bool prune)
{
    const uint8_t *source = c.span(4);
    const uint8_t *group = c.span(4);
    uint32_t lifetime = prune ? c.be32() : 0;
    if (print_truncated(ctx, c, trunc_name))
        return false;
    PRINT(", source %s", ipv4_to_name(ctx, source));
    PRINT(", group %s", ipv4_to_name(ctx, group));
    if (prune)
        PRINT(", lifetime %us", lifetime);
    if (c.declared_left() >= 4) {
        uint32_t mask = c.be32();
        if (print_truncated(ctx, c, trunc_name))
            return false;
        int plen = mask_to_prefix_len(mask);
        if (plen >= 0)
            PRINT(", source mask /%d", plen);
        else
            PRINT(", source mask 0x%08x", mask);
    }
    return true;
}

} // namespace

void print_dvmrp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    cursor c = make_cursor(ctx, p, length);
    c.skip(1);
    unsigned code = c.u8();
    c.skip(3);
    unsigned capabilities = c.u8();
    unsigned minor = c.u8();
    unsigned major = c.u8();
    if (print_truncated(ctx, c, trunc_name))
        return;
    PRINT(" %s", value_name(dvmrp_code_names, "Unknown (%u)", code));
    if (code == 1 || code == 6)
        PRINT(", version %u.%u, Capabilities [%s]", major, minor,
              flag_names(dvmrp_capability_names, "none", capabilities));
    switch (code) {
    case 1:
        if (!print_probe(ctx, c))
            return;
        PRINT(", length %u", length);
        if (ctx->verbose)
            print_probe_neighbors(ctx, c);
        return;
    case 2:
        PRINT(", length %u", length);
        if (ctx->verbose)
            print_report(ctx, c);
        return;
    case 4:
    case 6:
        PRINT(", length %u", length);
        if (ctx->verbose)
            print_neighbors(ctx, c, code == 6);
        return;
    case 7:
    case 8:
    case 9:
        if (!print_source_group(ctx, c, code == 7))
            return;
        break;
    default:
        break;
    }
    PRINT(", length %u", length);
}
