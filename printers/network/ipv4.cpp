// IPv4 (RFC 791) with its options (RFC 791 record route, source routes and
// timestamp; RFC 2113 router alert), the header checksum (RFC 1071) and the
// IP protocol demultiplexer shared by the tunnel printers.
//
// Header, big-endian: version and header length in 32-bit words (byte 0),
// type of service with ECN in its low 2 bits (1), total length (2-3),
// identification (4-5), flags and fragment offset in 8-byte units (6-7),
// time to live (8), protocol (9), header checksum (10-11), source (12-15),
// destination (16-19), then options up to the header length.
#include "printers/printers.h"

#include "checksum/checksum.h"
#include "crypto/esp.h"
#include "dissect/compose.h"
#include "dissect/table_index.h"
#include "names/names.h"
#include "printers/network/igmp.h"
#include "printers/other/ah_ipcomp.h"
#include "printers/other/egp.h"
#include "printers/other/eigrp.h"
#include "printers/other/gre.h"
#include "printers/other/igrp.h"
#include "printers/other/mobileip.h"
#include "printers/other/ospf.h"
#include "printers/other/pgm.h"
#include "printers/other/pim.h"
#include "printers/other/rsvp.h"
#include "printers/other/vrrp.h"
#include "printers/transport/dccp.h"
#include "printers/transport/sctp.h"

#include <netdb.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

constexpr value_name_table ip_fragment_flag_names[] = {
    {0x2000, "+"},
    {0x4000, "DF"},
    {0x8000, "rsvd"},
    {0, nullptr},
};

constexpr value_name_table ip_option_names[] = {
    {0, "EOL"},
    {1, "NOP"},
    {68, "timestamp"},
    {130, "security"},
    {7, "RR"},
    {137, "SSRR"},
    {131, "LSRR"},
    {148, "RA"},
    {82, "traceroute"},
    {0, nullptr},
};

constexpr unsigned IPOPT_EOL = 0;
constexpr unsigned IPOPT_NOP = 1;
constexpr unsigned IPOPT_RR = 7;
constexpr unsigned IPOPT_TS = 68;
constexpr unsigned IPOPT_LSRR = 131;
constexpr unsigned IPOPT_SSRR = 137;
constexpr unsigned IPOPT_RA = 148;

// The system's protocol database, read once on first use and kept for the
// whole run: the first entry for a number wins, as with getprotobynumber.
const char *protocol_db_name(unsigned protocol)
{
    static bool loaded;
    static const char *names[256];
    if (!loaded) {
        loaded = true;
        setprotoent(1);
        while (const protoent *pe = getprotoent()) {
            if (pe->p_proto < 0 || pe->p_proto > 255 || names[pe->p_proto] != nullptr || pe->p_name == nullptr)
                continue;
            char *copy = strdup(pe->p_name);
            if (copy == nullptr)
                report_error("protocol_db_name: strdup");
            names[pe->p_proto] = copy;
        }
        endprotoent();
    }
    return protocol < 256 ? names[protocol] : nullptr;
}

void print_protocol_word(dissect_context *ctx, unsigned protocol)
{
    const char *name = ctx->numeric ? nullptr : protocol_db_name(protocol);
    if (name != nullptr)
        PRINT(" %s", name);
    else
        PRINT(" ip-proto-%d", int(protocol));
}

// ---------------------------------------------------------------------------
// Options.

// Record route and the two source routes: a pointer, then 4-byte hops.
// Hops are taken at every fourth offset below the option length, so a bad
// length shows the bytes after the option too; false when a hop was not
// captured ("[|ip]" printed).
bool print_route_option(dissect_context *ctx, const uint8_t *cp, unsigned length)
{
    if (length < 3) {
        PRINT(" [bad length %u]", length);
        return true;
    }
    if ((length + 1) & 3)
        PRINT(" [bad length %u]", length);
    unsigned raw_ptr = get_u8(cp + 2);
    int ptr = int(raw_ptr) - 1;
    if (raw_ptr < 4 || (raw_ptr & 3) || ptr > int(length) + 1)
        PRINT(" [bad ptr %u]", raw_ptr);
    for (unsigned len = 3; len < length; len += 4) {
        if (!bytes_available(ctx, cp + len, 4)) {
            PRINT("%s", "[|ip]");
            return false;
        }
        PRINT(" %s", ipv4_to_name(ctx, get_span(cp + len, 4)));
        if (ptr > int(len))
            PRINT(",");
    }
    return true;
}

// Timestamp: pointer, overflow and flag nibbles, then 4-byte times or
// 8-byte address and time pairs, taken at every entry offset below the
// option length; false when an entry was not captured ("[|ip]" printed).
bool print_timestamp_option(dissect_context *ctx, const uint8_t *cp, unsigned length)
{
    if (length < 4) {
        PRINT("[bad length %u]", length);
        return true;
    }
    PRINT(" TS{");
    unsigned flags = get_u8(cp + 3);
    unsigned hoplen = (flags & 0x0f) == 0 ? 4 : 8;
    if ((length - 4) & (hoplen - 1))
        PRINT("[bad length %u]", length);
    unsigned raw_ptr = get_u8(cp + 2);
    int ptr = int(raw_ptr) - 1;
    if (ptr < 4 || ((ptr - 4) & int(hoplen - 1)) || ptr > int(length) + 1)
        PRINT("[bad ptr %u]", raw_ptr);
    unsigned len = 0;
    switch (flags & 0x0f) {
    case 0: PRINT("TSONLY"); break;
    case 1: PRINT("TS+ADDR"); break;
    case 2: PRINT("PRESPEC2.0"); break;
    case 3: PRINT("PRESPEC"); break;
    default:
        PRINT("[bad ts type %d]", int(flags & 0x0f));
        goto done;
    }
    for (len = 4; len < length; len += hoplen) {
        if (!bytes_available(ctx, cp + len, hoplen)) {
            PRINT("%s", "[|ip]");
            return false;
        }
        PRINT("%s%d@%s", ptr == int(len) ? " ^ " : " ", int32_t(get_be32(cp + len + hoplen - 4)),
              hoplen == 8 ? ipv4_to_name(ctx, get_span(cp + len, 4)) : "");
    }
done:
    if (ptr == int(len))
        PRINT(" ^ ");
    if (flags >> 4)
        PRINT(" [%d hops not recorded]} ", int(flags >> 4));
    else
        PRINT("}");
    return true;
}

void print_ip_options(dissect_context *ctx, const uint8_t *cp, unsigned remaining)
{
    const char *sep = "";
    while (remaining > 0) {
        PRINT("%s", sep);
        sep = ",";
        if (!bytes_available(ctx, cp, 1)) {
            PRINT("%s", "[|ip]");
            return;
        }
        unsigned code = get_u8(cp);
        PRINT("%s", value_name(ip_option_names, "unknown %u", code));
        unsigned length;
        if (code == IPOPT_EOL || code == IPOPT_NOP) {
            length = 1;
        } else {
            if (!bytes_available(ctx, cp + 1, 1)) {
                PRINT("%s", "[|ip]");
                return;
            }
            length = get_u8(cp + 1);
            if (length < 2) {
                PRINT(" [bad length %u]", length);
                return;
            }
        }
        if (length > remaining) {
            PRINT(" [bad length %u]", length);
            return;
        }
        if (!bytes_available(ctx, cp, length)) {
            PRINT("%s", "[|ip]");
            return;
        }
        switch (code) {
        case IPOPT_EOL:
            return;
        case IPOPT_TS:
            if (!print_timestamp_option(ctx, cp, length))
                return;
            break;
        case IPOPT_RR:
        case IPOPT_SSRR:
        case IPOPT_LSRR:
            if (!print_route_option(ctx, cp, length))
                return;
            break;
        case IPOPT_RA:
            if (length < 4) {
                PRINT(" [bad length %u]", length);
                break;
            }
            if (get_be16(cp + 2) != 0)
                PRINT(" value %u", unsigned(get_be16(cp + 2)));
            break;
        default:
            break;
        }
        remaining -= length;
        cp += length;
    }
}

// The texts of the -v block that depend on one small value, made once per
// value: the fragment flags and the protocol name.
const char *fragment_flags_text(unsigned frag)
{
    static char texts[8][16];
    char *t = texts[frag >> 13 & 7];
    if (t[0] == '\0')
        bounded_copy(t, flag_names(ip_fragment_flag_names, "none", frag & 0xe000), sizeof texts[0]);
    return t;
}

const char *protocol_text(unsigned protocol)
{
    static char texts[256][32];
    char *t = texts[protocol & 0xff];
    if (t[0] != '\0')
        return t;
    const char *name = value_name(ip_protocol_names, "unknown", protocol);
    if (strlen(name) >= sizeof texts[0])
        return name;
    bounded_copy(t, name, sizeof texts[0]);
    return t;
}

// The -v header block, after "IP ".  The fields up to the length go out in
// one piece, closed with the block when no options or checksum text follow.
void print_ipv4_verbose(dissect_context *ctx, const uint8_t *p, unsigned hlen, unsigned total_length)
{
    unsigned tos = get_u8(p + 1);
    static constexpr const char *ecn_names[] = {"", ",ECT(1)", ",ECT(0)", ",CE"};
    const char *ecn = ecn_names[tos & 3];
    unsigned ttl = get_u8(p + 8);
    unsigned frag = get_be16(p + 6);
    unsigned protocol = get_u8(p + 9);
    unsigned id = get_be16(p + 4);

    uint16_t sum = 0;
    bool summed = !ctx->no_checksum && bytes_available(ctx, p, hlen);
    if (summed) {
        checksum_vector vec{get_span(p, hlen), int32_t(hlen)};
        sum = internet_checksum(&vec, 1);
    }
    bool plain_end = hlen == 20 && sum == 0;

    composer c(ctx);
    compose_literal(c, "(tos 0x");
    compose_hex(c, tos, 0);
    compose_text(c, ecn);
    if (ttl >= 1) {
        compose_literal(c, ", ttl ");
        compose_unsigned(c, ttl);
    }
    compose_literal(c, ", id ");
    compose_unsigned(c, id);
    compose_literal(c, ", offset ");
    compose_unsigned(c, (frag & 0x1fff) * 8);
    compose_literal(c, ", flags [");
    compose_text(c, fragment_flags_text(frag));
    compose_literal(c, "], proto ");
    compose_text(c, protocol_text(protocol));
    compose_literal(c, " (");
    compose_unsigned(c, protocol);
    compose_literal(c, "), length ");
    compose_unsigned(c, total_length);
    if (plain_end)
        compose_literal(c, ")\n    ");
    compose_flush(c);
    if (plain_end)
        return;
    if (hlen != 20) {
        PRINT(", options (");
        print_ip_options(ctx, p + 20, hlen - 20);
        PRINT(")");
    }
    if (summed && sum != 0) {
        uint16_t field = get_be16(p + 10);
        PRINT(", bad cksum %x (->%x)!", unsigned(field), unsigned(checksum_should_be(field, sum)));
    }
    PRINT(")\n    ");
}

// ---------------------------------------------------------------------------
// The protocol demultiplexer.  A row's printer returns true when it has
// moved the state to a further header that must be dispatched in turn.

using ip_protocol_printer = bool (*)(dissect_context *ctx, ipv4_demux_state *st);

struct ip_protocol_row {
    uint8_t protocol;
    ip_protocol_printer printer;
};

int fragmented(const ipv4_demux_state *st)
{
    return (st->fragment_field & 0x3fff) != 0;
}

bool ip_icmp(dissect_context *ctx, ipv4_demux_state *st)
{
    print_icmp(ctx, st->payload, st->payload_length, st->header, fragmented(st));
    return false;
}

bool ip_ipip(dissect_context *ctx, ipv4_demux_state *st)
{
    print_ipv4(ctx, st->payload, st->payload_length);
    if (!ctx->verbose)
        PRINT(" (ipip-proto-4)");
    return false;
}

bool ip_tcp(dissect_context *ctx, ipv4_demux_state *st)
{
    tcp_print(ctx, st->payload, st->payload_length, st->header, fragmented(st));
    return false;
}

bool ip_igmp(dissect_context *ctx, ipv4_demux_state *st)
{
    print_igmp(ctx, st->payload, st->payload_length);
    return false;
}

bool ip_gre(dissect_context *ctx, ipv4_demux_state *st)
{
    print_gre(ctx, st->payload, st->payload_length);
    return false;
}

bool ip_egp(dissect_context *ctx, ipv4_demux_state *st)
{
    print_egp(ctx, st->payload, st->payload_length);
    return false;
}

bool ip_igrp(dissect_context *ctx, ipv4_demux_state *st)
{
    print_igrp(ctx, st->payload, st->payload_length);
    return false;
}

bool ip_udp(dissect_context *ctx, ipv4_demux_state *st)
{
    print_udp(ctx, st->payload, st->payload_length, st->header, fragmented(st));
    return false;
}

bool ip_ipv6(dissect_context *ctx, ipv4_demux_state *st)
{
    print_ipv6(ctx, st->payload, st->payload_length);
    return false;
}

bool ip_rsvp(dissect_context *ctx, ipv4_demux_state *st)
{
    print_rsvp(ctx, st->payload, st->payload_length);
    return false;
}

bool ip_mobile(dissect_context *ctx, ipv4_demux_state *st)
{
    print_mobile_ip(ctx, st->payload, st->payload_length);
    return false;
}

bool ip_nd(dissect_context *ctx, ipv4_demux_state *st)
{
    PRINT(" nd %d", int(st->payload_length));
    return false;
}

bool ip_eigrp(dissect_context *ctx, ipv4_demux_state *st)
{
    print_eigrp(ctx, st->payload, st->payload_length);
    return false;
}

bool ip_ospf(dissect_context *ctx, ipv4_demux_state *st)
{
    print_ospf(ctx, st->payload, st->payload_length, st->header);
    return false;
}

bool ip_pim(dissect_context *ctx, ipv4_demux_state *st)
{
    print_pim(ctx, st->payload, st->payload_length, st->header);
    return false;
}

bool ip_pgm(dissect_context *ctx, ipv4_demux_state *st)
{
    print_pgm(ctx, st->payload, st->payload_length, st->header);
    return false;
}

// Protocol 112: CARP with -T carp, else VRRP; both check the time to live.
bool ip_vrrp_carp(dissect_context *ctx, ipv4_demux_state *st)
{
    unsigned ttl = get_u8(st->header + 8);
    const char *src = ctx->verbose ? ipv4_to_name(ctx, get_span(st->header + 12, 4)) : "";
    const char *dst = ctx->verbose ? ipv4_to_name(ctx, get_span(st->header + 16, 4)) : "";
    if (ctx->packet_type == PT_CARP) {
        if (ctx->verbose)
            PRINT("carp %s > %s: ", src, dst);
        print_carp(ctx, st->payload, st->payload_length, ttl);
    } else {
        if (ctx->verbose)
            PRINT("vrrp %s > %s: ", src, dst);
        print_vrrp(ctx, st->payload, st->payload_length, st->header, ttl);
    }
    return false;
}

bool ip_sctp(dissect_context *ctx, ipv4_demux_state *st)
{
    print_sctp(ctx, st->payload, st->header, st->payload_length);
    return false;
}

bool ip_dccp(dissect_context *ctx, ipv4_demux_state *st)
{
    print_dccp(ctx, st->payload, st->header, st->payload_length);
    return false;
}

// After an AH or IPComp header of `advance` bytes (0 or less: stop), the
// protocol its first byte names is dispatched in turn.  A header claiming
// more than the datagram holds leaves no payload rather than a wrapped
// length.
bool skip_ipsec_header(dissect_context *ctx, ipv4_demux_state *st, int advance)
{
    st->advance = advance;
    if (advance <= 0 || !bytes_available(ctx, st->payload, 1))
        return false;
    st->next_protocol = get_u8(st->payload);
    st->payload += advance;
    st->payload_length = unsigned(advance) < st->payload_length ? st->payload_length - unsigned(advance) : 0;
    return true;
}

bool ip_ah(dissect_context *ctx, ipv4_demux_state *st)
{
    return skip_ipsec_header(ctx, st, print_ah(ctx, st->payload));
}

bool ip_ipcomp(dissect_context *ctx, ipv4_demux_state *st)
{
    return skip_ipsec_header(ctx, st, print_ipcomp(ctx, st->payload));
}

// ESP: behind the header and IV of a decrypted payload, without its
// trailer, with the trailer's next header.
bool ip_esp(dissect_context *ctx, ipv4_demux_state *st)
{
    int next = 0, pad = 0;
    st->advance = print_esp(ctx, st->payload, st->payload_length, st->header, &next, &pad);
    if (st->advance <= 0)
        return false;
    st->payload += st->advance;
    unsigned cut = unsigned(st->advance) + unsigned(pad);
    st->payload_length = cut < st->payload_length ? st->payload_length - cut : 0;
    st->next_protocol = uint8_t(next);
    return true;
}

// Every protocol with a row of its own, in protocol order.  A row without
// a printer (its printer is not part of the program yet) takes the default
// action, as does any number without a row.
constexpr ip_protocol_row ip_protocol_rows[] = {
    {1, ip_icmp},
    {2, ip_igmp},
    {4, ip_ipip},
    {6, ip_tcp},
    {8, ip_egp},
    {9, ip_igrp},
    {17, ip_udp},
    {33, ip_dccp},
    {41, ip_ipv6},
    {46, ip_rsvp},
    {47, ip_gre},
    {50, ip_esp},
    {51, ip_ah},
    {55, ip_mobile},
    {77, ip_nd},
    {88, ip_eigrp},
    {89, ip_ospf},
    {103, ip_pim},
    {108, ip_ipcomp},
    {112, ip_vrrp_carp},
    {113, ip_pgm},
    {132, ip_sctp},
};

constexpr std::array<ip_protocol_printer, 256> ip_protocol_index = first_row_index<ip_protocol_printer, 256>(
    ip_protocol_rows, ip_protocol_printer(nullptr),
    [](const ip_protocol_row &row, auto add) { add(row.protocol); },
    [](size_t r) { return ip_protocol_rows[r].printer; });

} // namespace

void dispatch_ip_protocol(dissect_context *ctx, ipv4_demux_state *st)
{
    for (;;) {
        ip_protocol_printer printer = ip_protocol_index[st->next_protocol];
        if (printer == nullptr) {
            print_protocol_word(ctx, st->next_protocol);
            PRINT(" %d", int(st->payload_length));
            return;
        }
        if (!printer(ctx, st))
            return;
    }
}

void print_ip_payload(dissect_context *ctx, const uint8_t *payload, unsigned length, uint8_t protocol,
                      const uint8_t *header)
{
    ipv4_demux_state st{};
    st.header = header;
    st.payload = payload;
    st.payload_length = length;
    st.fragment_field = 0;
    st.next_protocol = protocol;
    st.advance = 0;
    dispatch_ip_protocol(ctx, &st);
}

void print_ipv4(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (!bytes_available(ctx, p, 1)) {
        PRINT("%s", "[|ip]");
        return;
    }
    unsigned version = get_u8(p) >> 4;
    if (version == 4) {
        if (!ctx->link_header)
            print_literal(ctx, "IP ");
    } else if (version == 6) {
        PRINT("IP6, wrong link-layer encapsulation ");
    } else {
        PRINT("IP%u ", version);
    }
    if (!bytes_available(ctx, p, 20)) {
        PRINT("%s", "[|ip]");
        return;
    }
    if (length < 20) {
        PRINT("truncated-ip %u", length);
        return;
    }
    unsigned hlen = unsigned(get_u8(p) & 0x0f) * 4;
    if (hlen < 20) {
        PRINT("bad-hlen %u", hlen);
        return;
    }
    unsigned total_length = get_be16(p + 2);
    if (length < total_length)
        PRINT("truncated-ip - %u bytes missing! ", total_length - length);
    if (total_length < hlen) {
        PRINT("bad-len %u", total_length);
        return;
    }
    // Link-layer padding after the datagram is never decoded as payload.
    if (bytes_left(ctx, p) > total_length)
        ctx->snapend = p + total_length;

    ipv4_demux_state st{};
    st.header = p;
    st.payload_length = total_length - hlen;
    st.fragment_field = get_be16(p + 6);

    if (ctx->verbose)
        print_ipv4_verbose(ctx, p, hlen, total_length);

    unsigned protocol = get_u8(p + 9);
    if ((st.fragment_field & 0x1fff) == 0) {
        st.payload = p + hlen;
        st.next_protocol = uint8_t(protocol);
        if (protocol != 6 && protocol != 17 && protocol != 132 && protocol != 33) {
            composer c(ctx);
            compose_ipv4_name(c, get_span(p + 12, 4));
            compose_literal(c, " > ");
            compose_ipv4_name(c, get_span(p + 16, 4));
            compose_literal(c, ": ");
            compose_flush(c);
        }
        dispatch_ip_protocol(ctx, &st);
        return;
    }
    // A later fragment: its payload carries no protocol header.
    if (ctx->quiet >= 2)
        return;
    PRINT("%s > %s:", ipv4_to_name(ctx, get_span(p + 12, 4)), ipv4_to_name(ctx, get_span(p + 16, 4)));
    print_protocol_word(ctx, protocol);
}

void print_ip_by_version(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (length < 4) {
        PRINT("truncated-ip %d", int(length));
        return;
    }
    if (!bytes_available(ctx, p, 1)) {
        PRINT("%s", "[|ip]");
        return;
    }
    unsigned version = get_u8(p) >> 4;
    switch (version) {
    case 4:
        print_ipv4(ctx, p, length);
        break;
    case 6:
        print_ipv6(ctx, p, length);
        break;
    default:
        PRINT("unknown ip %d", int(version));
        break;
    }
}

// The final destination for the pseudo-header: the last hop of a loose or
// strict source route, else the header's destination.
static const uint8_t *ipv4_final_destination(dissect_context *ctx, const uint8_t *ip)
{
    const uint8_t *dst = ip + 16;
    unsigned hlen = unsigned(get_u8(ip) & 0x0f) * 4;
    if (hlen <= 20)
        return dst;
    const uint8_t *cp = ip + 20;
    int remaining = int(hlen) - 20;
    while (remaining > 0) {
        if (!bytes_available(ctx, cp, 1))
            break;
        unsigned code = get_u8(cp);
        if (code == IPOPT_EOL)
            break;
        if (code == IPOPT_NOP) {
            ++cp;
            --remaining;
            continue;
        }
        if (!bytes_available(ctx, cp + 1, 1))
            break;
        unsigned length = get_u8(cp + 1);
        if (length < 2 || !bytes_available(ctx, cp, length))
            break;
        if ((code == IPOPT_LSRR || code == IPOPT_SSRR) && length >= 7)
            return cp + length - 4;
        cp += length;
        remaining -= int(length);
    }
    return dst;
}

uint16_t ipv4_pseudo_checksum(dissect_context *ctx, const uint8_t *ip_header, const uint8_t *data, unsigned length,
                              unsigned covered_length, uint8_t protocol)
{
    uint8_t pseudo[12];
    get_bytes(pseudo, ip_header + 12, 4);
    get_bytes(pseudo + 4, ipv4_final_destination(ctx, ip_header), 4);
    pseudo[8] = 0;
    pseudo[9] = protocol;
    pseudo[10] = uint8_t(length >> 8);
    pseudo[11] = uint8_t(length);
    checksum_vector vec[2] = {
        {pseudo, 12},
        {get_span(data, covered_length), int32_t(covered_length)},
    };
    return internet_checksum(vec, 2);
}

int captured_ip_version(const dissect_context *ctx, const uint8_t *ip_header)
{
    if (!bytes_available(ctx, ip_header, 1))
        return 0;
    int version = (get_u8(ip_header) >> 4) == 6 ? 6 : 4;
    return bytes_available(ctx, ip_header, version == 6 ? 40 : 20) ? version : 0;
}
