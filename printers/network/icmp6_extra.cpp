// ICMPv6 multicast listener discovery (MLDv1, RFC 2710; MLDv2, RFC 3810),
// node information queries and replies (RFC 4620), router renumbering
// (RFC 2894) and RPL control messages (RFC 6550).
//
// Offsets count from the ICMPv6 header, big-endian:
//   MLDv1 (24 bytes): max response delay (4-5), multicast address (8-23).
//   MLDv2 query: max response code (4-5), group (8-23), S flag and
//     robustness (24), query interval code (25), source count (26-27),
//     sources of 16 bytes from 28.
//   MLDv2 report: record count (6-7), records from 8: type, aux length in
//     32-bit words, source count (2-3), group (4-19), sources, aux data.
//   Node information: code (1), query type (4-5), flags (6-7), nonce
//     (8-15), data from 16; a node-addresses reply holds entries of a
//     32-bit TTL followed by the address.
//   Router renumbering (RFC 2894 3.1): sequence (4-7), segment (8), flags
//     (9), max delay (10-11), reserved (12-15); match-prefix part from 16
//     (24 bytes), then use-prefix parts of 32 bytes from 40.
//   RPL: DIO instance (4), version (5), rank (6-7), G/MOP/preference (8),
//     DTSN (9), flags (10), DODAG id (12-27), options from 28; DAO instance
//     (4), K/D flags (5), sequence (7), DODAG id (8-23) with D; DAO-ACK
//     instance (4), D flag (5), sequence (6), status (7), DODAG id (8-23).
//     Options: type, length, value (Pad1 is a single byte).
#include "printers/network/icmp6_extra.h"

#include "dissect/cursor.h"
#include "names/names.h"

#include <arpa/inet.h>
#include <cstdio>

namespace {

constexpr value_name_table mldv2_record_type_names[] = {
    {1, "is_in"}, {2, "is_ex"}, {3, "to_in"}, {4, "to_ex"}, {5, "allow"}, {6, "block"}, {0, nullptr},
};

constexpr value_name_table rpl_mop_names[] = {
    {0, "nonstoring"},
    {1, "storing"},
    {2, "nonstoring-multicast"},
    {3, "storing-multicast"},
    {0, nullptr},
};

constexpr value_name_table rpl_option_names[] = {
    {0, "pad0"},        {1, "padN"},      {2, "metrics"},     {3, "routinginfo"},   {4, "config"},
    {5, "rpltarget"},   {6, "transitinfo"}, {8, "destprefix"}, {9, "rpltargetdesc"}, {0, nullptr},
};

constexpr const char ICMP6_TRUNC[] = "[|icmp6]";

// Node information flags.
constexpr uint16_t NI_SUPTYPE_FLAG_COMPRESS = 0x0001;
constexpr uint16_t NI_FQDN_FLAG_VALIDTTL = 0x0001;
constexpr uint16_t NI_NODEADDR_FLAG_TRUNCATE = 0x0001;
constexpr uint16_t NI_NODEADDR_FLAG_ALL = 0x0002;
constexpr uint16_t NI_NODEADDR_FLAG_COMPAT = 0x0004;
constexpr uint16_t NI_NODEADDR_FLAG_LINKLOCAL = 0x0008;
constexpr uint16_t NI_NODEADDR_FLAG_SITELOCAL = 0x0010;
constexpr uint16_t NI_NODEADDR_FLAG_GLOBAL = 0x0020;
constexpr uint16_t NI_NODEADDR_FLAG_ANYCAST = 0x0040;

constexpr uint8_t ICMP6_NI_QUERY = 139;

// IPv6 address text without name look-up; the 16 bytes are captured.
const char *ipv6_text(const uint8_t *p, char *buf, size_t size)
{
    uint8_t addr[16];
    get_bytes(addr, p, sizeof addr);
    if (inet_ntop(AF_INET6, addr, buf, socklen_t(size)) == nullptr)
        buf[0] = '\0';
    return buf;
}

// The 16 captured bytes at p as " %s" for each of n sources; false when a
// source is not captured.
bool print_sources(dissect_context *ctx, const uint8_t *p, unsigned n)
{
    for (unsigned i = 0; i < n; i++) {
        const uint8_t *src = p + 16 * size_t(i);
        if (!bytes_available(ctx, src, 16))
            return false;
        PRINT(" %s", ipv6_to_name(ctx, get_span(src, 16)));
    }
    return true;
}

void print_nodeaddr_flags(dissect_context *ctx, uint16_t flags, bool with_truncate)
{
    PRINT(" [%s%s%s%s%s%s%s]", (flags & NI_NODEADDR_FLAG_ANYCAST) ? "a" : "",
          (flags & NI_NODEADDR_FLAG_GLOBAL) ? "G" : "", (flags & NI_NODEADDR_FLAG_SITELOCAL) ? "S" : "",
          (flags & NI_NODEADDR_FLAG_LINKLOCAL) ? "L" : "", (flags & NI_NODEADDR_FLAG_COMPAT) ? "C" : "",
          (flags & NI_NODEADDR_FLAG_ALL) ? "A" : "",
          (with_truncate && (flags & NI_NODEADDR_FLAG_TRUNCATE)) ? "T" : "");
}

// A DNS-name subject or reply at p: a single length-prefixed string that
// fills the message (the older draft form), else a sequence of labels.
void print_ni_dns_name(dissect_context *ctx, const uint8_t *p, size_t captured_from_p)
{
    if (size_t(get_u8(p)) + 1 == captured_from_p) {
        if (ctx->verbose >= 1)
            PRINT(", 03 draft");
        PRINT(", \"");
        for (const uint8_t *c = p + 1; c < ctx->snapend; c++)
            print_escaped_char(ctx, get_u8(c));
        PRINT("\"");
    } else {
        print_ni_name(ctx, p, ctx->snapend);
    }
}

void print_ni_query(dissect_context *ctx, const uint8_t *p)
{
    const size_t captured = bytes_left(ctx, p);
    if (captured == 12) {
        PRINT(" who-are-you request");
        return;
    }
    PRINT(" node information query");
    if (!bytes_available(ctx, p, 16)) {
        PRINT("%s", ICMP6_TRUNC);
        return;
    }
    PRINT(" (");
    const uint16_t qtype = get_be16(p + 4);
    const uint16_t flags = get_be16(p + 6);
    switch (qtype) {
    case 0:
        PRINT("noop");
        break;
    case 1:
        PRINT("supported qtypes");
        if (flags != 0)
            PRINT(" [%s]", (flags & NI_SUPTYPE_FLAG_COMPRESS) ? "C" : "");
        break;
    case 2:
        PRINT("DNS name");
        break;
    case 3:
        PRINT("node addresses");
        if (flags != 0)
            print_nodeaddr_flags(ctx, flags, false);
        break;
    default:
        PRINT("unknown");
        break;
    }
    if (qtype == 0 || qtype == 1) {
        if (captured != 16 && ctx->verbose >= 1)
            PRINT(", invalid len");
        PRINT(")");
        return;
    }
    if (captured == 16) {
        PRINT(", 03 draft)");
        return;
    }
    switch (get_u8(p + 1)) {
    case 0: // an IPv6 address
        if (!bytes_available(ctx, p + 16, 16))
            break;
        if (captured != 32) {
            if (ctx->verbose >= 1)
                PRINT(", invalid subject len");
            break;
        }
        PRINT(", subject=%s", ipv6_to_name(ctx, get_span(p + 16, 16)));
        break;
    case 1: // a DNS name
        PRINT(", subject=DNS name");
        print_ni_dns_name(ctx, p + 16, captured - 16);
        break;
    case 2: // an IPv4 address
        if (!bytes_available(ctx, p + 16, 4))
            break;
        if (captured != 20) {
            if (ctx->verbose >= 1)
                PRINT(", invalid subject len");
            break;
        }
        PRINT(", subject=%s", ipv4_to_name(ctx, get_span(p + 16, 4)));
        break;
    default:
        PRINT(", unknown subject");
        break;
    }
    PRINT(")");
}

void print_ni_reply(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    const size_t captured = bytes_left(ctx, p);
    if (length > captured) {
        PRINT("[|icmp6: node information reply]");
        return;
    }
    if (!bytes_available(ctx, p, 8)) {
        PRINT("%s", ICMP6_TRUNC);
        return;
    }
    PRINT(" node information reply (");
    const uint8_t code = get_u8(p + 1);
    bool comma = false;
    switch (code) {
    case 0:
        if (ctx->verbose >= 1) {
            PRINT("success");
            comma = true;
        }
        break;
    case 1:
    case 2:
        PRINT("%s", code == 1 ? "refused" : "unknown");
        comma = true;
        if (captured != 16 && ctx->verbose >= 1)
            PRINT(", invalid length");
        break;
    default:
        break;
    }
    if (code != 0) {
        PRINT(")");
        return;
    }
    const uint16_t qtype = get_be16(p + 4);
    const uint16_t flags = get_be16(p + 6);
    if (comma)
        PRINT(", ");
    switch (qtype) {
    case 0:
        PRINT("noop");
        if (captured != 16 && ctx->verbose >= 1)
            PRINT(", invalid length");
        break;
    case 1:
        PRINT("supported qtypes");
        if (flags != 0)
            PRINT(" [%s]", (flags & NI_SUPTYPE_FLAG_COMPRESS) ? "C" : "");
        break;
    case 2:
        PRINT("DNS name");
        if (!bytes_available(ctx, p + 16, 5)) {
            PRINT("%s", ICMP6_TRUNC);
            return;
        }
        print_ni_dns_name(ctx, p + 20, captured - 20);
        if (flags & NI_FQDN_FLAG_VALIDTTL)
            PRINT(" [TTL=%u]", get_be32(p + 16));
        break;
    case 3:
        PRINT("node addresses");
        // RFC 4620 6.3: each entry is a 32-bit TTL followed by its address.
        for (size_t i = 16; i + 20 <= captured; i += 20)
            PRINT(" %s(%d)", ipv6_to_name(ctx, get_span(p + i + 4, 16)), int32_t(get_be32(p + i)));
        if (flags != 0)
            print_nodeaddr_flags(ctx, flags, true);
        break;
    default:
        PRINT("unknown");
        break;
    }
    PRINT(")");
}

} // namespace

void print_mld_query(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (length == 24) {
        print_mld(ctx, p, length);
    } else if (length >= 28) {
        PRINT(" v2");
        print_mldv2_query(ctx, p, length);
    } else {
        PRINT(" unknown-version (len %u) ", length);
    }
}

void print_mld(dissect_context *ctx, const uint8_t *p, unsigned)
{
    if (!bytes_available(ctx, p, 24))
        return;
    PRINT("max resp delay: %d ", int(get_be16(p + 4)));
    PRINT("addr: %s", ipv6_to_name(ctx, get_span(p + 8, 16)));
}

void print_mldv2_query(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (!bytes_available(ctx, p + 4, 2)) {
        PRINT("%s", ICMP6_TRUNC);
        return;
    }
    const unsigned mrc = get_be16(p + 4);
    const unsigned delay = mrc < 32768 ? mrc : ((mrc & 0x0fff) | 0x1000) << (((mrc >> 12) & 7) + 3);
    if (ctx->verbose >= 1)
        PRINT(" [max resp delay=%d]", int(delay));
    if (!bytes_available(ctx, p + 8, 16)) {
        PRINT("%s", ICMP6_TRUNC);
        return;
    }
    PRINT(" [gaddr %s", ipv6_to_name(ctx, get_span(p + 8, 16)));
    if (ctx->verbose >= 1) {
        if (!bytes_available(ctx, p + 24, 2)) {
            PRINT("%s", ICMP6_TRUNC);
            return;
        }
        const uint8_t sr = get_u8(p + 24);
        if (sr & 0x08)
            PRINT(" sflag");
        if (sr & 7)
            PRINT(" robustness=%d", sr & 7);
        const unsigned qqic = get_u8(p + 25);
        const unsigned qqi = qqic < 128 ? qqic : ((qqic & 0x0f) | 0x10) << (((qqic >> 4) & 7) + 3);
        PRINT(" qqi=%d", int(qqi));
    }
    if (!bytes_available(ctx, p + 26, 2)) {
        PRINT("%s", ICMP6_TRUNC);
        return;
    }
    const unsigned nsrcs = get_be16(p + 26);
    if (nsrcs != 0) {
        if (length < 28 + 16 * nsrcs) {
            PRINT(" [invalid number of sources]");
        } else if (ctx->verbose >= 2) {
            PRINT(" {");
            if (!print_sources(ctx, p + 28, nsrcs)) {
                PRINT("%s", ICMP6_TRUNC);
                return;
            }
            PRINT(" }");
        } else {
            PRINT(", %d source(s)", int(nsrcs));
        }
    }
    PRINT("]");
}

void print_mldv2_report(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (length < 8) {
        PRINT(" [invalid len %d]", int(length));
        return;
    }
    if (!bytes_available(ctx, p + 6, 2)) {
        PRINT("%s", ICMP6_TRUNC);
        return;
    }
    const unsigned ngroups = get_be16(p + 6);
    PRINT(", %d group record(s)", int(ngroups));
    if (ctx->verbose < 1)
        return;
    size_t offset = 8;
    for (unsigned i = 0; i < ngroups; i++) {
        if (length < offset + 20) {
            PRINT(" [invalid number of groups]");
            return;
        }
        const uint8_t *rec = p + offset;
        if (!bytes_available(ctx, rec, 20)) {
            PRINT("%s", ICMP6_TRUNC);
            return;
        }
        PRINT(" [gaddr %s", ipv6_to_name(ctx, get_span(rec + 4, 16)));
        PRINT(" %s", value_name(mldv2_record_type_names, "[v2-report-#%d]", get_u8(rec)));
        const unsigned nsrcs = get_be16(rec + 2);
        if (length < offset + 20 + 16 * size_t(nsrcs)) {
            PRINT(" [invalid number of sources %d]", int(nsrcs));
            return;
        }
        if (ctx->verbose == 1) {
            PRINT(", %d source(s)", int(nsrcs));
        } else {
            PRINT(" {");
            if (!print_sources(ctx, rec + 20, nsrcs)) {
                PRINT("%s", ICMP6_TRUNC);
                return;
            }
            PRINT(" }");
        }
        // The auxiliary data (its length in 32-bit words at byte 1, RFC 3810
        // 5.2.6) lies between this record's sources and the next record.
        offset += 20 + 16 * size_t(nsrcs) + 4 * size_t(get_u8(rec + 1));
        PRINT("]");
    }
}

void print_node_info(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (get_u8(p) == ICMP6_NI_QUERY)
        print_ni_query(ctx, p);
    else
        print_ni_reply(ctx, p, length);
}

void print_ni_name(dissect_context *ctx, const uint8_t *start, const uint8_t *end)
{
    PRINT(", \"");
    const uint8_t *cp = start;
    while (cp < end) {
        const unsigned label = get_u8(cp);
        cp++;
        if (label == 0) {
            if (cp == end)
                PRINT(".");
            else if (!(end - cp == 1 && get_u8(cp) == 0))
                PRINT("???");
            break;
        }
        if (label > size_t(end - cp)) {
            PRINT("???");
            break;
        }
        for (unsigned i = 0; i < label && cp < end; i++, cp++)
            print_escaped_char(ctx, get_u8(cp));
        if (end - cp >= 2 && get_u8(cp) != 0)
            PRINT(".");
    }
    PRINT("\"");
}

void print_router_renum(dissect_context *ctx, const uint8_t *p, unsigned)
{
    if (!bytes_available(ctx, p, 16)) {
        PRINT("%s", ICMP6_TRUNC);
        return;
    }
    const uint8_t code = get_u8(p + 1);
    switch (code) {
    case 0:
        PRINT("router renum: command");
        break;
    case 1:
        PRINT("router renum: result");
        break;
    case 255:
        PRINT("router renum: sequence number reset");
        break;
    default:
        PRINT("router renum: code-#%d", code);
        break;
    }
    PRINT(", seq=%u", get_be32(p + 4));

    if (ctx->verbose >= 1) {
        const uint8_t flags = get_u8(p + 9);
        PRINT("[");
        if (flags != 0)
            PRINT("%s%s%s%s%s,", (flags & 0x80) ? "T" : "", (flags & 0x40) ? "R" : "", (flags & 0x20) ? "A" : "",
                  (flags & 0x10) ? "S" : "", (flags & 0x08) ? "P" : "");
        PRINT("seg=%u,", get_u8(p + 8));
        PRINT("maxdelay=%u", get_be16(p + 10));
        if (const uint32_t rsvd = get_be32(p + 12); rsvd != 0)
            PRINT("rsvd=0x%x", rsvd);
        PRINT("]");
    }
    if (code != 0)
        return;

    const uint8_t *match = p + 16;
    if (!bytes_available(ctx, match, 24)) {
        PRINT("%s", ICMP6_TRUNC);
        return;
    }
    char text[INET6_ADDRSTRLEN];
    PRINT("%s", ctx->verbose >= 2 ? "\n\t" : " ");
    PRINT("match(");
    switch (const uint8_t mcode = get_u8(match)) {
    case 1:
        PRINT("add");
        break;
    case 2:
        PRINT("change");
        break;
    case 3:
        PRINT("setglobal");
        break;
    default:
        PRINT("#%u", mcode);
        break;
    }
    if (ctx->verbose >= 1)
        PRINT(",ord=%u,min=%u,max=%u", get_u8(match + 2), get_u8(match + 4), get_u8(match + 5));
    PRINT(",%s/%u", ipv6_text(match + 8, text, sizeof text), get_u8(match + 3));
    PRINT(")");

    const int parts = int(get_u8(match + 1)) - 3;
    if (parts % 4 != 0) {
        PRINT("%s", ICMP6_TRUNC);
        return;
    }
    const uint8_t *use = match + 24;
    for (int i = 0; i < parts / 4; i++, use += 32) {
        if (!bytes_available(ctx, use, 32)) {
            PRINT("%s", ICMP6_TRUNC);
            return;
        }
        PRINT("%s", ctx->verbose >= 2 ? "\n\t" : " ");
        PRINT("use(");
        if (get_be32(use + 12) != 0) {
            const uint8_t f = get_u8(use + 12);
            PRINT("%s%s,", (f & 0x80) ? "V" : "", (f & 0x40) ? "P" : "");
        }
        if (ctx->verbose >= 1) {
            PRINT("mask=0x%x,", get_u8(use + 2));
            PRINT("raflags=0x%x,", get_u8(use + 3));
            const uint32_t vltime = get_be32(use + 4);
            if (vltime == 0xffffffff)
                PRINT("vltime=infty,");
            else
                PRINT("vltime=%u,", vltime);
            const uint32_t pltime = get_be32(use + 8);
            if (pltime == 0xffffffff)
                PRINT("pltime=infty,");
            else
                PRINT("pltime=%u,", pltime);
        }
        PRINT("%s/%u/%u", ipv6_text(use + 16, text, sizeof text), get_u8(use), get_u8(use + 1));
        PRINT(")");
    }
}

const char *format_rpl_dagid(const uint8_t *dagid, char *buf, size_t size)
{
    size_t n = 0;
    buf[0] = '\0';
    for (int i = 0; i < 16; i++) {
        const uint8_t c = get_u8(dagid + i);
        if (c >= 0x20 && c <= 0x7e) {
            if (n + 1 >= size)
                break;
            buf[n++] = char(c);
            buf[n] = '\0';
        } else {
            if (n + 4 >= size)
                break;
            snprintf(buf + n, size - n, "0x%02x", c);
            n += 4;
        }
    }
    return buf;
}

void print_rpl_options(dissect_context *ctx, const uint8_t *p, int length)
{
    if (length < 2)
        return;
    length -= 2;
    if (mark_truncated(ctx, p + 1, 1, "truncated"))
        return;
    while (bytes_available(ctx, p, 1)) {
        const uint8_t type = get_u8(p);
        if (type == 0) {
            PRINT(" opt:pad0");
            p += 1;
            length -= 1;
            continue;
        }
        if (!bytes_available(ctx, p + 1, 1))
            return;
        const unsigned optlen = get_u8(p + 1);
        if (!bytes_available(ctx, p, optlen + 2))
            return;
        PRINT(" opt:%s len:%u ", value_name(rpl_option_names, "unknown-%u", type), optlen + 2);
        if (ctx->verbose >= 3) {
            const int dump = int(optlen) < length ? int(optlen) : length;
            if (dump > 0)
                hex_dump(ctx, " ", p + 2, unsigned(dump));
        }
        p += optlen + 2;
        length -= int(optlen) + 2;
    }
}

void print_rpl(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    const uint8_t code = get_u8(p + 1);
    if (code & 0x80) {
        PRINT(", (SEC) [worktodo]");
        return;
    }
    PRINT(", (CLR)");
    const int len = int(length);
    char dagid[65];
    switch (code) {
    case 0:
        PRINT("DODAG Information Solicitation");
        break;
    case 1:
        PRINT("DODAG Information Object");
        if (ctx->verbose < 1)
            break;
        if (mark_truncated(ctx, p + 4, 24, "truncated"))
            return;
        {
            const uint8_t g_mop_prf = get_u8(p + 8);
            PRINT(" [dagid:%s,seq:%u,instance:%u,rank:%u,%smop:%s,prf:%u]",
                  format_rpl_dagid(p + 12, dagid, sizeof dagid), get_u8(p + 9), get_u8(p + 4), get_be16(p + 6),
                  (g_mop_prf & 0x80) ? "grounded," : "",
                  value_name(rpl_mop_names, "mop%u", (g_mop_prf >> 3) & 7), g_mop_prf & 7u);
        }
        if (ctx->verbose >= 2)
            print_rpl_options(ctx, p + 28, len - 28);
        break;
    case 2: {
        PRINT("Destination Advertisement Object");
        if (ctx->verbose < 1)
            break;
        if (mark_truncated(ctx, p + 4, 20, "truncated"))
            return;
        if (len - 4 < 4) {
            PRINT(" [|length too short]");
            return;
        }
        const uint8_t flags = get_u8(p + 5);
        const char *id = "<elided>";
        const uint8_t *opts = p + 8;
        int optlen = len - 8;
        if (flags & 0x40) {
            if (mark_truncated(ctx, p + 8, 16, "truncated"))
                return;
            if (len - 8 < 16) {
                PRINT(" [|length too short]");
                return;
            }
            id = format_rpl_dagid(p + 8, dagid, sizeof dagid);
            opts = p + 24;
            optlen = len - 24;
        }
        PRINT(" [dagid:%s,seq:%u,instance:%u%s%s,%02x]", id, get_u8(p + 7), get_u8(p + 4),
              (flags & 0x80) ? ",acK" : "", (flags & 0x40) ? ",Dagid" : "", flags);
        if (ctx->verbose >= 2)
            print_rpl_options(ctx, opts, optlen);
        break;
    }
    case 3: {
        PRINT("Destination Advertisement Object Ack");
        if (ctx->verbose < 1)
            break;
        if (mark_truncated(ctx, p + 4, 4, "dao-truncated"))
            return;
        if (len - 4 < 4) {
            PRINT(" [|dao-length too short]");
            return;
        }
        const uint8_t flags = get_u8(p + 5);
        const char *id = "<elided>";
        const uint8_t *opts = p + 8;
        int optlen = len - 8;
        if (flags & 0x80) {
            if (mark_truncated(ctx, p + 8, 16, "dao-truncated"))
                return;
            if (len - 8 < 16) {
                PRINT(" [|dao-length too short]");
                return;
            }
            id = format_rpl_dagid(p + 8, dagid, sizeof dagid);
            opts = p + 24;
            optlen = len - 24;
        }
        PRINT(" [dagid:%s,seq:%u,instance:%u,status:%u]", id, get_u8(p + 6), get_u8(p + 4), get_u8(p + 7));
        if (ctx->verbose >= 2)
            print_rpl_options(ctx, opts, optlen);
        break;
    }
    default:
        PRINT("RPL message, unknown code %u", code);
        break;
    }
}
