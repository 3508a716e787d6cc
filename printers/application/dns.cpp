// DNS (RFC 1035) and multicast DNS (RFC 6762) messages on one line, with
// EDNS OPT (RFC 6891), bit-string labels (RFC 2673), A6 (RFC 2874), SRV
// (RFC 2782) and TSIG (RFC 2845) records.
//
// Header, 12 bytes, big-endian:
//   0-1 id
//   2   QR 0x80 | opcode << 3 | AA 0x04 | TC 0x02 | RD 0x01
//   3   RA 0x80 | Z 0x40 | AD 0x20 | CD 0x10 | response code (low 4 bits)
//   4-5 questions, 6-7 answers, 8-9 authority records, 10-11 additional
// then the sections.  A question is a name, a type and a class; a resource
// record is a name, type, class, TTL (32 bits), data length and data.
//
// A name is a sequence of labels; a label's first byte selects its kind:
//   0x00        end of the name
//   0x01-0x3F   a label of that many bytes (so is 0x80-0xBF)
//   0x40-0x7F   extended label of type (byte & 0x3F); type 1 is a bit
//               string: bit count (0 = 256), then (count + 7) / 8 bytes
//   0xC0-0xFF   compression pointer: 14-bit offset from the message start
//
// In multicast DNS the top bit of a question's class asks for a unicast
// reply and that of a record's class means "cache flush".  The OPT pseudo
// record carries the sender's UDP payload size in its class field and the
// extended flags (DO 0x8000) in the low half of its TTL field.
#include "printers/application/dns.h"

#include "dissect/compose.h"
#include "dissect/cursor.h"
#include "printers/printers.h"

#include <arpa/inet.h>

namespace {

constexpr uint8_t INDIR_MASK = 0xC0;     // compression pointer
constexpr uint8_t EXTENDED_LABEL = 0x40; // extended label kind
constexpr uint8_t BIT_STRING_LABEL = 1;  // the one known extended type

constexpr uint16_t CLASS_IN = 1;
constexpr uint16_t CLASS_TOP_BIT = 0x8000; // mDNS: QU in a question, cache flush in a record

constexpr uint16_t T_A = 1, T_NS = 2, T_CNAME = 5, T_SOA = 6, T_PTR = 12, T_MX = 15, T_TXT = 16,
                   T_AAAA = 28, T_SRV = 33, T_A6 = 38, T_DNAME = 39, T_OPT = 41, T_UNSPECA = 104,
                   T_TSIG = 250;

constexpr const char *dns_opcode_names[16] = {
    "",        " inv_q",   " stat",     " op3",     " notify",   " update",   " op6",      " op7",
    " op8",    " updateA", " updateD",  " updateDA", " updateM", " updateMA", " zoneInit", " zoneRef",
};

constexpr const char *dns_rcode_names[16] = {
    "",         " FormErr",  " ServFail", " NXDomain", " NotImp", " Refused", " YXDomain", " YXRRSet",
    " NXRRSet", " NotAuth",  " NotZone",  " Resp11",   " Resp12", " Resp13",  " Resp14",   " NoChange",
};

constexpr value_name_table dns_class_names[] = {
    {1, "IN"}, {3, "CHAOS"}, {4, "HS"}, {255, "ANY"}, {0, nullptr},
};

constexpr value_name_table dns_type_names[] = {
    {1, "A"},        {2, "NS"},         {3, "MD"},       {4, "MF"},      {5, "CNAME"},    {6, "SOA"},
    {7, "MB"},       {8, "MG"},         {9, "MR"},       {10, "NULL"},   {11, "WKS"},     {12, "PTR"},
    {13, "HINFO"},   {14, "MINFO"},     {15, "MX"},      {16, "TXT"},    {17, "RP"},      {18, "AFSDB"},
    {19, "X25"},     {20, "ISDN"},      {21, "RT"},      {22, "NSAP"},   {23, "NSAP_PTR"}, {24, "SIG"},
    {25, "KEY"},     {26, "PX"},        {27, "GPOS"},    {28, "AAAA"},   {29, "LOC"},     {30, "NXT"},
    {31, "EID"},     {32, "NIMLOC"},    {33, "SRV"},     {34, "ATMA"},   {35, "NAPTR"},   {36, "KX"},
    {37, "CERT"},    {38, "A6"},        {39, "DNAME"},   {40, "SINK"},   {41, "OPT"},     {42, "APL"},
    {43, "DS"},      {44, "SSHFP"},     {45, "IPSECKEY"}, {46, "RRSIG"}, {47, "NSEC"},    {48, "DNSKEY"},
    {99, "SPF"},     {100, "UINFO"},    {101, "UID"},    {102, "GID"},   {103, "UNSPEC"}, {104, "UNSPECA"},
    {249, "TKEY"},   {250, "TSIG"},     {251, "IXFR"},   {252, "AXFR"},  {253, "MAILB"},  {254, "MAILA"},
    {255, "ANY"},    {0, nullptr},
};

// Length of the label whose first byte is at cp: the byte count of a plain
// label, the bit-count byte plus the data bytes of a bit-string label, or
// the byte itself for a pointer.  -1 when the bytes are not captured or the
// extended label type is unknown (which is marked, after the text composed
// in c).
int dns_label_length(composer &c, const uint8_t *cp)
{
    dissect_context *ctx = c.ctx;
    if (!bytes_available(ctx, cp, 1))
        return -1;
    uint8_t first = get_u8(cp);
    if ((first & INDIR_MASK) != EXTENDED_LABEL)
        return first;
    unsigned type = first & ~INDIR_MASK & 0xFF;
    if (type != BIT_STRING_LABEL) {
        compose_flush(c);
        PRINT("<ELT %d>", type);
        return -1;
    }
    if (!bytes_available(ctx, cp + 1, 1))
        return -1;
    unsigned bits = get_u8(cp + 1);
    if (bits == 0)
        bits = 256;
    return int((bits + 7) / 8 + 1);
}

// Bit-string label: cp is its bit-count byte.  Prints "\[x<hex>/<bits>]".
bool print_bit_string_label(dissect_context *ctx, const uint8_t *cp)
{
    if (!bytes_available(ctx, cp, 1))
        return false;
    int bits = get_u8(cp);
    if (bits == 0)
        bits = 256;
    PRINT("\\[x");
    const uint8_t *bp = cp + 1;
    int left = bits;
    for (; left > 7; left -= 8, ++bp) {
        if (!bytes_available(ctx, bp, 1)) {
            PRINT(".../%d]", bits);
            return false;
        }
        PRINT("%02x", get_u8(bp));
    }
    if (left > 0) {
        if (!bytes_available(ctx, bp, 1)) {
            PRINT(".../%d]", bits);
            return false;
        }
        unsigned c = get_u8(bp);
        if (left > 4)
            PRINT("%02x", c & (0xFFu << (8 - left)) & 0xFFu);
        else
            PRINT("%1x", (c >> 4) & (0x0Fu << (4 - left)) & 0x0Fu);
    }
    PRINT("/%d]", bits);
    return true;
}

// A character string: length byte, then that many characters.
const uint8_t *print_character_string(dissect_context *ctx, const uint8_t *cp)
{
    if (!bytes_available(ctx, cp, 1))
        return nullptr;
    unsigned n = get_u8(cp);
    if (print_counted_string(ctx, cp + 1, n, ctx->snapend) != 0)
        return nullptr;
    return cp + 1 + n;
}

void print_ipv6_text(dissect_context *ctx, const uint8_t address[16])
{
    char text[INET6_ADDRSTRLEN];
    if (inet_ntop(AF_INET6, address, text, sizeof text) == nullptr)
        text[0] = '\0';
    PRINT(" %s", text);
}

// The data of a record of type `type` from cp, ending at data_end (already
// known to be captured).  False when something it needs is not captured.
// A records, the commonest, are composed with their record's text by
// compose_dns_rr and do not come here.
bool print_rr_data(dissect_context *ctx, uint16_t type, uint16_t rclass, uint16_t ext_flags,
                   const uint8_t *cp, const uint8_t *data_end, const uint8_t *msg)
{
    switch (type) {
    case T_NS:
    case T_CNAME:
    case T_PTR:
    case T_DNAME:
        PRINT(" ");
        return print_dns_name(ctx, cp, msg) != nullptr;

    case T_SOA:
        if (ctx->verbose == 0)
            return true;
        PRINT(" ");
        if ((cp = print_dns_name(ctx, cp, msg)) == nullptr)
            return false;
        PRINT(" ");
        if ((cp = print_dns_name(ctx, cp, msg)) == nullptr)
            return false;
        if (!bytes_available(ctx, cp, 20))
            return false;
        // serial, refresh, retry, expire, minimum
        for (int i = 0; i < 5; ++i)
            PRINT(" %u", get_be32(cp + 4 * i));
        return true;

    case T_MX:
        PRINT(" ");
        if (!bytes_available(ctx, cp, 2))
            return false;
        if (print_dns_name(ctx, cp + 2, msg) == nullptr)
            return false;
        PRINT(" %d", get_be16(cp));
        return true;

    case T_TXT:
        while (cp < data_end) {
            PRINT(" \"");
            if ((cp = print_character_string(ctx, cp)) == nullptr)
                return false;
            PRINT("\"");
        }
        return true;

    case T_SRV:
        PRINT(" ");
        if (!bytes_available(ctx, cp, 6))
            return false;
        if (print_dns_name(ctx, cp + 6, msg) == nullptr)
            return false;
        PRINT(":%d %d %d", get_be16(cp + 4), get_be16(cp), get_be16(cp + 2));
        return true;

    case T_AAAA: {
        if (!bytes_available(ctx, cp, 16))
            return false;
        uint8_t address[16];
        get_bytes(address, cp, 16);
        print_ipv6_text(ctx, address);
        return true;
    }

    case T_A6: {
        if (!bytes_available(ctx, cp, 1))
            return false;
        unsigned plen = get_u8(cp);
        if (plen > 128) {
            PRINT(" %u(bad plen)", plen);
            return true;
        }
        // The first plen / 8 address bytes are implied zero; the prefix
        // name follows the bytes that are sent.
        unsigned implied = plen / 8;
        unsigned sent = 16 - implied;
        if (plen < 128) {
            if (!bytes_available(ctx, cp + 1, sent))
                return false;
            uint8_t address[16] = {};
            get_bytes(address + implied, cp + 1, sent);
            PRINT(" %u", plen);
            print_ipv6_text(ctx, address);
        }
        if (plen > 0) {
            PRINT(" ");
            if (print_dns_name(ctx, cp + 1 + sent, msg) == nullptr)
                return false;
        }
        return true;
    }

    case T_OPT:
        PRINT(" UDPsize=%u", rclass);
        if (ext_flags & 0x8000)
            PRINT(" OK");
        return true;

    case T_UNSPECA:
        if (!bytes_available(ctx, cp, size_t(data_end - cp)))
            return false;
        return print_counted_string(ctx, cp, unsigned(data_end - cp), ctx->snapend) == 0;

    case T_TSIG: {
        if (ctx->verbose == 0)
            return true;
        PRINT(" ");
        if ((cp = print_dns_name(ctx, cp, msg)) == nullptr)
            return false;
        cp += 6; // time signed (48 bits)
        if (!bytes_available(ctx, cp, 2))
            return false;
        PRINT(" fudge=%u", get_be16(cp));
        cp += 2;
        if (!bytes_available(ctx, cp, 2))
            return false;
        unsigned mac_length = get_be16(cp);
        PRINT(" maclen=%u", mac_length);
        cp += 2;
        if (bytes_left(ctx, cp) < mac_length)
            return false;
        cp += mac_length;
        if (!bytes_available(ctx, cp, 2))
            return false;
        PRINT(" origid=%u", get_be16(cp));
        cp += 2;
        if (!bytes_available(ctx, cp, 2))
            return false;
        PRINT(" error=%u", get_be16(cp));
        cp += 2;
        if (!bytes_available(ctx, cp, 2))
            return false;
        PRINT(" otherlen=%u", get_be16(cp));
        return true;
    }

    default:
        return true;
    }
}

// The records of a section: the first, then each further one while
// captured data remain, with "," between them.  `remaining` counts the
// records still to print; on return it holds those the data did not reach.
// False when a record failed.
const uint8_t *compose_dns_rr(composer &c, const uint8_t *cp, const uint8_t *msg, int multicast);

bool print_rr_run(composer &c, const uint8_t *&cp, const uint8_t *msg, int multicast, int &remaining)
{
    const dissect_context *ctx = c.ctx;
    if (remaining > 0) {
        --remaining;
        if ((cp = compose_dns_rr(c, cp, msg, multicast)) == nullptr)
            return false;
        while (cp < ctx->snapend && remaining > 0) {
            --remaining;
            compose_literal(c, ",");
            if ((cp = compose_dns_rr(c, cp, msg, multicast)) == nullptr)
                return false;
        }
    }
    return true;
}

// An authority or additional section of a response (and the additional
// section of a query): only when data remain, after its label.
template <size_t N>
bool print_rr_section(composer &c, const char (&label)[N], const uint8_t *&cp, const uint8_t *msg, int multicast,
                      int &count)
{
    if (cp < c.ctx->snapend && count > 0) {
        compose_literal(c, label);
        if (!print_rr_run(c, cp, msg, multicast, count))
            return false;
    }
    return true;
}

// The authority section of a query counts a record off before it looks
// at the end of the data, so the record it stops at is not reported as
// remaining.
bool print_query_authority(composer &c, const uint8_t *&cp, const uint8_t *msg, int multicast, int &count)
{
    const dissect_context *ctx = c.ctx;
    if (!(cp < ctx->snapend && count > 0))
        return true;
    --count;
    compose_literal(c, " ns:");
    if ((cp = compose_dns_rr(c, cp, msg, multicast)) == nullptr)
        return false;
    while (count > 0) {
        --count;
        if (cp >= ctx->snapend)
            break;
        compose_literal(c, ",");
        if ((cp = compose_dns_rr(c, cp, msg, multicast)) == nullptr)
            return false;
    }
    return true;
}

} // namespace

const uint8_t *skip_dns_name(const dissect_context *ctx, const uint8_t *cp)
{
    if (!bytes_available(ctx, cp, 1))
        return nullptr;
    uint8_t label = get_u8(cp++);
    while (label != 0) {
        if ((label & INDIR_MASK) == INDIR_MASK)
            return cp + 1;
        if ((label & INDIR_MASK) == EXTENDED_LABEL) {
            if ((label & ~INDIR_MASK) != BIT_STRING_LABEL)
                return nullptr;
            if (!bytes_available(ctx, cp, 1))
                return nullptr;
            unsigned bits = get_u8(cp++);
            if (bits == 0)
                bits = 256;
            cp += (bits + 7) / 8;
        } else {
            cp += label;
        }
        if (!bytes_available(ctx, cp, 1))
            return nullptr;
        label = get_u8(cp++);
    }
    return cp;
}

namespace {

// The name is composed and printed in one piece (flushed before a marker
// or a bit-string label prints).
const uint8_t *compose_dns_name(composer &c, const uint8_t *cp, const uint8_t *msg)
{
    dissect_context *ctx = c.ctx;
    // Every pointer followed counts one byte looked at and every label its
    // bytes; once as many bytes have been looked at as the message holds,
    // a further pointer can only revisit them.
    const size_t data_size = bytes_left(ctx, msg);
    int length = dns_label_length(c, cp);
    if (length < 0)
        return nullptr;
    size_t looked_at = 1;
    uint8_t label = get_u8(cp++);
    // Set at the first pointer, which also fixes the result position.
    bool compressed = false;
    const uint8_t *result = (label & INDIR_MASK) == INDIR_MASK ? nullptr : cp + length;

    if (label == 0) {
        compose_literal(c, ".");
        return result;
    }
    while (label != 0 && cp < ctx->snapend) {
        if ((label & INDIR_MASK) == INDIR_MASK) {
            if (!compressed) {
                result = cp + 1;
                compressed = true;
            }
            if (!bytes_available(ctx, cp, 1))
                return nullptr;
            unsigned offset = (unsigned(label) << 8 | get_u8(cp)) & 0x3FFF;
            cp = msg + offset;
            if ((length = dns_label_length(c, cp)) < 0)
                return nullptr;
            label = get_u8(cp++);
            if (++looked_at >= data_size) {
                compose_literal(c, "<LOOP>");
                return nullptr;
            }
            continue;
        }
        if ((label & INDIR_MASK) == EXTENDED_LABEL) {
            unsigned type = label & ~INDIR_MASK & 0xFF;
            if (type != BIT_STRING_LABEL) {
                compose_flush(c);
                PRINT("<ELT %d>", type);
                return nullptr;
            }
            compose_flush(c);
            if (!print_bit_string_label(ctx, cp))
                return nullptr;
        } else if (compose_counted_string(c, cp, unsigned(length), ctx->snapend) != 0) {
            return nullptr;
        }
        cp += length;
        looked_at += size_t(length);
        compose_literal(c, ".");
        if ((length = dns_label_length(c, cp)) < 0)
            return nullptr;
        label = get_u8(cp++);
        ++looked_at;
        if (!compressed)
            result += length + 1;
    }
    return result;
}

} // namespace

const uint8_t *print_dns_name(dissect_context *ctx, const uint8_t *cp, const uint8_t *msg)
{
    composer c(ctx);
    const uint8_t *end = compose_dns_name(c, cp, msg);
    compose_flush(c);
    return end;
}

namespace {

const uint8_t *compose_dns_question(composer &c, const uint8_t *cp, const uint8_t *msg, int multicast)
{
    const dissect_context *ctx = c.ctx;
    const uint8_t *after = skip_dns_name(ctx, cp);
    if (after == nullptr || !bytes_available(ctx, after, 4))
        return nullptr;
    compose_literal(c, " ");
    compose_text(c, value_name(dns_type_names, "Type%d", get_be16(after)));
    uint16_t class_field = get_be16(after + 2);
    uint16_t qclass = multicast ? uint16_t(class_field & ~CLASS_TOP_BIT) : class_field;
    if (qclass != CLASS_IN) {
        compose_literal(c, " ");
        compose_text(c, value_name(dns_class_names, "(Class %d)", qclass));
    }
    if (multicast) {
        if (class_field & CLASS_TOP_BIT)
            compose_literal(c, " (QU)");
        else
            compose_literal(c, " (QM)");
    }
    compose_literal(c, "? ");
    const uint8_t *end = compose_dns_name(c, cp, msg);
    return end != nullptr ? end + 4 : nullptr;
}

// A record; its data other than an IPv4 address is printed by
// print_rr_data after the composed text.
const uint8_t *compose_dns_rr(composer &c, const uint8_t *cp, const uint8_t *msg, int multicast)
{
    dissect_context *ctx = c.ctx;
    if (ctx->verbose >= 1) {
        compose_literal(c, " ");
        if ((cp = compose_dns_name(c, cp, msg)) == nullptr)
            return nullptr;
    } else {
        cp = skip_dns_name(ctx, cp);
    }
    if (cp == nullptr || !bytes_available(ctx, cp, 10))
        return ctx->snapend;

    uint16_t type = get_be16(cp);
    uint16_t class_field = get_be16(cp + 2);
    uint16_t rclass = multicast ? uint16_t(class_field & ~CLASS_TOP_BIT) : class_field;
    if (rclass != CLASS_IN && type != T_OPT) {
        compose_literal(c, " ");
        compose_text(c, value_name(dns_class_names, "(Class %d)", rclass));
    }
    if (multicast && (class_field & CLASS_TOP_BIT))
        compose_literal(c, " (Cache flush)");

    uint16_t ext_flags = 0;
    if (type == T_OPT) {
        ext_flags = get_be16(cp + 6);
    } else if (ctx->verbose >= 3) {
        compose_literal(c, " [");
        compose_flush(c);
        print_duration(ctx, int32_t(get_be32(cp + 4)));
        compose_literal(c, "]");
    }
    unsigned data_length = get_be16(cp + 8);
    const uint8_t *data = cp + 10;

    compose_literal(c, " ");
    compose_text(c, value_name(dns_type_names, "Type%d", type));
    if (bytes_left(ctx, data) < data_length)
        return nullptr;
    const uint8_t *data_end = data + data_length;
    if (type == T_A) {
        // " %u.%u.%u.%u"
        if (!bytes_available(ctx, data, 4))
            return nullptr;
        for (int i = 0; i < 4; ++i) {
            compose_literal(c, i == 0 ? " " : ".");
            compose_unsigned(c, get_u8(data + i));
        }
        return data_end;
    }
    compose_flush(c);
    if (!print_rr_data(ctx, type, rclass, ext_flags, data, data_end, msg))
        return nullptr;
    return data_end;
}

} // namespace

const uint8_t *print_dns_question(dissect_context *ctx, const uint8_t *cp, const uint8_t *msg, int multicast)
{
    composer c(ctx);
    const uint8_t *end = compose_dns_question(c, cp, msg, multicast);
    compose_flush(c);
    return end;
}

const uint8_t *print_dns_rr(dissect_context *ctx, const uint8_t *cp, const uint8_t *msg, int multicast)
{
    composer c(ctx);
    const uint8_t *end = compose_dns_rr(c, cp, msg, multicast);
    compose_flush(c);
    return end;
}

void print_dns(dissect_context *ctx, const uint8_t *msg, unsigned length, int multicast)
{
    if (mark_truncated(ctx, msg, 12, "domain", marker_tight))
        return;
    unsigned id = get_be16(msg);
    uint8_t b2 = get_u8(msg + 2), b3 = get_u8(msg + 3);
    unsigned opcode = (b2 >> 3) & 0x0F;
    int qdcount = get_be16(msg + 4);
    int ancount = get_be16(msg + 6);
    int nscount = get_be16(msg + 8);
    int arcount = get_be16(msg + 10);
    const uint8_t *cp = msg + 12;

    // The message is composed and printed in one piece; the composer is
    // flushed wherever something else prints.
    composer c(ctx);
    auto truncated = [&c] {
        compose_literal(c, "[|domain]");
        compose_flush(c);
    };
    // " [%d<what>]"
    auto count = [&c](int n, const char *what) {
        compose_literal(c, " [");
        compose_signed(c, n);
        compose_text(c, what);
        compose_literal(c, "]");
    };
    compose_unsigned(c, id);
    compose_text(c, dns_opcode_names[opcode]);
    if (b2 & 0x80) {
        // Response.
        compose_text(c, dns_rcode_names[b3 & 0x0F]);
        if (b2 & 0x04)
            compose_literal(c, "*");
        if (!(b3 & 0x80))
            compose_literal(c, "-");
        if (b2 & 0x02)
            compose_literal(c, "|");
        if (b3 & 0x20)
            compose_literal(c, "$");
        if (qdcount != 1)
            count(qdcount, "q");
        for (int i = 0; i < qdcount; ++i) {
            if (i > 0)
                compose_literal(c, ",");
            if (ctx->verbose >= 2) {
                compose_literal(c, " q:");
                cp = compose_dns_question(c, cp, msg, multicast);
            } else if ((cp = skip_dns_name(ctx, cp)) != nullptr) {
                cp += 4; // type and class
            }
            if (cp == nullptr) {
                truncated();
                return;
            }
        }
        compose_literal(c, " ");
        compose_signed(c, ancount);
        compose_literal(c, "/");
        compose_signed(c, nscount);
        compose_literal(c, "/");
        compose_signed(c, arcount);
        if (!print_rr_run(c, cp, msg, multicast, ancount) || ancount > 0) {
            truncated();
            return;
        }
        if (ctx->verbose >= 2) {
            if (!print_rr_section(c, " ns:", cp, msg, multicast, nscount) || nscount > 0 ||
                !print_rr_section(c, " ar:", cp, msg, multicast, arcount) || arcount > 0) {
                truncated();
                return;
            }
        }
    } else {
        // Query.
        if (b2 & 0x01)
            compose_literal(c, "+");
        if (b3 & 0x10)
            compose_literal(c, "%");
        unsigned flags = unsigned(b2) << 8 | b3;
        if (flags & 0x06CF) {
            compose_literal(c, " [b2&3=0x");
            compose_hex(c, flags, 0);
            compose_literal(c, "]");
        }
        if (opcode == 1) {
            if (qdcount != 0)
                count(qdcount, "q");
            if (ancount != 1)
                count(ancount, "a");
        } else {
            if (ancount != 0)
                count(ancount, "a");
            if (qdcount != 1)
                count(qdcount, "q");
        }
        if (nscount != 0)
            count(nscount, "n");
        if (arcount != 0)
            count(arcount, "au");

        if (qdcount > 0) {
            --qdcount;
            cp = compose_dns_question(c, cp, msg, multicast);
            while (cp != nullptr && cp < ctx->snapend && qdcount > 0) {
                --qdcount;
                cp = compose_dns_question(c, cp, msg, multicast);
            }
            if (cp == nullptr || qdcount > 0) {
                truncated();
                return;
            }
        }
        if (ctx->verbose >= 2) {
            if (!print_rr_run(c, cp, msg, multicast, ancount) || ancount > 0 ||
                !print_query_authority(c, cp, msg, multicast, nscount) || nscount > 0 ||
                !print_rr_section(c, " ar:", cp, msg, multicast, arcount) || arcount > 0) {
                truncated();
                return;
            }
        }
    }
    compose_literal(c, " (");
    compose_unsigned(c, length);
    compose_literal(c, ")");
    compose_flush(c);
}
