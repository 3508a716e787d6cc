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

// Also names the records of print_mldv2_report; a type outside 1 to 6 is printed as its number by
// the fallback format there.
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

// Node information flags.
constexpr uint16_t NI_SUPTYPE_FLAG_COMPRESS = 0x0001;
// Bit 0x0001 has three meanings, depending on the query type: compressed list for type 1, valid
// TTL for type 2, truncated list for type 3. A flag may therefore be tested only inside the case
// of its own query type.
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

// " %s" for each of n sources of 16 bytes read through c; false, with c
// marked, when a source is not captured.
bool print_sources(dissect_context *ctx, cursor &c, unsigned n)
{
    for (unsigned i = 0; i < n; i++) {
        const uint8_t *src = c.span(16);
        if (src == nullptr)
            return false;
        PRINT(" %s", ipv6_to_name(ctx, src));
    }
    return true;
}

// Prints one letter for each flag set, from the highest bit down: 0x0028 gives "[GL]".
// with_truncate is false for queries, since the T bit is reported only for replies.
void print_nodeaddr_flags(dissect_context *ctx, uint16_t flags, bool with_truncate)
{
    PRINT(" [%s%s%s%s%s%s%s]", (flags & NI_NODEADDR_FLAG_ANYCAST) ? "a" : "",
          (flags & NI_NODEADDR_FLAG_GLOBAL) ? "G" : "", (flags & NI_NODEADDR_FLAG_SITELOCAL) ? "S" : "",
          (flags & NI_NODEADDR_FLAG_LINKLOCAL) ? "L" : "", (flags & NI_NODEADDR_FLAG_COMPAT) ? "C" : "",
          (flags & NI_NODEADDR_FLAG_ALL) ? "A" : "",
          (with_truncate && (flags & NI_NODEADDR_FLAG_TRUNCATE)) ? "T" : "");
}

// A DNS-name subject or reply, the rest of what c captured: a single
// length-prefixed string that fills the message (the older draft form),
// else a sequence of labels.
void print_ni_dns_name(dissect_context *ctx, cursor &c)
{
    // The caller must leave at least one byte to peek at. With 5 bytes left and a first byte of 4
    // the string fills the message and is the draft form. The same name as labels has a closing
    // zero, so 6 bytes are left, the test fails and print_ni_name takes over.
    if (size_t(c.peek_u8()) + 1 == c.remaining()) {
        if (ctx->verbose >= 1)
            PRINT(", 03 draft");
        PRINT(", \"");
        c.skip(1);
        while (c.remaining() > 0)
            print_escaped_char(ctx, c.u8());
        PRINT("\"");
    } else {
        print_ni_name(ctx, c.pos(), ctx->snapend);
    }
}

// Tells the message forms apart by the number of bytes captured from p: 12 is the who-are-you
// form, 16 has a header but no subject, and more than 16 carries a subject whose kind is given by
// the code byte.
void print_ni_query(dissect_context *ctx, const uint8_t *p)
{
    cursor c = make_capture_cursor(ctx, p);
    const size_t captured = c.remaining();
    if (captured == 12) {
        PRINT(" who-are-you request");
        return;
    }
    PRINT(" node information query");
    c.skip(1); // type
    const uint8_t subject = c.u8();
    c.skip(2); // checksum
    const uint16_t qtype = c.be16();
    const uint16_t flags = c.be16();
    c.skip(8); // nonce
    // One test covers all the reads above, since the cursor remembers a failed read. After it the
    // 16 bytes of header and nonce are known to be there.
    if (print_truncated(ctx, c, "icmp6", marker_tight))
        return;
    PRINT(" (");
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
    // No-op and supported-types queries carry no subject, so 16 bytes is their full size and they
    // end here.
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
    switch (subject) {
    case 0: // an IPv6 address
        if (!c.has(16))
            break;
        // An address subject must be the whole of the data: 16 bytes of header and nonce plus 16
        // make 32. The IPv4 case expects 16 + 4 = 20 in the same way.
        if (captured != 32) {
            if (ctx->verbose >= 1)
                PRINT(", invalid subject len");
            break;
        }
        PRINT(", subject=%s", ipv6_to_name(ctx, c.span(16)));
        break;
    case 1: // a DNS name
        PRINT(", subject=DNS name");
        print_ni_dns_name(ctx, c);
        break;
    case 2: // an IPv4 address
        if (!c.has(4))
            break;
        if (captured != 20) {
            if (ctx->verbose >= 1)
                PRINT(", invalid subject len");
            break;
        }
        PRINT(", subject=%s", ipv4_to_name(ctx, c.span(4)));
        break;
    default:
        PRINT(", unknown subject");
        break;
    }
    PRINT(")");
}

// Unlike a query, a reply is decoded only when it was captured in full; the code byte then tells
// whether data follows, and the query type tells how to read it.
void print_ni_reply(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    cursor c = make_capture_cursor(ctx, p);
    const size_t captured = c.remaining();
    if (length > captured) {
        PRINT("[|icmp6: node information reply]");
        return;
    }
    c.skip(1); // type
    const uint8_t code = c.u8();
    c.skip(2); // checksum
    const uint16_t qtype = c.be16();
    const uint16_t flags = c.be16();
    if (print_truncated(ctx, c, "icmp6", marker_tight))
        return;
    PRINT(" node information reply (");
    // Set when a word was printed after the parenthesis, so that the separator is printed only if
    // there is something to separate. A successful reply without -v prints nothing first and so
    // has no comma.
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
    // Only a successful reply carries data, so other codes close the parenthesis here.
    if (code != 0) {
        PRINT(")");
        return;
    }
    if (comma)
        PRINT(", ");
    c.skip(8); // nonce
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
    case 2: {
        PRINT("DNS name");
        // A DNS-name reply has a 32-bit TTL ahead of the name. It is always read, to reach the
        // name, but shown only if the flag says that it is valid.
        const uint32_t ttl = c.be32();
        // Makes an absent name count as truncation, because print_ni_dns_name peeks at the first
        // byte without a check of its own.
        c.need(1); // the name's first byte
        if (print_truncated(ctx, c, "icmp6", marker_tight))
            return;
        print_ni_dns_name(ctx, c);
        if (flags & NI_FQDN_FLAG_VALIDTTL)
            PRINT(" [TTL=%u]", ttl);
        break;
    }
    case 3:
        PRINT("node addresses");
        // RFC 4620 6.3: each entry is a 32-bit TTL followed by its address.
        while (c.remaining() >= 20) {
            const int32_t ttl = int32_t(c.be32());
            // An entry is 4 + 16 = 20 bytes, so the loop condition covers both reads and a shorter
            // rest is ignored. The TTL is printed as a signed number.
            PRINT(" %s(%d)", ipv6_to_name(ctx, c.span(16)), ttl);
        }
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

// The version is told by length alone, as both share type 130: exactly 24 bytes is MLDv1 and 28 or
// more is MLDv2. Lengths of 25 to 27, or under 24, fit neither and only the length is reported.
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

// Serves MLDv1 queries, reports and done messages, which share one layout. The length is unused,
// because the cursor bounds the reads by the capture, and nothing is printed unless the whole
// address was read.
void print_mld(dissect_context *ctx, const uint8_t *p, unsigned)
{
    cursor c = make_capture_cursor(ctx, p);
    c.skip(4); // type, code, checksum
    const unsigned delay = c.be16();
    c.skip(2); // reserved
    const uint8_t *group = c.span(16);
    if (!c.ok())
        return;
    PRINT("max resp delay: %d ", int(delay));
    PRINT("addr: %s", ipv6_to_name(ctx, group));
}

void print_mldv2_query(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    cursor c = make_capture_cursor(ctx, p);
    c.skip(4); // type, code, checksum
    const unsigned mrc = c.be16();
    if (print_truncated(ctx, c, "icmp6", marker_tight))
        return;
    // Below 32768 the code is the delay itself. Above, it is a small floating-point number: 12
    // bits of mantissa with an implied leading one, shifted by a 3-bit exponent plus 3. For 0x9002
    // that is 0x1002 << 4 = 65568. At 0x8000 it gives 0x1000 << 3 = 32768, so the two ranges join
    // without a gap.
    const unsigned delay = mrc < 32768 ? mrc : ((mrc & 0x0fff) | 0x1000) << (((mrc >> 12) & 7) + 3);
    if (ctx->verbose >= 1)
        PRINT(" [max resp delay=%d]", int(delay));
    c.skip(2); // reserved
    const uint8_t *group = c.span(16);
    if (print_truncated(ctx, c, "icmp6", marker_tight))
        return;
    PRINT(" [gaddr %s", ipv6_to_name(ctx, group));
    if (ctx->verbose >= 1) {
        const uint8_t sr = c.u8();
        const unsigned qqic = c.u8();
        if (print_truncated(ctx, c, "icmp6", marker_tight))
            return;
        if (sr & 0x08)
            PRINT(" sflag");
        if (sr & 7)
            PRINT(" robustness=%d", sr & 7);
        // Same scheme in 8 bits, with a 4-bit mantissa: 0x8a gives (10 | 16) << 3 = 208, while
        // values below 128 stand for themselves.
        const unsigned qqi = qqic < 128 ? qqic : ((qqic & 0x0f) | 0x10) << (((qqic >> 4) & 7) + 3);
        PRINT(" qqi=%d", int(qqi));
    } else {
        // Without -v these two bytes are not shown but must still be passed, so that the source
        // count is read from its own place.
        c.skip(2); // S flag and robustness, query interval code
    }
    const unsigned nsrcs = c.be16();
    if (print_truncated(ctx, c, "icmp6", marker_tight))
        return;
    if (nsrcs != 0) {
        // Checks the count against the announced length before any source is read: 2 sources need
        // 28 + 32 = 60 bytes. Missing capture is a separate matter, reported by print_sources
        // through the cursor.
        if (length < 28 + 16 * nsrcs) {
            PRINT(" [invalid number of sources]");
        } else if (ctx->verbose >= 2) {
            PRINT(" {");
            if (!print_sources(ctx, c, nsrcs)) {
                print_truncated(ctx, c, "icmp6", marker_tight);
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
    cursor c = make_capture_cursor(ctx, p);
    c.skip(6); // type, code, checksum, reserved
    const unsigned ngroups = c.be16();
    if (print_truncated(ctx, c, "icmp6", marker_tight))
        return;
    PRINT(", %d group record(s)", int(ngroups));
    if (ctx->verbose < 1)
        return;
    // offset follows the announced length while the cursor follows the captured bytes. Both must
    // advance by the same amount for each record, or the length checks would be made against the
    // wrong record.
    size_t offset = 8;
    for (unsigned i = 0; i < ngroups; i++) {
        if (length < offset + 20) {
            PRINT(" [invalid number of groups]");
            return;
        }
        const uint8_t type = c.u8();
        const unsigned aux_words = c.u8();
        const unsigned nsrcs = c.be16();
        const uint8_t *group = c.span(16);
        if (print_truncated(ctx, c, "icmp6", marker_tight))
            return;
        PRINT(" [gaddr %s", ipv6_to_name(ctx, group));
        PRINT(" %s", value_name(mldv2_record_type_names, "[v2-report-#%d]", type));
        // size_t keeps the product wide enough for any 16-bit count. The group address has been
        // printed by now, so an impossible count is reported inside that record's bracket.
        if (length < offset + 20 + 16 * size_t(nsrcs)) {
            PRINT(" [invalid number of sources %d]", int(nsrcs));
            return;
        }
        if (ctx->verbose == 1) {
            PRINT(", %d source(s)", int(nsrcs));
            // At -v only the number of sources is shown, but they still have to be passed to reach
            // the auxiliary data. If they were not captured, the check in the next record reports
            // it.
            c.skip(16 * size_t(nsrcs));
        } else {
            PRINT(" {");
            if (!print_sources(ctx, c, nsrcs)) {
                print_truncated(ctx, c, "icmp6", marker_tight);
                return;
            }
            PRINT(" }");
        }
        // The auxiliary data (its length in 32-bit words, RFC 3810 5.2.6)
        // lies between this record's sources and the next record.
        c.skip(4 * size_t(aux_words));
        // A record with 2 sources and 1 auxiliary word takes 20 + 32 + 4 = 56 bytes, which moves
        // offset from 8 to 64.
        offset += 20 + 16 * size_t(nsrcs) + 4 * size_t(aux_words);
        PRINT("]");
    }
}

void print_node_info(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    const cursor c = make_capture_cursor(ctx, p);
    // Peeks at the type instead of reading it, and passes on p, since both printers start from the
    // first byte of the message with cursors of their own.
    if (c.peek_u8() == ICMP6_NI_QUERY)
        print_ni_query(ctx, p);
    else
        print_ni_reply(ctx, p, length);
}

// Prints a quoted name from a sequence of length-prefixed labels between start and end. The ending
// shows the kind of name: one zero byte closes a full name, printed with a final dot, while two
// zero bytes close a partial one, printed without it. So 03 "foo" 03 "bar" 00 gives "foo.bar." and
// 04 "host" 00 00 gives "host".
void print_ni_name(dissect_context *ctx, const uint8_t *start, const uint8_t *end)
{
    PRINT(", \"");
    cursor c = make_cursor(ctx, start, size_t(end - start));
    while (c.remaining() > 0) {
        const unsigned label = c.u8();
        if (label == 0) {
            if (c.remaining() == 0)
                PRINT(".");
            else if (!(c.remaining() == 1 && c.peek_u8() == 0))
                PRINT("???");
            break;
        }
        // A label longer than the rest of the data would read past the end, so it is marked and
        // the name stops.
        if (label > c.remaining()) {
            PRINT("???");
            break;
        }
        for (unsigned i = 0; i < label; i++)
            print_escaped_char(ctx, c.u8());
        // The dot goes only between labels. Before a closing zero it is held back, and the branch
        // for label 0 decides whether the name gets a final one.
        if (c.remaining() >= 2 && c.peek_u8() != 0)
            PRINT(".");
    }
    PRINT("\"");
}

void print_router_renum(dissect_context *ctx, const uint8_t *p, unsigned)
{
    cursor c = make_capture_cursor(ctx, p);
    c.skip(1); // type
    const uint8_t code = c.u8();
    c.skip(2); // checksum
    const uint32_t seq = c.be32();
    const uint8_t segment = c.u8();
    const uint8_t flags = c.u8();
    const unsigned max_delay = c.be16();
    const uint32_t rsvd = c.be32();
    // The 16 bytes of the header are tested together, before anything is printed.
    if (print_truncated(ctx, c, "icmp6", marker_tight))
        return;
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
    PRINT(", seq=%u", seq);

    if (ctx->verbose >= 1) {
        PRINT("[");
        if (flags != 0)
            PRINT("%s%s%s%s%s,", (flags & 0x80) ? "T" : "", (flags & 0x40) ? "R" : "", (flags & 0x20) ? "A" : "",
                  (flags & 0x10) ? "S" : "", (flags & 0x08) ? "P" : "");
        PRINT("seg=%u,", segment);
        PRINT("maxdelay=%u", max_delay);
        if (rsvd != 0)
            PRINT("rsvd=0x%x", rsvd);
        PRINT("]");
    }
    // Only a command is decoded past its header; results and sequence number resets stop here.
    if (code != 0)
        return;

    // The match-prefix part.
    const uint8_t mcode = c.u8();
    // Length of the match part and its use parts in 8-byte units, from which the number of use
    // parts is worked out below.
    const uint8_t oplength = c.u8();
    const uint8_t ordinal = c.u8();
    const uint8_t matchlen = c.u8();
    const uint8_t minlen = c.u8();
    const uint8_t maxlen = c.u8();
    c.skip(2); // reserved
    const uint8_t *match_prefix = c.span(16);
    if (print_truncated(ctx, c, "icmp6", marker_tight))
        return;
    char text[INET6_ADDRSTRLEN];
    PRINT("%s", ctx->verbose >= 2 ? "\n\t" : " ");
    PRINT("match(");
    switch (mcode) {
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
        PRINT(",ord=%u,min=%u,max=%u", ordinal, minlen, maxlen);
    PRINT(",%s/%u", ipv6_text(match_prefix, text, sizeof text), matchlen);
    PRINT(")");

    // The match part takes 3 units (24 bytes) and each use part 4 (32 bytes). A length of 11 gives
    // 8 / 4 = 2 use parts, and 3 gives none. A length below 3 gives -1 to -3, which is not a
    // multiple of 4 either and is rejected by the same test. The cursor still checks each part
    // against the capture.
    const int parts = int(oplength) - 3;
    if (parts % 4 != 0) {
        PRINT("[|icmp6]");
        return;
    }
    for (int i = 0; i < parts / 4; i++) {
        // A use-prefix part.
        const uint8_t uselen = c.u8();
        const uint8_t keeplen = c.u8();
        const uint8_t mask = c.u8();
        const uint8_t raflags = c.u8();
        const uint32_t vltime = c.be32();
        const uint32_t pltime = c.be32();
        const uint32_t use_flags = c.be32();
        const uint8_t *use_prefix = c.span(16);
        if (print_truncated(ctx, c, "icmp6", marker_tight))
            return;
        PRINT("%s", ctx->verbose >= 2 ? "\n\t" : " ");
        PRINT("use(");
        if (use_flags != 0) {
            // The V and P flags are the top two bits of the 32-bit word, so only its first byte is
            // looked at.
            const uint8_t f = uint8_t(use_flags >> 24);
            PRINT("%s%s,", (f & 0x80) ? "V" : "", (f & 0x40) ? "P" : "");
        }
        if (ctx->verbose >= 1) {
            PRINT("mask=0x%x,", mask);
            PRINT("raflags=0x%x,", raflags);
            if (vltime == 0xffffffff)
                PRINT("vltime=infty,");
            else
                PRINT("vltime=%u,", vltime);
            if (pltime == 0xffffffff)
                PRINT("pltime=infty,");
            else
                PRINT("pltime=%u,", pltime);
        }
        PRINT("%s/%u/%u", ipv6_text(use_prefix, text, sizeof text), uselen, keeplen);
        PRINT(")");
    }
}

// Writes printable characters as they are and other bytes as 0x and two hex digits. The worst case
// is 16 * 4 characters plus the terminator, hence the 65-byte buffers in print_rpl. A smaller
// buffer cuts the text at a whole character or escape and leaves it terminated; size must be at
// least 1.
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
            // An escape needs 4 characters and the terminator, so it is written whole or not at
            // all.
            if (n + 4 >= size)
                break;
            snprintf(buf + n, size - n, "0x%02x", c);
            n += 4;
        }
    }
    return buf;
}

// The options are walked as far as they were captured; length only bounds
// the -vvv dump of each value.
void print_rpl_options(dissect_context *ctx, const uint8_t *p, int length)
{
    // Callers pass the message length less the fixed part, which may be negative; that, or fewer
    // than the 2 bytes of an option header, means no options.
    if (length < 2)
        return;
    // Takes off the first option's type and length bytes, so that length is what remains from its
    // value on. With 12 bytes and two options of 4-byte values it starts at 10, allows 4, drops by
    // 6 to 4 and allows 4 again.
    length -= 2;
    cursor c = make_capture_cursor(ctx, p);
    c.need(2);
    if (print_truncated(ctx, c, "truncated"))
        return;
    while (c.remaining() > 0) {
        const uint8_t type = c.u8();
        // Pad1 has no length byte, so it is handled before one is read; otherwise the next
        // option's type would be taken for a length.
        if (type == 0) {
            PRINT(" opt:pad0");
            length -= 1;
            continue;
        }
        const unsigned optlen = c.u8();
        if (!c.need(optlen))
            return;
        const uint8_t *value = c.pos();
        c.skip(optlen);
        // The length shown includes the type and length bytes, hence the 2 added to the value's
        // size.
        PRINT(" opt:%s len:%u ", value_name(rpl_option_names, "unknown-%u", type), optlen + 2);
        if (ctx->verbose >= 3) {
            // Signed arithmetic matters: length can fall below zero when more options are captured
            // than the message announces, and then nothing is dumped.
            const int dump = int(optlen) < length ? int(optlen) : length;
            if (dump > 0)
                hex_dump(ctx, " ", value, unsigned(dump));
        }
        length -= int(optlen) + 2;
    }
}

void print_rpl(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    cursor c = make_capture_cursor(ctx, p);
    c.skip(1); // type
    const uint8_t code = c.u8();
    // The top bit of the code marks the secured variants, whose fields are not decoded.
    if (code & 0x80) {
        PRINT(", (SEC) [worktodo]");
        return;
    }
    PRINT(", (CLR)");
    c.skip(2); // checksum
    // Signed, so that the subtractions below can go negative for a short message and be caught by
    // a comparison instead of wrapping.
    const int len = int(length);
    char dagid[65];
    switch (code) {
    case 0:
        PRINT("DODAG Information Solicitation");
        break;
    case 1: {
        PRINT("DODAG Information Object");
        if (ctx->verbose < 1)
            break;
        const uint8_t instance = c.u8();
        c.skip(1); // version
        const unsigned rank = c.be16();
        const uint8_t g_mop_prf = c.u8();
        const uint8_t dtsn = c.u8();
        c.skip(2); // flags, reserved
        const uint8_t *id = c.span(16);
        if (print_truncated(ctx, c, "truncated"))
            return;
        // The "seq" shown is the DTSN byte; the version is skipped. In the packed byte, 0x88 reads
        // as grounded, mode (0x88 >> 3) & 7 = 1, "storing", and preference 0.
        PRINT(" [dagid:%s,seq:%u,instance:%u,rank:%u,%smop:%s,prf:%u]", format_rpl_dagid(id, dagid, sizeof dagid),
              dtsn, instance, rank, (g_mop_prf & 0x80) ? "grounded," : "",
              value_name(rpl_mop_names, "mop%u", (g_mop_prf >> 3) & 7), g_mop_prf & 7u);
        // 28 is the fixed part up to the end of the DODAG id, where the cursor now stands.
        if (ctx->verbose >= 2)
            print_rpl_options(ctx, c.pos(), len - 28);
        break;
    }
    case 2: {
        PRINT("Destination Advertisement Object");
        if (ctx->verbose < 1)
            break;
        const uint8_t instance = c.u8();
        const uint8_t flags = c.u8();
        c.skip(1); // reserved
        const uint8_t seq = c.u8();
        // The fixed part is taken as 20 bytes whether the DODAG id is
        // there or not.
        c.need(16);
        if (print_truncated(ctx, c, "truncated"))
            return;
        // Tests the announced length, while the truncation test above covers the captured bytes;
        // the two can differ. Less than 8 bytes in all cannot hold the fixed fields.
        if (len - 4 < 4) {
            PRINT(" [|length too short]");
            return;
        }
        // Shown when the D flag is clear and the message carries no DODAG id. Options then start
        // at byte 8 instead of 24, which is why optlen is set separately in the two cases.
        const char *id = "<elided>";
        int optlen = len - 8;
        if (flags & 0x40) {
            const uint8_t *dag = c.span(16);
            if (print_truncated(ctx, c, "truncated"))
                return;
            if (len - 8 < 16) {
                PRINT(" [|length too short]");
                return;
            }
            id = format_rpl_dagid(dag, dagid, sizeof dagid);
            optlen = len - 24;
        }
        PRINT(" [dagid:%s,seq:%u,instance:%u%s%s,%02x]", id, seq, instance, (flags & 0x80) ? ",acK" : "",
              (flags & 0x40) ? ",Dagid" : "", flags);
        if (ctx->verbose >= 2)
            print_rpl_options(ctx, c.pos(), optlen);
        break;
    }
    case 3: {
        PRINT("Destination Advertisement Object Ack");
        if (ctx->verbose < 1)
            break;
        const uint8_t instance = c.u8();
        const uint8_t flags = c.u8();
        const uint8_t seq = c.u8();
        const uint8_t status = c.u8();
        if (print_truncated(ctx, c, "dao-truncated"))
            return;
        if (len - 4 < 4) {
            PRINT(" [|dao-length too short]");
            return;
        }
        const char *id = "<elided>";
        int optlen = len - 8;
        // The D flag is the top bit here, whereas in the DAO above it is 0x40, below the K flag.
        if (flags & 0x80) {
            const uint8_t *dag = c.span(16);
            if (print_truncated(ctx, c, "dao-truncated"))
                return;
            if (len - 8 < 16) {
                PRINT(" [|dao-length too short]");
                return;
            }
            id = format_rpl_dagid(dag, dagid, sizeof dagid);
            optlen = len - 24;
        }
        PRINT(" [dagid:%s,seq:%u,instance:%u,status:%u]", id, seq, instance, status);
        if (ctx->verbose >= 2)
            print_rpl_options(ctx, c.pos(), optlen);
        break;
    }
    default:
        PRINT("RPL message, unknown code %u", code);
        break;
    }
}
