// GRE: version 0 (RFC 1701 with RFC 2784 and RFC 2890) and version 1, the
// enhanced GRE of PPTP (RFC 2637).
//
// Version 0: flags and version (2), protocol type (2); with the checksum or
// routing bit a checksum (2) and an offset (2); with the key bit a key (4);
// with the sequence bit a sequence number (4); with the routing bit a list
// of source route entries, each address family (2), entry offset (1), entry
// length (1) and entry-length bytes of hops, ended by family 0 and length 0.
// Version 1: flags and version (2), protocol type (2), payload length (2)
// and call identifier (2) under the key bit, sequence number (4) under the
// sequence bit, acknowledgement number (4) under the ack bit.
#include "printers/other/gre.h"

#include "dissect/cursor.h"
#include "names/names.h"
#include "printers/link/ppp.h"
#include "printers/network/ipx.h"
#include "printers/network/mpls.h"
#include "printers/other/appletalk.h"
#include "printers/other/osi.h"
#include "printers/printers.h"

namespace {

constexpr uint16_t gre_checksum_present = 0x8000;
constexpr uint16_t gre_routing_present = 0x4000;
constexpr uint16_t gre_key_present = 0x2000;
constexpr uint16_t gre_sequence_present = 0x1000;
constexpr uint16_t gre_ack_present = 0x0080;

constexpr uint16_t sre_family_ipv4 = 0x0800;
constexpr uint16_t sre_family_asn = 0xfffe;

constexpr value_name_table gre_flag_names[] = {
    {0x8000, "checksum present"},
    {0x4000, "routing present"},
    {0x2000, "key present"},
    {0x1000, "sequence# present"},
    {0x0800, "source routing present"},
    {0x0700, "recursion count"},
    {0x0080, "ack present"},
    {0, nullptr},
};

// Printers of the encapsulated protocols; each takes the bytes after the
// GRE header and their length.  A row without a printer (its printer is not
// part of the program yet) prints as an unknown protocol type.
using gre_payload_printer = void (*)(dissect_context *ctx, const uint8_t *p, unsigned length);

struct gre_payload_row {
    uint16_t type;
    gre_payload_printer printer;
};

void gre_ethernet(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    print_ethernet(ctx, p, length, length, nullptr, nullptr);
}

void gre_osi(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    print_osi(ctx, p, length, length);
}

void gre_ppp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    print_ppp(ctx, p, length);
}

constexpr gre_payload_row gre_v0_payloads[] = {
    {0x0800, print_ipv4},
    {0x86dd, print_ipv6},
    {0x8847, print_mpls},
    {0x8137, print_ipx},
    {0x809b, print_atalk_ddp},
    {0x6558, gre_ethernet},
    {0x00fe, gre_osi},
};

constexpr gre_payload_row gre_v1_payloads[] = {
    {0x880b, gre_ppp},
};

template <size_t N>
void print_payload(dissect_context *ctx, const gre_payload_row (&rows)[N], uint16_t type, const uint8_t *p,
                   unsigned length)
{
    for (const gre_payload_row &row : rows) {
        if (row.type != type)
            continue;
        if (row.printer == nullptr)
            break;
        row.printer(ctx, p, length);
        return;
    }
    PRINT("gre-proto-0x%x", unsigned(type));
}

void print_link_proto(dissect_context *ctx, uint16_t type)
{
    if (ctx->link_header)
        PRINT(", proto %s (0x%04x)", value_name(ethertype_names, "unknown", type), unsigned(type));
}

// One source route entry's hops of width bytes each, the hop at the entry
// offset marked "*"; the hops end with the entry or the GRE packet.
// Returns false when a hop was not captured.
bool print_sre_hops(dissect_context *ctx, cursor hops, unsigned width, unsigned entry_offset,
                    unsigned entry_length)
{
    for (unsigned at = 0; at < entry_length && hops.declared_left() >= width; at += width) {
        const uint8_t *hop = hops.span(width);
        if (hop == nullptr)
            return false;
        const char *mark = at == entry_offset ? "*" : "";
        if (width == 4)
            PRINT(" %s%u.%u.%u.%u", mark, get_u8(hop), get_u8(hop + 1), get_u8(hop + 2), get_u8(hop + 3));
        else
            PRINT(" %s%x", mark, unsigned(get_be16(hop)));
    }
    return true;
}

// ", (rtaf=...)" for one entry whose head has been consumed.
bool print_sre(dissect_context *ctx, const cursor &c, unsigned family, unsigned entry_offset,
               unsigned entry_length)
{
    unsigned width;
    if (family == sre_family_ipv4) {
        PRINT(", (rtaf=ip");
        width = 4;
    } else if (family == sre_family_asn) {
        PRINT(", (rtaf=asn");
        width = 2;
    } else {
        PRINT(", (rtaf=0x%x) ", family);
        return true;
    }
    if (entry_offset % width != 0)
        PRINT(", badoffset=%u", entry_offset);
    else if (entry_length % width != 0)
        PRINT(", badlength=%u", entry_length);
    else if (entry_offset >= entry_length)
        PRINT(", badoff/len=%u/%u", entry_offset, entry_length);
    else if (!print_sre_hops(ctx, c, width, entry_offset, entry_length))
        return false;
    PRINT(") ");
    return true;
}

bool print_source_route(dissect_context *ctx, cursor &c)
{
    for (;;) {
        unsigned family = c.be16();
        unsigned entry_offset = c.u8();
        unsigned entry_length = c.u8();
        if (!c.ok())
            return false;
        if (family == 0 && entry_length == 0)
            return true;
        if (!print_sre(ctx, c, family, entry_offset, entry_length))
            return false;
        c.skip(entry_length);
    }
}

// Prints the version 0 header; false when a field was not there (beyond
// the GRE packet's length or the capture).
bool print_gre_v0(dissect_context *ctx, cursor &c, unsigned length)
{
    uint16_t flags = c.be16();
    if (ctx->verbose)
        PRINT(", Flags [%s]", flag_names(gre_flag_names, "none", flags));
    uint16_t type = c.be16();
    if (!c.ok())
        return false;

    if (flags & (gre_checksum_present | gre_routing_present)) {
        uint16_t sum = c.be16();
        if (!c.ok())
            return false;
        if (ctx->verbose)
            PRINT(", sum 0x%x", unsigned(sum));
        uint16_t offset = c.be16();
        if (!c.ok())
            return false;
        PRINT(", off 0x%x", unsigned(offset));
    }
    if (flags & gre_key_present) {
        uint32_t key = c.be32();
        if (!c.ok())
            return false;
        PRINT(", key=0x%x", key);
    }
    if (flags & gre_sequence_present) {
        uint32_t sequence = c.be32();
        if (!c.ok())
            return false;
        PRINT(", seq %u", sequence);
    }
    if ((flags & gre_routing_present) && !print_source_route(ctx, c))
        return false;

    print_link_proto(ctx, type);
    PRINT(", length %u", length);
    PRINT("%s", ctx->verbose ? "\n\t" : ": ");
    print_payload(ctx, gre_v0_payloads, type, c.pos(), c.declared_left());
    return true;
}

bool print_gre_v1(dissect_context *ctx, cursor &c, unsigned length)
{
    uint16_t flags = c.be16();
    if (ctx->verbose)
        PRINT(", Flags [%s]", flag_names(gre_flag_names, "none", flags));
    uint16_t type = c.be16();
    if (!c.ok())
        return false;

    if (flags & gre_key_present) {
        c.skip(2); // payload length
        uint16_t call = c.be16();
        if (!c.ok())
            return false;
        PRINT(", call %d", int(call));
    }
    if (flags & gre_sequence_present) {
        uint32_t sequence = c.be32();
        if (!c.ok())
            return false;
        PRINT(", seq %u", sequence);
    }
    if (flags & gre_ack_present) {
        uint32_t ack = c.be32();
        if (!c.ok())
            return false;
        PRINT(", ack %u", ack);
    }
    if (!(flags & gre_sequence_present))
        PRINT(", no-payload");
    print_link_proto(ctx, type);
    PRINT(", length %u", length);
    if (!(flags & gre_sequence_present))
        return true;
    PRINT("%s", ctx->verbose ? "\n\t" : ": ");
    print_payload(ctx, gre_v1_payloads, type, c.pos(), c.declared_left());
    return true;
}

} // namespace

// A field beyond the GRE packet's length and one beyond the capture both
// end the header with "[|gre]".
void print_gre(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    cursor c = make_cursor(ctx, p, length);
    if (!c.has(2)) {
        PRINT("[|gre]");
        return;
    }
    unsigned version = c.peek_u8(1) & 7;
    PRINT("GREv%u", version);
    bool whole;
    switch (version) {
    case 0:
        whole = print_gre_v0(ctx, c, length);
        break;
    case 1:
        whole = print_gre_v1(ctx, c, length);
        break;
    default:
        PRINT(" ERROR: unknown-version");
        return;
    }
    if (!whole)
        PRINT("[|gre]");
}
