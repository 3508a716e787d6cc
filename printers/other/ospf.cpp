// OSPF version 2 (RFC 2328) carried in IP protocol 89, with opaque LSAs
// (RFC 5250) for traffic engineering (RFC 3630, RFC 4203, RFC 4124),
// graceful restart (RFC 3623) and router information (RFC 7770), and the
// link-local signalling block (RFC 5613).
//
// Common header (24 bytes): version 0, type 1, packet length 2-3, router ID
// 4-7, area ID 8-11, checksum 12-13, authentication type 14-15,
// authentication data 16-23 (cryptographic: 0 0, key ID, data length,
// sequence number).  Hello, Database Description, LS-Request, LS-Update and
// LS-Ack bodies follow from byte 24; LSAs have a 20-byte header: age 0-1,
// options 2, type 3, link-state ID 4-7, advertising router 8-11, sequence
// number 12-15, checksum 16-17, length 18-19.
#include "printers/other/ospf.h"

#include "dissect/cursor.h"
#include "names/names.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr value_name_table ospf_packet_type_names[] = {
    {0, "UMD"}, {1, "Hello"}, {2, "Database Description"}, {3, "LS-Request"}, {4, "LS-Update"},
    {5, "LS-Ack"}, {0, nullptr},
};

constexpr value_name_table ospf_auth_type_names[] = {
    {0, "none"}, {1, "simple"}, {2, "MD5"}, {0, nullptr},
};

constexpr value_name_table ospf_option_names[] = {
    {0x01, "MultiTopology"}, {0x02, "External"}, {0x04, "Multicast"}, {0x08, "NSSA"},
    {0x10, "LLS"}, {0x20, "Demand Circuit"}, {0x40, "Opaque"}, {0x80, "Up/Down"}, {0, nullptr},
};

constexpr value_name_table ospf_dd_flag_names[] = {
    {0x04, "Init"}, {0x02, "More"}, {0x01, "Master"}, {0x08, "OOBResync"}, {0, nullptr},
};

constexpr value_name_table ospf_lsa_type_names[] = {
    {1, "Router"}, {2, "Network"}, {3, "Summary"}, {4, "ASBR Summary"}, {5, "External"},
    {6, "Multicast Group"}, {7, "NSSA"}, {9, "Link Local Opaque"}, {10, "Area Local Opaque"},
    {11, "Domain Wide Opaque"}, {0, nullptr},
};

constexpr value_name_table ospf_opaque_type_names[] = {
    {1, "Traffic Engineering"}, {3, "Graceful restart"}, {4, "Router Information"}, {0, nullptr},
};

constexpr value_name_table ospf_router_lsa_flag_names[] = {
    {0x01, "ABR"}, {0x02, "ASBR"}, {0x04, "Virtual"}, {0x08, "W2"}, {0, nullptr},
};

constexpr value_name_table ospf_topology_names[] = {
    {0, "default "}, {1, "multicast "}, {2, "management "}, {0, nullptr},
};

constexpr value_name_table ospf_lls_tlv_names[] = {
    {1, "Extended Options"}, {2, "MD5 Authentication"}, {0, nullptr},
};

constexpr value_name_table ospf_lls_option_names[] = {
    {0x01, "LSDB resync"}, {0x02, "Restart"}, {0, nullptr},
};

constexpr value_name_table ospf_ri_tlv_names[] = {
    {1, "Router Capabilities"}, {0, nullptr},
};

constexpr value_name_table ospf_ri_capability_names[] = {
    {0x01, "Reserved"}, {0x02, "Reserved"}, {0x04, "Reserved"}, {0x08, "Reserved"},
    {0x10, "graceful restart capable"}, {0x20, "graceful restart helper"},
    {0x40, "Stub router support"}, {0x80, "Traffic engineering"}, {0x100, "p2p over LAN"},
    {0x200, "path computation server"}, {0, nullptr},
};

constexpr value_name_table ospf_grace_tlv_names[] = {
    {1, "Grace Period"}, {2, "Graceful restart Reason"}, {3, "IPv4 interface address"}, {0, nullptr},
};

constexpr value_name_table ospf_restart_reason_names[] = {
    {0, "Unknown"}, {1, "Software Restart"}, {2, "Software Reload/Upgrade"},
    {3, "Control Processor Switch"}, {0, nullptr},
};

constexpr value_name_table ospf_te_tlv_names[] = {
    {1, "Router Address"}, {2, "Link"}, {0, nullptr},
};

constexpr value_name_table ospf_te_link_subtlv_names[] = {
    {1, "Link Type"}, {2, "Link ID"}, {3, "Local Interface IP address"},
    {4, "Remote Interface IP address"}, {5, "Traffic Engineering Metric"}, {6, "Maximum Bandwidth"},
    {7, "Maximum Reservable Bandwidth"}, {8, "Unreserved Bandwidth"}, {9, "Administrative Group"},
    {11, "Link Local/Remote Identifier"}, {14, "Link Protection Type"},
    {15, "Interface Switching Capability"}, {16, "Shared Risk Link Group"},
    {17, "Bandwidth Constraints"}, {0, nullptr},
};

constexpr value_name_table ospf_te_link_type_names[] = {
    {1, "Point-to-point"}, {2, "Multi-Access"}, {0, nullptr},
};

constexpr value_name_table te_bc_model_names[] = {
    {0, "Russian dolls"}, {1, "Maximum allocation"}, {254, "Maximum allocation with E-LSP support"},
    {0, nullptr},
};

constexpr value_name_table gmpls_link_protection_names[] = {
    {0x01, "Extra Traffic"}, {0x02, "Unprotected"}, {0x04, "Shared"}, {0x08, "Dedicated 1:1"},
    {0x10, "Dedicated 1+1"}, {0x20, "Enhanced"}, {0x40, "Reserved"}, {0x80, "Reserved"}, {0, nullptr},
};

constexpr value_name_table gmpls_switch_capability_names[] = {
    {1, "Packet-Switch Capable-1"}, {2, "Packet-Switch Capable-2"}, {3, "Packet-Switch Capable-3"},
    {4, "Packet-Switch Capable-4"}, {51, "Layer-2 Switch Capable"}, {100, "Time-Division-Multiplex"},
    {150, "Lambda-Switch Capable"}, {200, "Fiber-Switch Capable"}, {0, nullptr},
};

constexpr value_name_table gmpls_lsp_encoding_names[] = {
    {1, "Packet"}, {2, "Ethernet V2/DIX"}, {3, "ANSI/ETSI PDH"}, {4, "Reserved"},
    {5, "SDH ITU-T G.707/SONET ANSI T1.105"}, {6, "Reserved"}, {7, "Digital Wrapper"},
    {8, "Lambda (photonic)"}, {9, "Fiber"}, {10, "Reserved"}, {11, "FiberChannel"}, {0, nullptr},
};

constexpr const char *trunc_marker = " [|ospf2]";

// How an LSA body ended: normally, by an LSA-level error, or by running out
// of captured bytes (which ends the packet).
enum class body_result { done, ended, truncated };

const char *addr(dissect_context *ctx, const uint8_t *p)
{
    return ipv4_to_name(ctx, get_span(p, 4));
}

// An IEEE single-precision bandwidth in bytes per second, in Mbps.
double bandwidth_mbps(const uint8_t *p)
{
    uint32_t bits = get_be32(p);
    float f;
    memcpy(&f, &bits, sizeof f);
    return double(f) * 8 / 1000000;
}

unsigned round4(unsigned n)
{
    return (n + 3) & ~3u;
}

// The reduced remainder after a TLV of advance bytes (0 when it overruns).
unsigned remaining_after(unsigned remaining, unsigned advance)
{
    return advance < remaining ? remaining - advance : 0;
}

// Traffic-engineering link sub-TLVs of one link TLV value; -1 on error.
int print_te_link_subtlvs(dissect_context *ctx, const uint8_t *s, unsigned remaining)
{
    while (remaining >= 8) {
        if (!bytes_available(ctx, s, 4))
            return -1;
        unsigned type = get_be16(s), len = get_be16(s + 2);
        const uint8_t *v = s + 4;
        PRINT("\n\t      %s subTLV (%u), length: %u", value_name(ospf_te_link_subtlv_names, "unknown", type),
              type, len);
        if (!bytes_available(ctx, v, len))
            return -1;
        // Fixed-size sub-TLVs read their fields whatever the length says.
        unsigned need = 0;
        switch (type) {
        case 1: case 14: need = type == 1 ? 1 : 2; break;
        case 2: case 3: case 4: case 5: case 6: case 7: case 9: case 11: need = 4; break;
        case 8: need = 32; break;
        case 15: need = 36; break;
        case 17: need = 1; break;
        default: break;
        }
        if (!bytes_available(ctx, v, need))
            return -1;
        switch (type) {
        case 1:
            PRINT(", %s (%u)", value_name(ospf_te_link_type_names, "unknown", get_u8(v)), get_u8(v));
            break;
        case 2:
        case 11:
            PRINT(", %s (0x%08x)", addr(ctx, v), get_be32(v));
            if (len == 8)
                PRINT(", %s (0x%08x)", addr(ctx, v + 4), get_be32(v + 4));
            break;
        case 3:
        case 4:
            PRINT(", %s", addr(ctx, v));
            break;
        case 5:
            PRINT(", Metric %u", get_be32(v));
            break;
        case 6:
        case 7:
            PRINT(", %.3f Mbps", bandwidth_mbps(v));
            break;
        case 8:
            for (unsigned i = 0; i < 8; ++i)
                PRINT("\n\t\tTE-Class %u: %.3f Mbps", i, bandwidth_mbps(v + 4 * i));
            break;
        case 9:
            PRINT(", 0x%08x", get_be32(v));
            break;
        case 14:
            PRINT(", %s, Priority %u", flag_names(gmpls_link_protection_names, "none", get_u8(v)), get_u8(v + 1));
            break;
        case 15:
            PRINT("\n\t\tInterface Switching Capability: %s",
                  value_name(gmpls_switch_capability_names, "Unknown", get_u8(v)));
            PRINT("\n\t\tLSP Encoding: %s\n\t\tMax LSP Bandwidth:",
                  value_name(gmpls_lsp_encoding_names, "Unknown", get_u8(v + 1)));
            for (unsigned i = 0; i < 8; ++i)
                PRINT("\n\t\t  priority level %d: %.3f Mbps", int(i), bandwidth_mbps(v + 4 + 4 * i));
            break;
        case 16:
            if (len >= 4) {
                PRINT("\n\t\t  Shared risk group: ");
                for (unsigned off = 0; off + 4 <= len; off += 4)
                    PRINT("%s%d", off ? ", " : "", int(get_be32(v + off)));
            }
            break;
        case 17:
            PRINT("\n\t\tBandwidth Constraints Model ID: %s (%u)", value_name(te_bc_model_names, "unknown", get_u8(v)),
                  get_u8(v));
            for (unsigned off = 4, i = 0; off + 4 <= len; off += 4, ++i)
                PRINT("\n\t\t  Bandwidth constraint CT%u: %.3f Mbps", i, bandwidth_mbps(v + off));
            break;
        default:
            if (ctx->verbose <= 1 && !print_unknown_data(ctx, v, "\n\t\t", int(len)))
                return -1;
            break;
        }
        unsigned advance = 4 + round4(len);
        s += advance;
        remaining = remaining_after(remaining, advance);
    }
    return 0;
}

// Router-information TLVs of an opaque LSA body.
body_result print_ri_tlvs(dissect_context *ctx, const uint8_t *p, unsigned remaining)
{
    while (remaining > 0) {
        if (remaining < 4) {
            PRINT("\n\t    Remaining LS length %u < 4", remaining);
            return body_result::ended;
        }
        if (!bytes_available(ctx, p, 4))
            return body_result::truncated;
        unsigned type = get_be16(p), len = get_be16(p + 2);
        PRINT("\n\t    %s TLV (%u), length: %u, value: ", value_name(ospf_ri_tlv_names, "unknown", type), type, len);
        if (len > remaining - 4) {
            PRINT("\n\t    Bogus length %u > %u", len, remaining - 4);
            return body_result::ended;
        }
        if (!bytes_available(ctx, p + 4, len))
            return body_result::truncated;
        if (type == 1) {
            if (len != 4) {
                PRINT("\n\t    Bogus length %u != 4", len);
                return body_result::ended;
            }
            PRINT("Capabilities: %s", flag_names(ospf_ri_capability_names, "Unknown", get_be32(p + 4)));
        } else if (ctx->verbose <= 1) {
            print_unknown_data(ctx, p + 4, "\n\t      ", int(len));
        }
        p += 4 + len;
        remaining -= 4 + len;
    }
    return body_result::done;
}

body_result print_router_lsa(dissect_context *ctx, const uint8_t *b)
{
    if (!bytes_available(ctx, b, 1))
        return body_result::truncated;
    PRINT("\n\t    Router LSA Options: [%s]", flag_names(ospf_router_lsa_flag_names, "none", get_u8(b)));
    if (!bytes_available(ctx, b, 16))
        return body_result::truncated;
    unsigned links = get_be16(b + 2);
    const uint8_t *q = b + 4;
    for (unsigned i = 0; i < links; ++i) {
        if (!bytes_available(ctx, q, 12))
            return body_result::truncated;
        unsigned type = get_u8(q + 8), tos_count = get_u8(q + 9), metric = get_be16(q + 10);
        switch (type) {
        case 1:
            PRINT("\n\t      Neighbor Router-ID: %s, Interface Address: %s", addr(ctx, q), addr(ctx, q + 4));
            break;
        case 2:
            PRINT("\n\t      Neighbor Network-ID: %s, Interface Address: %s", addr(ctx, q), addr(ctx, q + 4));
            break;
        case 3:
            PRINT("\n\t      Stub Network: %s, Mask: %s", addr(ctx, q), addr(ctx, q + 4));
            break;
        case 4:
            PRINT("\n\t      Virtual Link: Neighbor Router-ID: %s, Interface Address: %s", addr(ctx, q),
                  addr(ctx, q + 4));
            break;
        default:
            PRINT("\n\t      Unknown Router Link Type (%u)", type);
            return body_result::ended;
        }
        PRINT("\n\t\ttopology %s(%u), metric %u", value_name(ospf_topology_names, "", 0), 0u, metric);
        q += 12;
        for (unsigned t = 0; t < tos_count; ++t, q += 4) {
            if (!bytes_available(ctx, q, 4))
                return body_result::truncated;
            unsigned tos = get_u8(q);
            PRINT("\n\t\ttopology %s(%u), metric %u", value_name(ospf_topology_names, "", tos), tos,
                  get_be16(q + 2));
        }
    }
    return body_result::done;
}

body_result print_network_lsa(dissect_context *ctx, const uint8_t *b, const uint8_t *end)
{
    if (!bytes_available(ctx, b, 4))
        return body_result::truncated;
    PRINT("\n\t    Mask %s\n\t    Connected Routers:", addr(ctx, b));
    for (const uint8_t *q = b + 4; q < end; q += 4) {
        if (!bytes_available(ctx, q, 4))
            return body_result::truncated;
        PRINT("\n\t      %s", addr(ctx, q));
    }
    return body_result::done;
}

body_result print_summary_lsa(dissect_context *ctx, const uint8_t *b, const uint8_t *end, bool with_mask)
{
    if (with_mask) {
        if (!bytes_available(ctx, b, 4))
            return body_result::truncated;
        PRINT("\n\t    Mask %s", addr(ctx, b));
    }
    for (const uint8_t *q = b + 4; q < end; q += 4) {
        if (!bytes_available(ctx, q, 4))
            return body_result::truncated;
        unsigned tos = get_u8(q) & 0x7f;
        PRINT("\n\t\ttopology %s(%u) metric %d", value_name(ospf_topology_names, "", tos), tos,
              int(get_be24(q + 1)));
    }
    return body_result::done;
}

body_result print_external_lsa(dissect_context *ctx, const uint8_t *b, const uint8_t *end)
{
    if (!bytes_available(ctx, b, 4))
        return body_result::truncated;
    PRINT("\n\t    Mask %s", addr(ctx, b));
    for (const uint8_t *q = b + 4; q < end; q += 12) {
        if (!bytes_available(ctx, q, 12))
            return body_result::truncated;
        unsigned tos = get_u8(q) & 0x7f;
        PRINT("\n\t\ttopology %s(%u), type %d, metric", value_name(ospf_topology_names, "", tos), tos,
              (get_u8(q) & 0x80) ? 2 : 1);
        uint32_t metric = get_be24(q + 1);
        if (metric == 0xffffff)
            PRINT(" infinite");
        else
            PRINT(" %d", int(metric));
        if (get_be32(q + 4) != 0)
            PRINT(", forward %s", addr(ctx, q + 4));
        uint32_t tag = get_be32(q + 8);
        if (tag != 0)
            PRINT(", tag %u.%u.%u.%u", tag >> 24, (tag >> 16) & 0xff, (tag >> 8) & 0xff, tag & 0xff);
    }
    return body_result::done;
}

body_result print_multicast_lsa(dissect_context *ctx, const uint8_t *b, const uint8_t *end)
{
    for (const uint8_t *q = b; q < end; q += 8) {
        if (!bytes_available(ctx, q, 8))
            return body_result::truncated;
        uint32_t type = get_be32(q);
        if (type == 1)
            PRINT("\n\t    Router Router-ID %s", addr(ctx, q + 4));
        else if (type == 2)
            PRINT("\n\t    Network Designated Router %s", addr(ctx, q + 4));
        else
            PRINT("\n\t    unknown VertexType (%u)", type);
    }
    return body_result::done;
}

// The body of an LSA whose header is already printed.
body_result print_lsa_body(dissect_context *ctx, const uint8_t *lsa, unsigned length)
{
    const uint8_t *b = lsa + 20;
    const uint8_t *end = lsa + length;
    unsigned body_length = length - 20;
    body_result r = body_result::done;
    switch (get_u8(lsa + 3)) {
    case 1: r = print_router_lsa(ctx, b); break;
    case 2: r = print_network_lsa(ctx, b, end); break;
    case 3: r = print_summary_lsa(ctx, b, end, true); break;
    case 4: r = print_summary_lsa(ctx, b, end, false); break;
    case 5:
    case 7: r = print_external_lsa(ctx, b, end); break;
    case 6: r = print_multicast_lsa(ctx, b, end); break;
    case 9:
    case 10:
    case 11:
        switch (get_u8(lsa + 4)) {
        case 1:
            if (print_ospf_te_tlvs(ctx, b, body_length) < 0)
                return body_result::ended;
            break;
        case 3:
            if (print_ospf_grace_tlvs(ctx, b, body_length) < 0)
                return body_result::ended;
            break;
        case 4: r = print_ri_tlvs(ctx, b, body_length); break;
        default:
            print_unknown_data(ctx, b, "\n\t    ", int(body_length));
            break;
        }
        break;
    default:
        break;
    }
    if (r == body_result::done && ctx->verbose > 1)
        print_unknown_data(ctx, b, "\n\t    ", int(body_length));
    return r;
}

// The link-local signalling block after a Hello or Database Description
// packet.  Returns false when it ran out of captured bytes.
bool print_lls(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned packet_length)
{
    unsigned offset = packet_length;
    if (get_be16(p + 14) == 2)
        offset += get_u8(p + 19);
    if (offset >= length) {
        PRINT("\n\t[LLS truncated]");
        return false;
    }
    const uint8_t *q = p + offset;
    const uint8_t *end = p + length;
    if (!bytes_available(ctx, q, 4))
        return false;
    PRINT("\n\t  LLS: checksum: 0x%04x", get_be16(q));
    PRINT(", length: %u", get_be16(q + 2));
    q += 4;
    while (q < end) {
        if (!bytes_available(ctx, q, 4))
            return false;
        unsigned type = get_be16(q), len = get_be16(q + 2);
        PRINT("\n\t    %s (%u)", value_name(ospf_lls_tlv_names, "Unknown TLV", type), type);
        PRINT(", length: %u", len);
        q += 4;
        if (type == 1) {
            if (len != 4)
                PRINT(" [should be 4]");
            if (!bytes_available(ctx, q, 4))
                return false;
            uint32_t options = get_be32(q);
            PRINT("\n\t      Options: 0x%08x [%s]", options, flag_names(ospf_lls_option_names, "?", options));
            q += 4;
        } else if (type == 2) {
            if (len != 20)
                PRINT(" [should be 20]");
            if (!bytes_available(ctx, q, 4))
                return false;
            PRINT("\n\t      Sequence number: 0x%08x", get_be32(q));
            q += 20;
        } else {
            q += len;
        }
    }
    return true;
}

bool print_hello(dissect_context *ctx, const uint8_t *p, const uint8_t *end)
{
    if (!bytes_available(ctx, p + 24, 12))
        return false;
    PRINT("\n\tOptions [%s]", flag_names(ospf_option_names, "none", get_u8(p + 30)));
    PRINT("\n\t  Hello Timer %us, Dead Timer %us, Mask %s, Priority %u", get_be16(p + 28), get_be32(p + 32),
          addr(ctx, p + 24), get_u8(p + 31));
    if (!bytes_available(ctx, p + 36, 4))
        return false;
    if (get_be32(p + 36) != 0)
        PRINT("\n\t  Designated Router %s", addr(ctx, p + 36));
    if (!bytes_available(ctx, p + 40, 4))
        return false;
    if (get_be32(p + 40) != 0)
        PRINT(", Backup Designated Router %s", addr(ctx, p + 40));
    if (p + 44 < end) {
        PRINT("\n\t  Neighbor List:");
        for (const uint8_t *q = p + 44; q < end; q += 4) {
            if (!bytes_available(ctx, q, 4))
                return false;
            PRINT("\n\t    %s", addr(ctx, q));
        }
    }
    return true;
}

// The LSA headers of a Database Description or LS-Ack packet: 20 bytes each,
// without the LSAs' bodies, so the next header follows 20 bytes on whatever
// the LSA's length field says.  A bogus length ends the list; a header cut
// short by the capture ends the packet.
bool print_lsa_header_list(dissect_context *ctx, const uint8_t *q, const uint8_t *end)
{
    for (; q < end; q += 20) {
        if (print_ospf_lsa_header(ctx, q) < 0)
            return bytes_available(ctx, q, 20);
    }
    return true;
}

bool print_database_description(dissect_context *ctx, const uint8_t *p, const uint8_t *end)
{
    if (!bytes_available(ctx, p + 24, 8))
        return false;
    PRINT("\n\tOptions [%s]", flag_names(ospf_option_names, "none", get_u8(p + 26)));
    PRINT(", DD Flags [%s]", flag_names(ospf_dd_flag_names, "none", get_u8(p + 27)));
    if (get_be16(p + 24) != 0)
        PRINT(", MTU: %u", get_be16(p + 24));
    PRINT(", Sequence: 0x%08x", get_be32(p + 28));
    return print_lsa_header_list(ctx, p + 32, end);
}

bool print_ls_request(dissect_context *ctx, const uint8_t *p, const uint8_t *end)
{
    for (const uint8_t *q = p + 24; q < end; q += 12) {
        if (!bytes_available(ctx, q, 12))
            return false;
        uint32_t type = get_be32(q);
        PRINT("\n\t  Advertising Router: %s, %s LSA (%u)", addr(ctx, q + 8),
              value_name(ospf_lsa_type_names, "unknown", type), type);
        if (type >= 9 && type <= 11) {
            unsigned opaque = get_u8(q + 4);
            PRINT(", Opaque-Type: %s LSA (%u), Opaque-ID: %u", value_name(ospf_opaque_type_names, "unknown", opaque),
                  opaque, get_be24(q + 5));
        } else {
            PRINT(", LSA-ID: %s", addr(ctx, q + 4));
        }
    }
    return true;
}

bool print_ls_update(dissect_context *ctx, const uint8_t *p)
{
    if (!bytes_available(ctx, p + 24, 4))
        return false;
    uint32_t count = get_be32(p + 24);
    PRINT(", %d LSA%s", int(count), count == 1 ? "" : "s");
    const uint8_t *lsa = p + 28;
    for (uint32_t i = 1; i <= count && i != 0; ++i) {
        PRINT("\n\t  LSA #%u", i);
        int len = print_ospf_lsa_header(ctx, lsa);
        if (len < 0)
            return false;
        if (print_lsa_body(ctx, lsa, unsigned(len)) == body_result::truncated)
            return false;
        lsa += len;
    }
    return true;
}

bool print_ls_ack(dissect_context *ctx, const uint8_t *p, const uint8_t *end)
{
    return print_lsa_header_list(ctx, p + 24, end);
}

// Everything after the summary line; false when the packet ran out of
// captured bytes.
bool print_ospf_detail(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    // The digest cut from the capture may have taken the header with it.
    if (!bytes_available(ctx, p, 16))
        return false;
    unsigned packet_length = get_be16(p + 2);
    if (packet_length != length)
        PRINT(" [len %d]", int(packet_length));
    const uint8_t *end = p + (packet_length < length ? packet_length : length);

    PRINT("\n\tRouter-ID %s", addr(ctx, p + 4));
    if (get_be32(p + 8) == 0)
        PRINT(", Backbone Area");
    else
        PRINT(", Area %s", addr(ctx, p + 8));

    if (!bytes_available(ctx, p + 16, 8))
        return false;
    unsigned auth = get_be16(p + 14);
    PRINT(", Authentication Type: %s (%u)", value_name(ospf_auth_type_names, "unknown", auth), auth);
    if (auth == 1) {
        PRINT("\n\tSimple text password: ");
        print_escaped_string(ctx, p + 16, 8);
    } else if (auth == 2) {
        PRINT("\n\tKey-ID: %u, Auth-Length: %u, Crypto Sequence Number: 0x%08x", get_u8(p + 18), get_u8(p + 19),
              get_be32(p + 20));
    } else if (auth > 2) {
        return true;
    }

    unsigned version = get_u8(p);
    if (version != 2) {
        PRINT(" ospf [version %d]", int(version));
        return true;
    }

    unsigned options_offset = 0;
    bool ok = true;
    switch (get_u8(p + 1)) {
    case 1: ok = print_hello(ctx, p, end); options_offset = 30; break;
    case 2: ok = print_database_description(ctx, p, end); options_offset = 26; break;
    case 3: ok = print_ls_request(ctx, p, end); break;
    case 4: ok = print_ls_update(ctx, p); break;
    case 5: ok = print_ls_ack(ctx, p, end); break;
    default: break;
    }
    if (!ok)
        return false;
    if (options_offset != 0 && packet_length < length && bytes_available(ctx, p + options_offset, 1) &&
        (get_u8(p + options_offset) & 0x10))
        return print_lls(ctx, p, length, packet_length);
    return true;
}

} // namespace

int print_ospf_lsa_header(dissect_context *ctx, const uint8_t *lsa)
{
    if (!bytes_available(ctx, lsa + 18, 2))
        return -1;
    unsigned length = get_be16(lsa + 18);
    if (length < 20) {
        PRINT("\n\t    Bogus length %u < header (%lu)", length, 20ul);
        return -1;
    }
    if (!bytes_available(ctx, lsa, 20))
        return -1;
    PRINT("\n\t  Advertising Router %s, seq 0x%08x, age %us, length %u", addr(ctx, lsa + 8), get_be32(lsa + 12),
          get_be16(lsa), length - 20);
    unsigned type = get_u8(lsa + 3);
    const char *type_name = value_name(ospf_lsa_type_names, "unknown", type);
    if (type >= 9 && type <= 11) {
        unsigned opaque = get_u8(lsa + 4);
        PRINT("\n\t    %s LSA (%d), Opaque-Type %s LSA (%u), Opaque-ID %u", type_name, int(type),
              value_name(ospf_opaque_type_names, "unknown", opaque), opaque, get_be24(lsa + 5));
    } else {
        PRINT("\n\t    %s LSA (%d), LSA-ID: %s", type_name, int(type), addr(ctx, lsa + 4));
    }
    PRINT("\n\t    Options: [%s]", flag_names(ospf_option_names, "none", get_u8(lsa + 2)));
    return int(length);
}

int print_ospf_te_tlvs(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    unsigned remaining = length;
    if (remaining == 0)
        return 0;
    if (remaining < 4) {
        PRINT("\n\t    Remaining LS length %u < 4", remaining);
        return -1;
    }
    if (!bytes_available(ctx, p, 4))
        return -1;
    for (;;) {
        unsigned type = get_be16(p), len = get_be16(p + 2);
        const uint8_t *v = p + 4;
        PRINT("\n\t    %s TLV (%u), length: %u", value_name(ospf_te_tlv_names, "unknown", type), type, len);
        if (len > remaining - 4) {
            PRINT("\n\t    Bogus length %u > %u", len, remaining - 4);
            return -1;
        }
        if (type == 0 || len == 0)
            return -1;
        if (type == 1) {
            if (len < 4) {
                PRINT("\n\t    TLV length %u < 4", len);
                return -1;
            }
            if (!bytes_available(ctx, v, 4))
                return -1;
            PRINT(", %s", addr(ctx, v));
        } else if (type == 2) {
            if (len >= 8 && print_te_link_subtlvs(ctx, v, len) < 0)
                return -1;
        } else if (ctx->verbose <= 1 && !print_unknown_data(ctx, v, "\n\t      ", int(len))) {
            return -1;
        }
        unsigned advance = 4 + round4(len);
        remaining = remaining_after(remaining, advance);
        if (remaining == 0)
            return 0;
        p += advance;
        if (!bytes_available(ctx, p, 4))
            return -1;
        if (remaining < 4) {
            PRINT("\n\t    Remaining LS length %u < 4", remaining);
            return -1;
        }
    }
}

int print_ospf_grace_tlvs(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    unsigned remaining = length;
    while (remaining > 0) {
        if (!bytes_available(ctx, p, 4))
            return -1;
        if (remaining < 4) {
            PRINT("\n\t    Remaining LS length %u < 4", remaining);
            return -1;
        }
        unsigned type = get_be16(p), len = get_be16(p + 2);
        const uint8_t *v = p + 4;
        PRINT("\n\t    %s TLV (%u), length %u, value: ", value_name(ospf_grace_tlv_names, "unknown", type), type,
              len);
        if (len > remaining - 4) {
            PRINT("\n\t    Bogus length %u > %u", len, remaining - 4);
            return -1;
        }
        if (type == 0 || len == 0)
            return -1;
        if (!bytes_available(ctx, v, len))
            return -1;
        switch (type) {
        case 1:
        case 3:
            if (len != 4) {
                PRINT("\n\t    Bogus length %u != 4", len);
                return -1;
            }
            if (type == 1)
                PRINT("%us", get_be32(v));
            else
                PRINT("%s", addr(ctx, v));
            break;
        case 2:
            if (len != 1) {
                PRINT("\n\t    Bogus length %u != 1", len);
                return -1;
            }
            PRINT("%s (%u)", value_name(ospf_restart_reason_names, "Unknown", get_u8(v)), get_u8(v));
            break;
        default:
            if (ctx->verbose <= 1 && !print_unknown_data(ctx, v, "\n\t      ", int(len)))
                return -1;
            break;
        }
        unsigned advance = 4 + round4(len);
        p += advance;
        remaining = remaining_after(remaining, advance);
    }
    return 0;
}

void print_ospf(dissect_context *ctx, const uint8_t *p, unsigned length, const uint8_t *)
{
    if (!bytes_available(ctx, p, 16)) {
        PRINT("%s", trunc_marker);
        return;
    }
    unsigned version = get_u8(p);
    unsigned type = get_u8(p + 1);
    // The cryptographic digest after the packet is not decoded (the 16
    // header bytes were captured, so 16 bytes lie before snapend).
    bool digest = get_be16(p + 14) == 2;
    snapend_scope without_digest(ctx, digest ? ctx->snapend - 16 : ctx->snapend);
    if (digest)
        length = length > 16 ? length - 16 : 0;
    const char *type_name = value_name_or_null(ospf_packet_type_names, type);
    PRINT("OSPFv%u, %s, length %u", version, type_name ? type_name : "unknown LS-type", length);
    if (type_name != nullptr && ctx->verbose && !print_ospf_detail(ctx, p, length))
        PRINT("%s", trunc_marker);
}
