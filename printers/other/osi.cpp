// OSI network layer PDUs, told apart by their first byte, the network
// layer protocol identifier:
//   0x81 CLNP (ISO 8473): data, multicast data, error reports, echo
//        request and reply;
//   0x82 ES-IS (ISO 9542): end-system and intermediate-system hellos and
//        redirects;
//   0x83 IS-IS (ISO 10589, RFC 1195, 5305, 5308, 5120, 5301, 5304, 8202):
//        LAN and point-to-point hellos, LSPs, CSNPs and PSNPs with their
//        TLVs.
//
// Every PDU starts with the identifier and the header length indicator.
// CLNP: version (1), lifetime in 500 ms units (1), flags and type (1),
// segment length (2), checksum (2), destination and source NSAPs (length
// byte, address), the segmentation part (data unit id, offset, total
// length) when SP is set, then options (code, length, value) up to the
// header length.  ES-IS: version (1), reserved (1), type (1), holding time
// (2), checksum (2), the addresses of the type, options.  IS-IS: version /
// protocol id extension (1), id length (1), PDU type (1), version (1),
// reserved (1), maximum area addresses (1), the fixed part of the PDU type,
// TLVs of type (1), length (1), value to the PDU length.  The checksums are
// the ISO 8473 Fletcher sum.
#include "printers/other/osi.h"

#include "checksum/checksum.h"
#include "crypto/signature.h"
#include "dissect/cursor.h"
#include "names/names.h"
#include "printers/printers.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint8_t NLPID_CLNP = 0x81;
constexpr uint8_t NLPID_ESIS = 0x82;
constexpr uint8_t NLPID_ISIS = 0x83;

// ---------------------------------------------------------------- tables

constexpr value_name_table isis_pdu_names[] = {
    {15, "L1 LAN IIH"},
    {16, "L2 LAN IIH"},
    {17, "p2p IIH"},
    {18, "L1 LSP"},
    {20, "L2 LSP"},
    {24, "L1 CSNP"},
    {25, "L2 CSNP"},
    {26, "L1 PSNP"},
    {27, "L2 PSNP"},
    {0, nullptr},
};

constexpr value_name_table isis_circuit_type_names[] = {
    {1, "L1"},
    {2, "L2"},
    {3, "L1L2"},
    {0, nullptr},
};

constexpr value_name_table isis_lsp_flag_names[] = {
    {0x80, "Partition Repair"},
    {0x40, "ATT error"},
    {0x20, "ATT expense"},
    {0x10, "ATT delay"},
    {0x08, "ATT default"},
    {0x04, "Overload"},
    {0, nullptr},
};

constexpr value_name_table isis_tlv_names[] = {
    {1, "Area Addresses"},
    {2, "IS Reachability"},
    {6, "IS Neighbors"},
    {8, "Padding"},
    {9, "LSP Entries"},
    {10, "Authentication"},
    {12, "Optional Checksum"},
    {13, "Purge Originator Identification"},
    {14, "LSP Buffer Size"},
    {22, "Extended IS Reachability"},
    {23, "IS Neighbor Attribute"},
    {128, "IPv4 Internal Reachability"},
    {129, "Protocols Supported"},
    {130, "IPv4 External Reachability"},
    {131, "Inter-Domain Routing Protocol Information"},
    {132, "IPv4 Interface Address"},
    {134, "Traffic Engineering Router ID"},
    {135, "Extended IPv4 Reachability"},
    {137, "Hostname"},
    {138, "Shared Risk Link Group"},
    {140, "IPv6 TE Router ID"},
    {211, "Restart Signaling"},
    {222, "MT IS Reachability"},
    {229, "Multi-Topology"},
    {232, "IPv6 Interface Address"},
    {233, "IPv6 Global Interface Address"},
    {235, "MT IPv4 Reachability"},
    {236, "IPv6 Reachability"},
    {237, "MT IPv6 Reachability"},
    {240, "Point-to-Point Adjacency State"},
    {242, "Router Capability"},
    {0, nullptr},
};

// Sub-TLVs of the IS reachability TLVs (22, 23, 222, 223).
constexpr value_name_table isis_is_subtlv_names[] = {
    {3, "Administrative Group"},
    {4, "Link Local/Remote Identifiers"},
    {6, "IPv4 Interface Address"},
    {8, "IPv4 Neighbor Address"},
    {9, "Maximum Link Bandwidth"},
    {10, "Maximum Reservable Bandwidth"},
    {11, "Unreserved Bandwidth"},
    {12, "IPv6 Interface Address"},
    {13, "IPv6 Neighbor Address"},
    {18, "TE Default Metric"},
    {20, "Link Protection Type"},
    {21, "Interface Switching Capability"},
    {31, "Adjacency SID"},
    {32, "LAN Adjacency SID"},
    {0, nullptr},
};

// Sub-TLVs of the prefix reachability TLVs (135, 235, 236, 237).
constexpr value_name_table isis_prefix_subtlv_names[] = {
    {1, "32-bit Administrative Tag"},
    {2, "64-bit Administrative Tag"},
    {3, "Prefix SID"},
    {4, "Prefix Attribute Flags"},
    {11, "IPv4 Source Router ID"},
    {12, "IPv6 Source Router ID"},
    {0, nullptr},
};

// Sub-TLVs of the router capability (242).
constexpr value_name_table isis_capability_subtlv_names[] = {
    {2, "Segment Routing Capability"},
    {19, "Segment Routing Algorithm"},
    {22, "Segment Routing Local Block"},
    {23, "Node MSD"},
    {24, "SRMS Preference"},
    {0, nullptr},
};

constexpr value_name_table isis_mt_names[] = {
    {0, "IPv4 unicast"},
    {1, "IPv4 in-band management"},
    {2, "IPv6 unicast"},
    {3, "IPv4 multicast"},
    {4, "IPv6 multicast"},
    {5, "IPv6 in-band management"},
    {0, nullptr},
};

constexpr value_name_table isis_auth_names[] = {
    {1, "simple text password"},
    {3, "Generic Cryptographic"},
    {54, "HMAC-MD5"},
    {0, nullptr},
};

constexpr value_name_table isis_restart_flag_names[] = {
    {0x01, "Restart Request"},
    {0x02, "Restart Acknowledgement"},
    {0x04, "Suppress adjacency advertisement"},
    {0x08, "Planned Restart"},
    {0x10, "Planned Restart Acknowledgement"},
    {0, nullptr},
};

constexpr value_name_table isis_adjacency_state_names[] = {
    {0, "Up"},
    {1, "Initializing"},
    {2, "Down"},
    {0, nullptr},
};

constexpr value_name_table isis_prefix_attribute_names[] = {
    {0x80, "External"},
    {0x40, "Re-advertisement"},
    {0x20, "Node"},
    {0, nullptr},
};

constexpr value_name_table clnp_type_names[] = {
    {1, "Error Report"},
    {28, "Data"},
    {29, "Multicast Data"},
    {30, "Echo Request"},
    {31, "Echo Response"},
    {0, nullptr},
};

constexpr value_name_table clnp_flag_names[] = {
    {0x80, "Segmentation permitted"},
    {0x40, "More segments"},
    {0x20, "Error report"},
    {0, nullptr},
};

constexpr value_name_table clnp_option_names[] = {
    {0xc1, "Discard Reason"},
    {0xc3, "Quality of Service"},
    {0xc5, "Security"},
    {0xc8, "Source Routing"},
    {0xcb, "Record Route"},
    {0xcc, "Padding"},
    {0xcd, "Priority"},
    {0, nullptr},
};

// ISO 8473 discard reasons: class in the high nibble, detail below.
constexpr value_name_table clnp_discard_names[] = {
    {0x00, "Reason not specified"},
    {0x01, "Protocol procedure error"},
    {0x02, "Incorrect checksum"},
    {0x03, "PDU discarded due to congestion"},
    {0x04, "Header syntax error (cannot be parsed)"},
    {0x05, "Segmentation needed but not permitted"},
    {0x06, "Incomplete PDU received"},
    {0x07, "Duplicate option"},
    {0x80, "Destination address unreachable"},
    {0x81, "Destination address unknown"},
    {0x90, "Unspecified source routing error"},
    {0x91, "Syntax error in source routing field"},
    {0x92, "Unknown address in source routing field"},
    {0x93, "Path not acceptable"},
    {0xa0, "Lifetime expired while data unit in transit"},
    {0xa1, "Lifetime expired during reassembly"},
    {0xb0, "Unsupported option not specified"},
    {0xb1, "Unsupported protocol version"},
    {0xb2, "Unsupported security option"},
    {0xb3, "Unsupported source routing option"},
    {0xb4, "Unsupported recording of route option"},
    {0xc0, "Reassembly interference"},
    {0, nullptr},
};

constexpr value_name_table esis_type_names[] = {
    {2, "ES Hello"},
    {4, "IS Hello"},
    {6, "Redirect"},
    {0, nullptr},
};

constexpr value_name_table esis_option_names[] = {
    {0xc3, "Quality of Service"},
    {0xc5, "Security"},
    {0xc6, "ES Configuration Timer"},
    {0xcd, "Priority"},
    {0xe1, "Address Mask"},
    {0xe2, "SNPA Mask"},
    {0, nullptr},
};

constexpr const char *isis_trunc = "isis";
constexpr const char *clnp_trunc = "clnp";
constexpr const char *esis_trunc = "esis";

// ---------------------------------------------------------------- helpers

const char *flags_text(const value_name_table *table, uint32_t flags)
{
    return flag_names(table, "none", flags);
}

// A system id of 6 bytes with n extra bytes (pseudonode, fragment) as
// "0000.0000.0001", "0000.0000.0001.00" or "0000.0000.0001.00-00".
const char *system_id_text(const uint8_t *id, unsigned n, char *buf, size_t size)
{
    const uint8_t *b = get_span(id, 6 + n);
    int at = snprintf(buf, size, "%02x%02x.%02x%02x.%02x%02x", b[0], b[1], b[2], b[3], b[4], b[5]);
    if (n >= 1)
        at += snprintf(buf + at, size - size_t(at), ".%02x", b[6]);
    if (n >= 2)
        snprintf(buf + at, size - size_t(at), "-%02x", b[7]);
    return buf;
}

struct id_text {
    char text[24];
};

const char *system_id(const uint8_t *id, id_text &t) { return system_id_text(id, 0, t.text, sizeof t.text); }
const char *node_id(const uint8_t *id, id_text &t) { return system_id_text(id, 1, t.text, sizeof t.text); }
const char *lsp_id(const uint8_t *id, id_text &t) { return system_id_text(id, 2, t.text, sizeof t.text); }

// Bytes as hex digits, no separators.
void print_hex_bytes(dissect_context *ctx, const uint8_t *p, unsigned n)
{
    static const char hex[] = "0123456789abcdef";
    const uint8_t *b = get_span(p, n);
    char text[64];
    unsigned used = 0;
    for (unsigned i = 0; i < n; ++i) {
        text[used++] = hex[b[i] >> 4];
        text[used++] = hex[b[i] & 15];
        if (used == sizeof text) {
            print_text(ctx, text, used);
            used = 0;
        }
    }
    if (used > 0)
        print_text(ctx, text, used);
}

// An NSAP or NET behind its length byte; false (cursor marked) when not there.
bool read_nsap(cursor &c, const uint8_t **addr, unsigned *length)
{
    *length = c.u8();
    *addr = c.span(*length);
    return c.ok();
}

const char *nsap_text(dissect_context *ctx, const uint8_t *addr, unsigned length)
{
    if (length == 0)
        return "(none)";
    return isonsap_string(ctx, get_span(addr, length), length);
}

// The Fletcher-checksum verdict, after the field's value.
void print_osi_checksum_verdict(dissect_context *ctx, const uint8_t *data, unsigned length, unsigned offset,
                                unsigned field)
{
    uint16_t want = osi_checksum(get_span(data, length), offset, length);
    if (want == field)
        PRINT(" (correct)");
    else
        PRINT(" (incorrect, should be 0x%04x)", want);
}

// An IPv6 prefix of plen bits from the cursor, as ADDR/LEN.
bool print_ipv6_prefix(dissect_context *ctx, cursor &c, unsigned plen, const char *trunc)
{
    if (plen > 128) {
        PRINT(" [bad prefix length %u]", plen);
        return false;
    }
    uint8_t addr[16] = {};
    c.bytes(addr, (plen + 7) / 8);
    if (print_truncated(ctx, c, trunc))
        return false;
    char text[INET6_ADDRSTRLEN];
    inet_ntop(AF_INET6, addr, text, sizeof text);
    PRINT("%s/%u", text, plen);
    return true;
}

// ------------------------------------------------------------- IS-IS TLVs

// ": ADDRESS" of n (4 or 16) bytes, when they were captured.
void print_address(dissect_context *ctx, cursor &v, unsigned n)
{
    const uint8_t *a = v.span(n);
    if (a != nullptr)
        PRINT(": %s", n == 4 ? ipv4_to_name(ctx, a) : ipv6_to_name(ctx, a));
}

// Sub-TLVs (type, length, value) of a reachability entry or the router
// capability, one a line at the given indent.
bool print_isis_subtlvs(dissect_context *ctx, cursor &c, const value_name_table *names, const char *indent)
{
    while (!c.empty()) {
        unsigned type = c.u8();
        unsigned length = c.u8();
        if (print_truncated(ctx, c, isis_trunc))
            return false;
        PRINT("%s%s (%u), length %u", indent, value_name(names, "Unknown", type), type, length);
        cursor v = c.sub(length);
        bool decoded = true;
        if (names == isis_is_subtlv_names) {
            switch (type) {
            case 3:
            case 18:
                if (length == 4) {
                    uint32_t value = v.be32();
                    if (v.ok())
                        PRINT(": 0x%08x", value);
                } else if (length == 3) {
                    uint32_t value = v.be24();
                    if (v.ok())
                        PRINT(": %u", value);
                } else {
                    decoded = false;
                }
                break;
            case 4:
                if (length == 8) {
                    uint32_t local = v.be32();
                    uint32_t remote = v.be32();
                    if (v.ok())
                        PRINT(": 0x%08x, 0x%08x", local, remote);
                } else {
                    decoded = false;
                }
                break;
            case 6:
            case 8:
                if (length == 4)
                    print_address(ctx, v, 4);
                else
                    decoded = false;
                break;
            case 12:
            case 13:
                if (length == 16)
                    print_address(ctx, v, 16);
                else
                    decoded = false;
                break;
            case 9:
            case 10:
                if (length == 4) {
                    uint32_t bits = v.be32();
                    float bw;
                    memcpy(&bw, &bits, sizeof bw);
                    if (v.ok())
                        PRINT(": %.3f Mbps", double(bw) * 8 / 1000000);
                } else {
                    decoded = false;
                }
                break;
            case 11:
                if (length == 32) {
                    for (unsigned i = 0; i < 8 && v.has(4); ++i) {
                        uint32_t bits = v.be32();
                        float bw;
                        memcpy(&bw, &bits, sizeof bw);
                        PRINT("%spriority level %u: %.3f Mbps", i == 0 ? ": " : ", ", i, double(bw) * 8 / 1000000);
                    }
                } else {
                    decoded = false;
                }
                break;
            default:
                decoded = false;
                break;
            }
        } else if (names == isis_prefix_subtlv_names) {
            switch (type) {
            case 1:
                PRINT(":");
                while (v.has(4))
                    PRINT(" %u", v.be32());
                decoded = v.empty();
                break;
            case 2:
                PRINT(":");
                while (v.has(8))
                    PRINT(" 0x%016llx", static_cast<unsigned long long>(v.be64()));
                decoded = v.empty();
                break;
            case 4:
                if (length >= 1) {
                    unsigned flags = v.u8();
                    if (v.ok())
                        PRINT(": [%s]", flags_text(isis_prefix_attribute_names, flags));
                }
                decoded = v.empty();
                break;
            case 11:
                if (length == 4)
                    print_address(ctx, v, 4);
                else
                    decoded = false;
                break;
            case 12:
                if (length == 16)
                    print_address(ctx, v, 16);
                else
                    decoded = false;
                break;
            default:
                decoded = false;
                break;
            }
        } else {
            decoded = false;
        }
        if (print_truncated(ctx, v, isis_trunc))
            return false;
        if (!decoded && ctx->verbose > 1)
            print_unknown_data(ctx, v.pos(), "\n\t\t", int(v.remaining()));
    }
    return true;
}

// The multi-topology id (12 bits, with the overload and attach bits of a
// TLV 229 entry above it).
void print_mt_id(dissect_context *ctx, unsigned field)
{
    unsigned id = field & 0x0fff;
    PRINT("Topology %s (%u)", value_name(isis_mt_names, "Unknown", id), id);
}

// Extended IS reachability entries (22, 222): neighbor (7), metric (3),
// sub-TLVs.
bool print_ext_is_reach(dissect_context *ctx, cursor &v)
{
    while (!v.empty()) {
        const uint8_t *nbr = v.span(7);
        uint32_t metric = v.be24();
        unsigned sublen = v.u8();
        if (print_truncated(ctx, v, isis_trunc))
            return false;
        id_text t;
        PRINT("\n\t    IS Neighbor %s, Metric %u", node_id(nbr, t), metric);
        if (sublen > 0)
            PRINT(", sub-TLVs length %u", sublen);
        cursor sub = v.sub(sublen);
        if (!print_isis_subtlvs(ctx, sub, isis_is_subtlv_names, "\n\t      "))
            return false;
        if (print_truncated(ctx, v, isis_trunc))
            return false;
    }
    return true;
}

// Old-style reachability (2, 128, 130): default metric byte with its I/E
// bit, then delay, expense, error metrics (bit 7 set: not supported).
void print_old_metrics(dissect_context *ctx, unsigned dflt, unsigned delay, unsigned expense, unsigned error)
{
    PRINT(", Default Metric %u, %s", dflt & 0x3f, (dflt & 0x40) ? "External" : "Internal");
    if (!(delay & 0x80))
        PRINT(", Delay Metric %u", delay & 0x3f);
    if (!(expense & 0x80))
        PRINT(", Expense Metric %u", expense & 0x3f);
    if (!(error & 0x80))
        PRINT(", Error Metric %u", error & 0x3f);
}

bool print_is_reach(dissect_context *ctx, cursor &v)
{
    unsigned virtual_flag = v.u8();
    if (print_truncated(ctx, v, isis_trunc))
        return false;
    if (virtual_flag)
        PRINT(": Virtual Link");
    while (!v.empty()) {
        unsigned dflt = v.u8(), delay = v.u8(), expense = v.u8(), error = v.u8();
        const uint8_t *nbr = v.span(7);
        if (print_truncated(ctx, v, isis_trunc))
            return false;
        id_text t;
        PRINT("\n\t    IS Neighbor %s", node_id(nbr, t));
        print_old_metrics(ctx, dflt, delay, expense, error);
    }
    return true;
}

bool print_ipv4_reach(dissect_context *ctx, cursor &v)
{
    while (!v.empty()) {
        unsigned dflt = v.u8(), delay = v.u8(), expense = v.u8(), error = v.u8();
        const uint8_t *prefix = v.span(4);
        uint32_t mask = v.be32();
        if (print_truncated(ctx, v, isis_trunc))
            return false;
        int plen = mask_to_prefix_len(mask);
        PRINT("\n\t    IPv4 prefix %s", ipv4_to_name(ctx, prefix));
        if (plen < 0)
            PRINT(" mask 0x%08x", mask);
        else
            PRINT("/%d", plen);
        print_old_metrics(ctx, dflt, delay, expense, error);
        if (dflt & 0x80)
            PRINT(", Down");
    }
    return true;
}

// Extended IPv4 reachability entries (135, 235).
bool print_ext_ipv4_reach(dissect_context *ctx, cursor &v)
{
    while (!v.empty()) {
        uint32_t metric = v.be32();
        unsigned control = v.u8();
        if (print_truncated(ctx, v, isis_trunc))
            return false;
        unsigned plen = control & 0x3f;
        if (plen > 32) {
            PRINT("\n\t    IPv4 prefix [bad prefix length %u]", plen);
            return false;
        }
        uint8_t addr[4] = {};
        v.bytes(addr, (plen + 7) / 8);
        if (print_truncated(ctx, v, isis_trunc))
            return false;
        char text[INET_ADDRSTRLEN];
        inet_ntop(AF_INET, addr, text, sizeof text);
        PRINT("\n\t    IPv4 prefix %s/%u, Metric %u, %s", text, plen, metric, (control & 0x80) ? "Down" : "Up");
        if (control & 0x40) {
            unsigned sublen = v.u8();
            if (print_truncated(ctx, v, isis_trunc))
                return false;
            PRINT(", sub-TLVs length %u", sublen);
            cursor sub = v.sub(sublen);
            if (!print_isis_subtlvs(ctx, sub, isis_prefix_subtlv_names, "\n\t      "))
                return false;
            if (print_truncated(ctx, v, isis_trunc))
                return false;
        }
    }
    return true;
}

// IPv6 reachability entries (236, 237).
bool print_ipv6_reach(dissect_context *ctx, cursor &v)
{
    while (!v.empty()) {
        uint32_t metric = v.be32();
        unsigned control = v.u8();
        unsigned plen = v.u8();
        if (print_truncated(ctx, v, isis_trunc))
            return false;
        PRINT("\n\t    IPv6 prefix ");
        if (!print_ipv6_prefix(ctx, v, plen, isis_trunc))
            return false;
        PRINT(", Metric %u, %s, %s", metric, (control & 0x80) ? "Down" : "Up",
              (control & 0x40) ? "External" : "Internal");
        if (control & 0x20) {
            unsigned sublen = v.u8();
            if (print_truncated(ctx, v, isis_trunc))
                return false;
            PRINT(", sub-TLVs length %u", sublen);
            cursor sub = v.sub(sublen);
            if (!print_isis_subtlvs(ctx, sub, isis_prefix_subtlv_names, "\n\t      "))
                return false;
            if (print_truncated(ctx, v, isis_trunc))
                return false;
        }
    }
    return true;
}

// The PDU an authentication TLV signs, for the HMAC check.
struct isis_pdu {
    const uint8_t *start;  // the common header
    unsigned length;       // the PDU length field
    bool lsp;              // lifetime at 10, checksum at 24 (zeroed for the HMAC)
};

// A copy of an LSP with its lifetime and checksum zeroed (RFC 5304), for
// the digest; the packet itself is left as it is.
uint8_t lsp_copy[65536];

void print_hmac_md5(dissect_context *ctx, cursor &v, const isis_pdu &pdu)
{
    const uint8_t *digest = v.span(16);
    if (digest == nullptr)
        return; // the caller prints the marker
    PRINT(" ");
    print_hex_bytes(ctx, digest, 16);
    PRINT(" ");
    int result;
    if (!bytes_available(ctx, pdu.start, pdu.length)) {
        result = CANT_CHECK_SIGNATURE;
    } else if (pdu.lsp) {
        size_t n = pdu.length;
        get_bytes(lsp_copy, pdu.start, n);
        lsp_copy[10] = lsp_copy[11] = 0;
        lsp_copy[24] = lsp_copy[25] = 0;
        snapend_scope scope(ctx, lsp_copy, lsp_copy + n);
        result = verify_hmac_signature(ctx, lsp_copy, unsigned(n), lsp_copy + (digest - pdu.start));
    } else {
        result = verify_hmac_signature(ctx, pdu.start, pdu.length, digest);
    }
    if (result == SIGNATURE_INVALID)
        PRINT(" ");
    PRINT("(%s)", value_name(signature_check_names, "Unknown", unsigned(result)));
}

// One TLV's value; true when it was decoded (else dumped at -vv).
bool print_isis_tlv_value(dissect_context *ctx, unsigned type, cursor &v, const isis_pdu &pdu, bool *stop)
{
    id_text t;
    switch (type) {
    case 1: // area addresses
        while (!v.empty()) {
            const uint8_t *addr;
            unsigned length;
            if (!read_nsap(v, &addr, &length))
                break;
            PRINT("\n\t    Area address (length %u): %s", length, nsap_text(ctx, addr, length));
        }
        return true;
    case 2:
        *stop = !print_is_reach(ctx, v);
        return true;
    case 6: // LAN neighbours' SNPAs
        while (!v.empty()) {
            const uint8_t *mac = v.span(6);
            if (mac == nullptr)
                break;
            PRINT("\n\t    SNPA %s", mac48_to_name(ctx, mac));
        }
        return true;
    case 8:
        v.skip_rest();
        return true;
    case 9:
        while (!v.empty()) {
            unsigned lifetime = v.be16();
            const uint8_t *id = v.span(8);
            uint32_t seq = v.be32();
            unsigned checksum = v.be16();
            if (!v.ok())
                break;
            PRINT("\n\t    LSP-ID %s, seq 0x%08x, lifetime %us, checksum 0x%04x", lsp_id(id, t), seq, lifetime,
                  checksum);
        }
        return true;
    case 10: {
        unsigned auth = v.u8();
        if (!v.ok())
            return true;
        PRINT(": %s (%u)", value_name(isis_auth_names, "Unknown", auth), auth);
        if (auth == 1) {
            PRINT(" \"");
            unsigned n = v.remaining();
            if (const uint8_t *password = v.span(n))
                print_counted_string(ctx, password, n, ctx->snapend);
            PRINT("\"");
            return v.empty();
        }
        if (auth == 54 && v.declared_left() == 16) {
            print_hmac_md5(ctx, v, pdu);
            return true;
        }
        return false;
    }
    case 12:
    case 14: {
        unsigned value = v.be16();
        if (v.ok())
            PRINT(type == 12 ? ": 0x%04x" : ": %u", value);
        return v.empty();
    }
    case 13: {
        unsigned count = v.u8();
        for (unsigned i = 0; i < count && v.ok(); ++i) {
            const uint8_t *id = v.span(6);
            if (id != nullptr)
                PRINT("\n\t    Purge Originator %s", system_id(id, t));
        }
        return true;
    }
    case 22:
        *stop = !print_ext_is_reach(ctx, v);
        return true;
    case 128:
    case 130:
        *stop = !print_ipv4_reach(ctx, v);
        return true;
    case 129:
        PRINT(":");
        for (unsigned i = 0; !v.empty() && v.ok(); ++i) {
            unsigned nlpid = v.u8();
            if (v.ok())
                PRINT("%s%s (0x%02x)", i == 0 ? " " : ", ", value_name(nlpid_names, "Unknown", nlpid), nlpid);
        }
        return true;
    case 132:
    case 134:
        while (!v.empty()) {
            const uint8_t *addr = v.span(4);
            if (addr == nullptr)
                break;
            PRINT(type == 134 ? ": %s" : "\n\t    IPv4 interface address %s", ipv4_to_name(ctx, addr));
            if (type == 134)
                break;
        }
        return v.empty();
    case 135:
        *stop = !print_ext_ipv4_reach(ctx, v);
        return true;
    case 137: {
        unsigned n = v.remaining();
        PRINT(": ");
        if (const uint8_t *name = v.span(n))
            print_counted_string(ctx, name, n, ctx->snapend);
        return true;
    }
    case 140:
    case 232:
    case 233:
        while (!v.empty()) {
            const uint8_t *addr = v.span(16);
            if (addr == nullptr)
                break;
            PRINT(type == 140 ? ": %s" : "\n\t    IPv6 interface address %s", ipv6_to_name(ctx, addr));
            if (type == 140)
                break;
        }
        return v.empty();
    case 211: {
        unsigned flags = v.u8();
        if (!v.ok())
            return true;
        PRINT(": Flags [%s]", flags_text(isis_restart_flag_names, flags));
        if (v.declared_left() >= 2) {
            unsigned remaining = v.be16();
            if (v.ok())
                PRINT(", Remaining holding time %us", remaining);
        }
        if (v.declared_left() >= 6) {
            const uint8_t *id = v.span(6);
            if (id != nullptr)
                PRINT(", Restarting Neighbor %s", system_id(id, t));
        }
        return v.empty();
    }
    case 222:
    case 235:
    case 237: {
        unsigned mt = v.be16();
        if (!v.ok())
            return true;
        PRINT(": ");
        print_mt_id(ctx, mt);
        if (type == 222)
            *stop = !print_ext_is_reach(ctx, v);
        else if (type == 235)
            *stop = !print_ext_ipv4_reach(ctx, v);
        else
            *stop = !print_ipv6_reach(ctx, v);
        return true;
    }
    case 229:
        while (!v.empty()) {
            unsigned mt = v.be16();
            if (!v.ok())
                break;
            PRINT("\n\t    ");
            print_mt_id(ctx, mt);
            if (mt & 0x8000)
                PRINT(", Overload");
            if (mt & 0x4000)
                PRINT(", Attached");
        }
        return true;
    case 236:
        *stop = !print_ipv6_reach(ctx, v);
        return true;
    case 240: {
        unsigned state = v.u8();
        if (!v.ok())
            return true;
        PRINT(": State %s (%u)", value_name(isis_adjacency_state_names, "Unknown", state), state);
        if (v.declared_left() >= 4) {
            uint32_t id = v.be32();
            if (v.ok())
                PRINT(", Extended Local Circuit-ID 0x%08x", id);
        }
        if (v.declared_left() >= 6) {
            const uint8_t *id = v.span(6);
            if (id != nullptr)
                PRINT(", Neighbor System-ID %s", system_id(id, t));
        }
        if (v.declared_left() >= 4) {
            uint32_t id = v.be32();
            if (v.ok())
                PRINT(", Neighbor Extended Local Circuit-ID 0x%08x", id);
        }
        return v.empty();
    }
    case 242: {
        const uint8_t *id = v.span(4);
        unsigned flags = v.u8();
        if (!v.ok())
            return true;
        PRINT(": Router-ID %s, Flags [%s%s%s]", ipv4_to_name(ctx, id), (flags & 1) ? "S" : "",
              (flags & 3) == 3 ? ", " : "", (flags & 2) ? "D" : (flags & 1) ? "" : "none");
        *stop = !print_isis_subtlvs(ctx, v, isis_capability_subtlv_names, "\n\t    ");
        return true;
    }
    default:
        return false;
    }
}

// The TLVs of a PDU up to its end.
void print_isis_tlvs(dissect_context *ctx, cursor &c, const isis_pdu &pdu)
{
    while (!c.empty()) {
        unsigned type = c.u8();
        unsigned length = c.u8();
        if (print_truncated(ctx, c, isis_trunc))
            return;
        PRINT("\n\t  %s (%u), length %u", value_name(isis_tlv_names, "Unknown", type), type, length);
        cursor v = c.sub(length);
        bool stop = false;
        bool decoded = print_isis_tlv_value(ctx, type, v, pdu, &stop);
        if (stop)
            return;
        if (print_truncated(ctx, v, isis_trunc))
            return;
        if (!decoded && ctx->verbose > 1)
            print_unknown_data(ctx, v.pos(), "\n\t    ", int(v.remaining()));
    }
}

// ------------------------------------------------------------- IS-IS PDUs

void print_isis(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    cursor c = make_cursor(ctx, p, length);
    c.skip(1);
    unsigned header_length = c.u8();
    unsigned id_ext = c.u8();
    unsigned id_length = c.u8();
    unsigned pdu_type = c.u8() & 0x1f;
    unsigned version = c.u8();
    c.skip(1);
    unsigned max_areas = c.u8();
    PRINT("IS-IS");
    if (print_truncated(ctx, c, isis_trunc))
        return;
    const char *name = value_name_or_null(isis_pdu_names, pdu_type);
    if (name == nullptr)
        PRINT(", Unknown PDU type (%u)", pdu_type);
    else
        PRINT(", %s", name);
    if (id_ext != 1 || version != 1 || (id_length != 0 && id_length != 6) || name == nullptr) {
        PRINT(", version %u/%u, id length %u, length %u", id_ext, version, id_length, length);
        if (ctx->verbose > 1)
            print_unknown_data(ctx, c.pos(), "\n\t  ", int(c.remaining()));
        return;
    }

    id_text t1, t2;
    unsigned pdu_length = 0;
    unsigned fixed = 0;
    bool lsp = false;
    // The fixed part, by type; the summary names its identifiers.
    if (pdu_type <= 17) {
        unsigned circuit = c.u8();
        const uint8_t *source = c.span(6);
        unsigned holding = c.be16();
        pdu_length = c.be16();
        if (print_truncated(ctx, c, isis_trunc))
            return;
        PRINT(", source-id %s", system_id(source, t1));
        if (pdu_type == 17) {
            unsigned circuit_id = c.u8();
            if (print_truncated(ctx, c, isis_trunc))
                return;
            PRINT(", length %u", pdu_length);
            if (ctx->verbose)
                PRINT("\n\tCircuit type %s (%u), holding time %us, local circuit-ID 0x%02x",
                      value_name(isis_circuit_type_names, "Unknown", circuit & 3), circuit & 3, holding, circuit_id);
            fixed = 20;
        } else {
            unsigned priority = c.u8() & 0x7f;
            const uint8_t *lan = c.span(7);
            if (print_truncated(ctx, c, isis_trunc))
                return;
            PRINT(", lan-id %s, length %u", node_id(lan, t2), pdu_length);
            if (ctx->verbose)
                PRINT("\n\tCircuit type %s (%u), holding time %us, priority %u",
                      value_name(isis_circuit_type_names, "Unknown", circuit & 3), circuit & 3, holding, priority);
            fixed = 27;
        }
    } else if (pdu_type == 18 || pdu_type == 20) {
        pdu_length = c.be16();
        unsigned lifetime = c.be16();
        const uint8_t *id = c.span(8);
        uint32_t seq = c.be32();
        unsigned checksum = c.be16();
        unsigned type_block = c.u8();
        if (print_truncated(ctx, c, isis_trunc))
            return;
        PRINT(", lsp-id %s, seq 0x%08x, lifetime %us, length %u", lsp_id(id, t1), seq, lifetime, pdu_length);
        if (ctx->verbose) {
            PRINT("\n\tchecksum 0x%04x", checksum);
            // The sum runs from the LSP ID to the PDU's end; a purged LSP
            // (lifetime 0) need not carry one.
            if (pdu_length > 12 + 8 && pdu_length <= length && bytes_available(ctx, p, pdu_length) &&
                !(lifetime == 0 && checksum == 0))
                print_osi_checksum_verdict(ctx, p + 12, pdu_length - 12, 12, checksum);
            PRINT(", IS type %s (%u), Flags [%s]", value_name(isis_circuit_type_names, "Unknown", type_block & 3),
                  type_block & 3, flags_text(isis_lsp_flag_names, type_block & 0xfc));
        }
        fixed = 27;
        lsp = true;
    } else if (pdu_type == 24 || pdu_type == 25) {
        pdu_length = c.be16();
        const uint8_t *source = c.span(7);
        const uint8_t *start = c.span(8);
        const uint8_t *end = c.span(8);
        if (print_truncated(ctx, c, isis_trunc))
            return;
        PRINT(", source-id %s, length %u", node_id(source, t1), pdu_length);
        if (ctx->verbose) {
            PRINT("\n\tstart lsp-id %s", lsp_id(start, t1));
            PRINT(", end lsp-id %s", lsp_id(end, t2));
        }
        fixed = 33;
    } else {
        pdu_length = c.be16();
        const uint8_t *source = c.span(7);
        if (print_truncated(ctx, c, isis_trunc))
            return;
        PRINT(", source-id %s, length %u", node_id(source, t1), pdu_length);
        fixed = 17;
    }
    if (ctx->verbose == 0)
        return;
    PRINT("\n\theader length %u, max-area %u", header_length, max_areas == 0 ? 3 : max_areas);
    if (header_length != fixed) {
        PRINT(" [bad header length %u, should be %u]", header_length, fixed);
        return;
    }
    if (pdu_length < fixed || pdu_length > length) {
        PRINT(" [bad length %u]", pdu_length);
        if (pdu_length < fixed)
            return;
        pdu_length = length;
    }
    cursor tlvs = make_cursor(ctx, p + fixed, pdu_length - fixed);
    isis_pdu pdu = {p, pdu_length, lsp};
    print_isis_tlvs(ctx, tlvs, pdu);
}

// ------------------------------------------------------------------- CLNP

// Options (code, length, value) to the end of the cursor.
bool print_osi_options(dissect_context *ctx, cursor &c, const value_name_table *names, const char *trunc,
                       const char *indent = "\n\t  ")
{
    while (!c.empty()) {
        unsigned code = c.u8();
        unsigned length = c.u8();
        if (print_truncated(ctx, c, trunc))
            return false;
        PRINT("%s%s Option (0x%02x), length %u", indent, value_name(names, "Unknown", code), code, length);
        cursor v = c.sub(length);
        bool decoded = false;
        if (code == 0xc1 && names == clnp_option_names && length >= 2) {
            unsigned reason = v.u8();
            unsigned where = v.u8();
            if (v.ok())
                PRINT(": %s (0x%02x), error at byte %u", value_name(clnp_discard_names, "Unknown", reason), reason,
                      where);
            decoded = v.empty();
        } else if (code == 0xcd && length == 1) {
            unsigned priority = v.u8();
            if (v.ok())
                PRINT(": %u", priority);
            decoded = true;
        } else if (code == 0xc6 && names == esis_option_names && length == 2) {
            unsigned timer = v.be16();
            if (v.ok())
                PRINT(": %us", timer);
            decoded = true;
        } else if (code == 0xcc) {
            v.skip_rest();
            decoded = true;
        }
        if (print_truncated(ctx, v, trunc))
            return false;
        if (!decoded && ctx->verbose > 1)
            print_unknown_data(ctx, v.pos(), "\n\t      ", int(v.remaining()));
    }
    return true;
}

void print_clnp(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned depth)
{
    cursor c = make_cursor(ctx, p, length);
    c.skip(1);
    unsigned li = c.u8();
    unsigned version = c.u8();
    unsigned lifetime = c.u8();
    unsigned type_flags = c.u8();
    unsigned segment_length = c.be16();
    unsigned checksum = c.be16();
    PRINT("CLNP");
    if (print_truncated(ctx, c, clnp_trunc))
        return;
    unsigned type = type_flags & 0x1f;
    PRINT("v%u, %s", version, value_name(clnp_type_names, "Unknown (%u)", type));
    if (li < 9 || li > length) {
        PRINT(", length %u [bad header length %u]", length, li);
        return;
    }
    cursor h = make_cursor(ctx, p, li);
    h.skip(9);
    const uint8_t *dst, *src;
    unsigned dst_len, src_len;
    read_nsap(h, &dst, &dst_len);
    read_nsap(h, &src, &src_len);
    if (print_truncated(ctx, h, clnp_trunc))
        return;
    PRINT(", %s", nsap_text(ctx, src, src_len));
    PRINT(" > %s", nsap_text(ctx, dst, dst_len));
    PRINT(", length %u", segment_length);
    if (ctx->verbose == 0)
        return;
    // The header of a discarded PDU inside an error report is indented
    // one level further.
    const char *indent = depth == 0 ? "\n\t" : "\n\t    ";
    PRINT("%slifetime %u.%us, Flags [%s], header length %u, checksum 0x%04x", indent, lifetime / 2, (lifetime & 1) * 5,
          flags_text(clnp_flag_names, type_flags & 0xe0), li, checksum);
    if (checksum != 0 && bytes_available(ctx, p, li))
        print_osi_checksum_verdict(ctx, p, li, 7, checksum);
    if (type_flags & 0x80) {
        unsigned id = h.be16(), offset = h.be16(), total = h.be16();
        if (print_truncated(ctx, h, clnp_trunc))
            return;
        PRINT("%sData Unit ID 0x%04x, Segment Offset %u, Total Length %u", indent, id, offset, total);
    }
    if (!print_osi_options(ctx, h, clnp_option_names, clnp_trunc, depth == 0 ? "\n\t  " : "\n\t      "))
        return;
    unsigned data_length = (segment_length < length ? segment_length : length);
    if (data_length <= li)
        return;
    const uint8_t *data = p + li;
    data_length -= li;
    snapend_scope scope(ctx, p + li + data_length);
    // An error report carries the header of the PDU it discarded.
    if (type == 1 && depth == 0) {
        if (!bytes_available(ctx, data, 1)) {
            PRINT(" [|clnp]");
            return;
        }
        PRINT("\n\t  discarded PDU: ");
        if (get_u8(data) == NLPID_CLNP)
            print_clnp(ctx, data, data_length, depth + 1);
        else if (ctx->verbose > 1)
            print_unknown_data(ctx, data, "\n\t    ", int(data_length));
        return;
    }
    if (ctx->verbose > 1)
        print_unknown_data(ctx, data, "\n\t  ", int(data_length));
}

// ------------------------------------------------------------------ ES-IS

void print_esis(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    cursor c = make_cursor(ctx, p, length);
    c.skip(1);
    unsigned li = c.u8();
    unsigned version = c.u8();
    c.skip(1);
    unsigned type = c.u8() & 0x1f;
    unsigned holding = c.be16();
    unsigned checksum = c.be16();
    PRINT("ES-IS");
    if (print_truncated(ctx, c, esis_trunc))
        return;
    PRINT(", %s", value_name(esis_type_names, "Unknown (%u)", type));
    if (li < 9 || li > length) {
        PRINT(", length %u [bad header length %u]", length, li);
        return;
    }
    cursor h = make_cursor(ctx, p, li);
    h.skip(9);
    const uint8_t *a1, *a2 = nullptr, *a3 = nullptr;
    unsigned l1, l2 = 0, l3 = 0;
    unsigned count = 0;
    switch (type) {
    case 2: // source addresses
        count = h.u8();
        if (print_truncated(ctx, h, esis_trunc))
            return;
        read_nsap(h, &a1, &l1);
        if (print_truncated(ctx, h, esis_trunc))
            return;
        PRINT(", %s", nsap_text(ctx, a1, l1));
        if (count > 1)
            PRINT(" and %u more", count - 1);
        break;
    case 4: // network entity title
        read_nsap(h, &a1, &l1);
        if (print_truncated(ctx, h, esis_trunc))
            return;
        PRINT(", %s", nsap_text(ctx, a1, l1));
        break;
    case 6: // destination, subnetwork address, NET
        read_nsap(h, &a1, &l1);
        l2 = h.u8();
        a2 = h.span(l2);
        read_nsap(h, &a3, &l3);
        if (print_truncated(ctx, h, esis_trunc))
            return;
        PRINT(", %s", nsap_text(ctx, a1, l1));
        PRINT(" via %s", l3 == 0 ? linkaddr_string(ctx, get_span(a2, l2), LINKADDR_ETHER, l2)
                                 : nsap_text(ctx, a3, l3));
        break;
    default:
        PRINT(", length %u", length);
        return;
    }
    PRINT(", length %u", length);
    if (ctx->verbose == 0)
        return;
    PRINT("\n\tversion %u, holding time %us, header length %u, checksum 0x%04x", version, holding, li, checksum);
    if (checksum != 0 && bytes_available(ctx, p, li))
        print_osi_checksum_verdict(ctx, p, li, 7, checksum);
    if (type == 2) {
        PRINT("\n\t  Source Address (length %u): %s", l1, nsap_text(ctx, a1, l1));
        for (unsigned i = 1; i < count; ++i) {
            read_nsap(h, &a1, &l1);
            if (print_truncated(ctx, h, esis_trunc))
                return;
            PRINT("\n\t  Source Address (length %u): %s", l1, nsap_text(ctx, a1, l1));
        }
    } else if (type == 4) {
        PRINT("\n\t  NET (length %u): %s", l1, nsap_text(ctx, a1, l1));
    } else {
        PRINT("\n\t  Destination (length %u): %s", l1, nsap_text(ctx, a1, l1));
        PRINT("\n\t  SNPA (length %u): %s", l2, linkaddr_string(ctx, get_span(a2, l2), LINKADDR_ETHER, l2));
        PRINT("\n\t  NET (length %u): %s", l3, nsap_text(ctx, a3, l3));
    }
    print_osi_options(ctx, h, esis_option_names, esis_trunc);
}

} // namespace

void print_osi(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen)
{
    // The caller's captured length may end before snapend.
    snapend_scope scope(ctx, p + caplen);
    if (length < 2 || !bytes_available(ctx, p, 2)) {
        PRINT(" [|osi]");
        return;
    }
    uint8_t nlpid = get_u8(p);
    switch (nlpid) {
    case NLPID_ISIS:
        print_isis(ctx, p, length);
        return;
    case NLPID_CLNP:
        print_clnp(ctx, p, length, 0);
        return;
    case NLPID_ESIS:
        print_esis(ctx, p, length);
        return;
    default:
        PRINT("OSI NLPID %s (0x%02x), hdr length %u, length %u", value_name(nlpid_names, "unknown", nlpid), nlpid,
              get_u8(p + 1), length);
        print_default_dump(ctx, p, caplen < length ? caplen : length);
        return;
    }
}
