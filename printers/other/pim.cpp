// PIM version 2 (RFC 7761 sparse mode, RFC 3973 dense mode, RFC 5059
// bootstrap, RFC 5015 bidirectional) in IP protocol 103, and PIM version 1
// carried in IGMP type 0x14.
//
// Version 2 header: version and type (4 bits each), reserved (1), checksum
// (2: the Internet sum over the message, for Register only over its first
// 8 bytes; over IPv6 with the pseudo-header).  Addresses are encoded as
// family (1), encoding (1) and the address; a group adds flags (1) and a
// mask length (1) before the address, a source adds the S, W and R flags
// and a mask length.
//   Hello: options of type (2), length (2), value.
//   Register: flags (4, B and N), the multicast data packet.
//   Register-Stop: group, source.
//   Join/Prune, Graft, Graft-Ack: upstream neighbour, reserved (1), group
//     count (1), holdtime (2), per group: group, joined and pruned counts
//     (2 each), the joined and pruned sources.
//   Bootstrap: fragment tag (2), hash mask length (1), BSR priority (1),
//     BSR address, groups: group, RP count (1), fragment RP count (1),
//     reserved (2), RPs: address, holdtime (2), priority (1), reserved (1).
//   Assert: group, source, R bit and metric preference (4), metric (4).
//   Candidate-RP-Advertisement: prefix count (1), priority (1), holdtime
//     (2), RP address, groups.
//   State Refresh: group, source, originator, R bit and metric preference
//     (4), metric (4), mask length (1), TTL (1), P flag (1), interval (1).
// Version 1 (IGMP type 0x14): type (1), code (1), checksum (2), version
// (high nibble of byte 4), reserved (3), then plain IPv4 addresses.
#include "printers/other/pim.h"

#include "checksum/checksum.h"
#include "dissect/cursor.h"
#include "names/names.h"
#include "printers/printers.h"

#include <arpa/inet.h>

namespace {

constexpr uint8_t IPPROTO_PIM_NUMBER = 103;

constexpr value_name_table pim_type_names[] = {
    {0, "Hello"},
    {1, "Register"},
    {2, "Register-Stop"},
    {3, "Join/Prune"},
    {4, "Bootstrap"},
    {5, "Assert"},
    {6, "Graft"},
    {7, "Graft-Ack"},
    {8, "Candidate-RP-Advertisement"},
    {9, "State-Refresh"},
    {10, "DF-Election"},
    {11, "ECMP-Redirect"},
    {12, "PIM-Flooding"},
    {0, nullptr},
};

constexpr value_name_table pim_hello_option_names[] = {
    {1, "Holdtime"},
    {2, "LAN Prune Delay"},
    {18, "DR Priority (old)"},
    {19, "DR Priority"},
    {20, "Generation ID"},
    {21, "State Refresh Capability"},
    {22, "Bi-Directional Capable"},
    {24, "Address List"},
    {65001, "Address List (old)"},
    {0, nullptr},
};

constexpr value_name_table pimv1_code_names[] = {
    {0, "Query"},
    {1, "Register"},
    {2, "Register-Stop"},
    {3, "Join/Prune"},
    {4, "RP-Reachable"},
    {5, "Assert"},
    {6, "Graft"},
    {7, "Graft-Ack"},
    {8, "Mode"},
    {0, nullptr},
};

constexpr value_name_table pimv1_mode_names[] = {
    {0, "dense"},
    {1, "sparse"},
    {2, "sparse-dense"},
    {0, nullptr},
};

constexpr const char *trunc_name = "pim";

// Register messages nest: a data packet may itself be a register.  Inner
// packets are printed this many levels deep at most.
constexpr unsigned max_register_depth = 4;
unsigned register_depth;

// The data packet of a register, printed by the IP printers within the
// message's length.
void print_register_data(dissect_context *ctx, cursor &c, const uint8_t *p, unsigned length)
{
    if (register_depth >= max_register_depth) {
        PRINT(" [nested too deep]");
        return;
    }
    PRINT("\n\t  ");
    snapend_scope scope(ctx, p + length);
    ++register_depth;
    print_ip_by_version(ctx, c.pos(), c.declared_left());
    --register_depth;
}

// ---- encoded addresses

enum class encoded { unicast, group, source };

// An encoded address as "ADDR" (unicast), "GROUP/LEN" or "SOURCE/LEN"
// with its flags; false (cursor marked, or the family unknown, which
// leaves the rest unreadable) when it cannot be read.
bool print_encoded(dissect_context *ctx, cursor &c, encoded kind)
{
    unsigned family = c.u8();
    unsigned encoding = c.u8();
    unsigned flags = 0, mask = 0;
    if (kind != encoded::unicast) {
        flags = c.u8();
        mask = c.u8();
    }
    if (!c.ok())
        return false;
    if ((family != 1 && family != 2) || encoding != 0) {
        PRINT("[family %u, encoding %u]", family, encoding);
        return false;
    }
    const uint8_t *addr = c.span(family == 1 ? 4 : 16);
    if (addr == nullptr)
        return false;
    PRINT("%s", family == 1 ? ipv4_to_name(ctx, addr) : ipv6_to_name(ctx, addr));
    if (kind == encoded::unicast)
        return true;
    PRINT("/%u", mask);
    if (kind == encoded::group) {
        if (flags & 0x80)
            PRINT(" (bidir)");
        if (flags & 0x01)
            PRINT(" (admin scope)");
    } else if (flags & 0x07) {
        PRINT(" [%s%s%s]", (flags & 0x04) ? "S" : "", (flags & 0x02) ? "W" : "", (flags & 0x01) ? "R" : "");
    }
    return true;
}

bool encoded_or_stop(dissect_context *ctx, cursor &c, encoded kind)
{
    if (print_encoded(ctx, c, kind))
        return true;
    print_truncated(ctx, c, trunc_name);
    return false;
}

// ---- version 2 messages (the cursor is after the 4-byte header)

bool print_hello(dissect_context *ctx, cursor &c)
{
    while (!c.empty()) {
        unsigned type = c.be16();
        unsigned length = c.be16();
        if (print_truncated(ctx, c, trunc_name))
            return false;
        PRINT("\n\t  %s (%u), length %u", value_name(pim_hello_option_names, "Unknown", type), type, length);
        cursor v = c.sub(length);
        bool decoded = true;
        switch (type) {
        case 1:
            if (length == 2) {
                unsigned hold = v.be16();
                if (hold == 0xffff)
                    PRINT(": infinite");
                else
                    PRINT(": %us", hold);
            } else {
                decoded = false;
            }
            break;
        case 2:
            if (length == 4) {
                unsigned delay = v.be16();
                unsigned override = v.be16();
                PRINT(": T-bit %s, LAN delay %ums, Override interval %ums", (delay & 0x8000) ? "set" : "clear",
                      delay & 0x7fff, override);
            } else {
                decoded = false;
            }
            break;
        case 18:
        case 19:
            if (length == 4) {
                uint32_t priority = v.be32();
                if (v.ok())
                    PRINT(": %u", priority);
            } else {
                decoded = false;
            }
            break;
        case 20:
            if (length == 4) {
                uint32_t id = v.be32();
                if (v.ok())
                    PRINT(": 0x%08x", id);
            } else {
                decoded = false;
            }
            break;
        case 21:
            if (length == 4) {
                unsigned version = v.u8();
                unsigned interval = v.u8();
                PRINT(": version %u, interval %us", version, interval);
            } else {
                decoded = false;
            }
            break;
        case 22:
            decoded = length == 0;
            break;
        case 24:
        case 65001:
            PRINT(":");
            while (!v.empty()) {
                PRINT(" ");
                if (!print_encoded(ctx, v, encoded::unicast))
                    break;
            }
            break;
        default:
            decoded = false;
            break;
        }
        if (print_truncated(ctx, v, trunc_name))
            return false;
        if (!decoded && ctx->verbose > 1)
            print_unknown_data(ctx, v.pos(), "\n\t    ", int(v.remaining()));
    }
    return true;
}

// Join/Prune and the dense-mode Graft and Graft-Ack.
bool print_join_prune(dissect_context *ctx, cursor &c)
{
    PRINT("\n\t  Upstream Neighbor ");
    if (!encoded_or_stop(ctx, c, encoded::unicast))
        return false;
    c.skip(1);
    unsigned groups = c.u8();
    unsigned hold = c.be16();
    if (print_truncated(ctx, c, trunc_name))
        return false;
    PRINT(", %u group%s, holdtime %us", groups, groups == 1 ? "" : "s", hold);
    for (unsigned g = 0; g < groups; ++g) {
        PRINT("\n\t  Group ");
        if (!encoded_or_stop(ctx, c, encoded::group))
            return false;
        unsigned joined = c.be16();
        unsigned pruned = c.be16();
        if (print_truncated(ctx, c, trunc_name))
            return false;
        PRINT(": %u joined, %u pruned", joined, pruned);
        for (unsigned i = 0; i < joined + pruned; ++i) {
            PRINT("\n\t    %s ", i < joined ? "Join" : "Prune");
            if (!encoded_or_stop(ctx, c, encoded::source))
                return false;
        }
    }
    return true;
}

bool print_register(dissect_context *ctx, cursor &c, const uint8_t *p, unsigned length)
{
    uint32_t flags = c.be32();
    if (print_truncated(ctx, c, trunc_name))
        return false;
    PRINT("\n\t  Flags [%s%s%s]", (flags & 0x80000000u) ? "Border" : "",
          (flags & 0xc0000000u) == 0xc0000000u ? ", " : "",
          (flags & 0x40000000u) ? "Null-Register" : (flags & 0x80000000u) ? "" : "none");
    if (!c.empty())
        print_register_data(ctx, c, p, length);
    return true;
}

bool print_register_stop(dissect_context *ctx, cursor &c)
{
    PRINT("\n\t  Group ");
    if (!encoded_or_stop(ctx, c, encoded::group))
        return false;
    PRINT(", Source ");
    return encoded_or_stop(ctx, c, encoded::unicast);
}

bool print_bootstrap(dissect_context *ctx, cursor &c)
{
    unsigned tag = c.be16();
    unsigned hash = c.u8();
    unsigned priority = c.u8();
    if (print_truncated(ctx, c, trunc_name))
        return false;
    PRINT("\n\t  Fragment Tag 0x%04x, Hash Mask Length %u, BSR Priority %u, BSR ", tag, hash, priority);
    if (!encoded_or_stop(ctx, c, encoded::unicast))
        return false;
    while (!c.empty()) {
        PRINT("\n\t  Group ");
        if (!encoded_or_stop(ctx, c, encoded::group))
            return false;
        unsigned rps = c.u8();
        unsigned frag_rps = c.u8();
        c.skip(2);
        if (print_truncated(ctx, c, trunc_name))
            return false;
        PRINT(": RP count %u, fragment RP count %u", rps, frag_rps);
        for (unsigned i = 0; i < frag_rps; ++i) {
            PRINT("\n\t    RP ");
            if (!encoded_or_stop(ctx, c, encoded::unicast))
                return false;
            unsigned hold = c.be16();
            unsigned prio = c.u8();
            c.skip(1);
            if (print_truncated(ctx, c, trunc_name))
                return false;
            PRINT(", holdtime %us, priority %u", hold, prio);
        }
    }
    return true;
}

void print_metric(dissect_context *ctx, uint32_t preference, uint32_t metric)
{
    PRINT(", RPT-bit %s, Metric Preference %u, Metric %u", (preference & 0x80000000u) ? "set" : "clear",
          preference & 0x7fffffff, metric);
}

bool print_assert(dissect_context *ctx, cursor &c)
{
    PRINT("\n\t  Group ");
    if (!encoded_or_stop(ctx, c, encoded::group))
        return false;
    PRINT(", Source ");
    if (!encoded_or_stop(ctx, c, encoded::unicast))
        return false;
    uint32_t preference = c.be32();
    uint32_t metric = c.be32();
    if (print_truncated(ctx, c, trunc_name))
        return false;
    print_metric(ctx, preference, metric);
    return true;
}

bool print_candidate_rp(dissect_context *ctx, cursor &c)
{
    unsigned prefixes = c.u8();
    unsigned priority = c.u8();
    unsigned hold = c.be16();
    if (print_truncated(ctx, c, trunc_name))
        return false;
    PRINT("\n\t  Prefix count %u, priority %u, holdtime %us, RP ", prefixes, priority, hold);
    if (!encoded_or_stop(ctx, c, encoded::unicast))
        return false;
    for (unsigned i = 0; i < prefixes; ++i) {
        PRINT("\n\t    Group ");
        if (!encoded_or_stop(ctx, c, encoded::group))
            return false;
    }
    return true;
}

bool print_state_refresh(dissect_context *ctx, cursor &c)
{
    PRINT("\n\t  Group ");
    if (!encoded_or_stop(ctx, c, encoded::group))
        return false;
    PRINT(", Source ");
    if (!encoded_or_stop(ctx, c, encoded::unicast))
        return false;
    PRINT(", Originator ");
    if (!encoded_or_stop(ctx, c, encoded::unicast))
        return false;
    uint32_t preference = c.be32();
    uint32_t metric = c.be32();
    unsigned mask = c.u8();
    unsigned ttl = c.u8();
    unsigned flags = c.u8();
    unsigned interval = c.u8();
    if (print_truncated(ctx, c, trunc_name))
        return false;
    print_metric(ctx, preference, metric);
    PRINT("\n\t  Mask Length %u, TTL %u, Prune indicator %s, Interval %us", mask, ttl, (flags & 0x80) ? "set" : "clear",
          interval);
    return true;
}

// The checksum over the message, or for Register over its first 8 bytes
// (RFC 7761 4.9); over IPv6 the pseudo-header is summed too.
uint16_t pim_checksum(const uint8_t *p, unsigned length, const uint8_t *ip_header, int ip_version)
{
    if (ip_version == 6)
        return ipv6_pseudo_checksum(ip_header, p, length, length, IPPROTO_PIM_NUMBER);
    checksum_vector range = {get_span(p, length), int32_t(length)};
    return internet_checksum(&range, 1);
}

} // namespace

void print_pim(dissect_context *ctx, const uint8_t *p, unsigned length, const uint8_t *ip_header)
{
    cursor whole = make_cursor(ctx, p, length);
    cursor c = whole;
    unsigned first = c.u8();
    c.skip(1);
    unsigned checksum = c.be16();
    unsigned version = first >> 4;
    unsigned type = first & 0x0f;
    if (!c.ok()) {
        if (c.offset() > 0)
            PRINT("PIMv%u", version);
        print_truncated(ctx, c, trunc_name);
        return;
    }
    if (version != 2) {
        PRINT("PIMv%u, length %u", version, length);
        return;
    }
    PRINT("PIMv2, %s", value_name(pim_type_names, "Unknown (%u)", type));
    // The identifiers of the summary.
    if (type == 3 || type == 6 || type == 7) {
        cursor peek = c;
        PRINT(", upstream-neighbor ");
        // Not captured: the summary ends here (an unknown family has
        // been named and is left to the body).
        if (!print_encoded(ctx, peek, encoded::unicast) && print_truncated(ctx, peek, trunc_name))
            return;
    } else if (type == 4) {
        cursor peek = c;
        peek.skip(4);
        PRINT(", BSR ");
        // Not captured: the summary ends here (an unknown family has
        // been named and is left to the body).
        if (!print_encoded(ctx, peek, encoded::unicast) && print_truncated(ctx, peek, trunc_name))
            return;
    }
    PRINT(", length %u", length);
    if (ctx->verbose == 0)
        return;
    PRINT("\n\tchecksum 0x%04x", checksum);
    int ip_version = ip_header != nullptr ? captured_ip_version(ctx, ip_header) : 0;
    unsigned covered = type == 1 && length > 8 ? 8 : length;
    if (ip_version != 0 && whole.has(covered)) {
        if (pim_checksum(p, covered, ip_header, ip_version) == 0)
            PRINT(" (correct)");
        else if (type == 1 && whole.has(length) && pim_checksum(p, length, ip_header, ip_version) == 0)
            PRINT(" (correct, over the whole message)");
        else
            PRINT(" (incorrect)");
    }
    bool ok = true;
    switch (type) {
    case 0: ok = print_hello(ctx, c); break;
    case 1: ok = print_register(ctx, c, p, length); break;
    case 2: ok = print_register_stop(ctx, c); break;
    case 3:
    case 6:
    case 7: ok = print_join_prune(ctx, c); break;
    case 4: ok = print_bootstrap(ctx, c); break;
    case 5: ok = print_assert(ctx, c); break;
    case 8: ok = print_candidate_rp(ctx, c); break;
    case 9: ok = print_state_refresh(ctx, c); break;
    default:
        if (ctx->verbose > 1)
            print_unknown_data(ctx, c.pos(), "\n\t  ", int(c.declared_left()));
        break;
    }
    (void)ok;
}

// ---- PIM version 1 (in IGMP)

void print_pimv1(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    cursor c = make_cursor(ctx, p, length);
    c.skip(1);
    unsigned code = c.u8();
    c.skip(2);
    if (print_truncated(ctx, c, trunc_name))
        return;
    PRINT(" %s", value_name(pimv1_code_names, "Unknown (%u)", code));
    if (code == 1) {
        // Register: the header, then the data packet.
        c.skip(4);
        if (print_truncated(ctx, c, trunc_name))
            return;
        PRINT(", length %u", length);
        if (ctx->verbose && !c.empty())
            print_register_data(ctx, c, p, length);
        return;
    }
    unsigned version = c.u8() >> 4;
    c.skip(3);
    if (print_truncated(ctx, c, trunc_name))
        return;
    if (code == 0) {
        unsigned mode = c.u8() >> 4;
        c.skip(1);
        unsigned hold = c.be16();
        if (print_truncated(ctx, c, trunc_name))
            return;
        PRINT(", mode %s (%u), holdtime %us, length %u", value_name(pimv1_mode_names, "Unknown", mode), mode, hold,
              length);
        return;
    }
    PRINT(", version %u, length %u", version, length);
    if (ctx->verbose == 0)
        return;
    switch (code) {
    case 2: { // Register-Stop: group, source
        const uint8_t *group = c.span(4);
        const uint8_t *source = c.span(4);
        if (print_truncated(ctx, c, trunc_name))
            return;
        PRINT("\n\t  Group %s, Source %s", ipv4_to_name(ctx, group), ipv4_to_name(ctx, source));
        return;
    }
    case 3:
    case 6:
    case 7: { // Join/Prune, Graft, Graft-Ack
        const uint8_t *upstream = c.span(4);
        c.skip(2);
        unsigned hold = c.be16();
        c.skip(3);
        unsigned groups = c.u8();
        if (print_truncated(ctx, c, trunc_name))
            return;
        PRINT("\n\t  Upstream Neighbor %s, %u group%s, holdtime %us", ipv4_to_name(ctx, upstream), groups,
              groups == 1 ? "" : "s", hold);
        for (unsigned g = 0; g < groups; ++g) {
            const uint8_t *group = c.span(4);
            uint32_t mask = c.be32();
            unsigned joined = c.be16();
            unsigned pruned = c.be16();
            if (print_truncated(ctx, c, trunc_name))
                return;
            PRINT("\n\t  Group %s/%d: %u joined, %u pruned", ipv4_to_name(ctx, group), mask_to_prefix_len(mask),
                  joined, pruned);
            for (unsigned i = 0; i < joined + pruned; ++i) {
                unsigned flags = c.u8();
                unsigned plen = c.u8();
                const uint8_t *source = c.span(4);
                if (print_truncated(ctx, c, trunc_name))
                    return;
                PRINT("\n\t    %s %s/%u", i < joined ? "Join" : "Prune", ipv4_to_name(ctx, source), plen);
                if (flags & 0x07)
                    PRINT(" [%s%s%s]", (flags & 0x04) ? "S" : "", (flags & 0x02) ? "W" : "",
                          (flags & 0x01) ? "R" : "");
            }
        }
        return;
    }
    case 4: { // RP-Reachable: group, mask, RP, reserved, holdtime
        const uint8_t *group = c.span(4);
        uint32_t mask = c.be32();
        const uint8_t *rp = c.span(4);
        c.skip(2);
        unsigned hold = c.be16();
        if (print_truncated(ctx, c, trunc_name))
            return;
        PRINT("\n\t  Group %s/%d, RP %s, holdtime %us", ipv4_to_name(ctx, group), mask_to_prefix_len(mask),
              ipv4_to_name(ctx, rp), hold);
        return;
    }
    case 5: { // Assert: group, mask, source, preference, metric
        const uint8_t *group = c.span(4);
        uint32_t mask = c.be32();
        const uint8_t *source = c.span(4);
        uint32_t preference = c.be32();
        uint32_t metric = c.be32();
        if (print_truncated(ctx, c, trunc_name))
            return;
        PRINT("\n\t  Group %s/%d, Source %s", ipv4_to_name(ctx, group), mask_to_prefix_len(mask),
              ipv4_to_name(ctx, source));
        print_metric(ctx, preference, metric);
        return;
    }
    default:
        if (ctx->verbose > 1)
            print_unknown_data(ctx, c.pos(), "\n\t  ", int(c.declared_left()));
        return;
    }
}
