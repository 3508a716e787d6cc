// PGM, Pragmatic General Multicast (RFC 3208), with the congestion-control
// ACK and options of PGMCC; carried in IP protocol 113 or, on request, in UDP.
//
// Common header (16 bytes): source port 2, destination port 2, type 1,
// options 1 (0x01 options present, 0x02 network significant, 0x40 variable
// packet length, 0x80 parity), checksum 2, global source id 6, TSDU length 2.
// Then the type's header:
//   SPM          sequence 4, trail 4, lead 4, path NLA
//   POLL         sequence 4, round 2, sub-type 2, path NLA, back-off
//                interval 4, random string 4, matching bit-mask 4
//   POLR         sequence 4, round 2, reserved 2
//   ODATA/RDATA  sequence 4, trail 4; the data follows the options
//   NAK/NNAK/NCF sequence 4, source NLA, group NLA
//   SPMR         nothing
//   ACK          highest sequence received 4, bitmap 4
// An NLA is an address family 2 (1 IPv4, 2 IPv6), reserved 2 and the address.
// Options follow the type's header when flagged: first OPT_LENGTH (type 0,
// length 4, total length of the options 2), then options of type 1 (the
// high bit marks the last), length 1 (whole option), OPX 1, reserved or
// flags 1, value.
#include "printers/other/pgm.h"

#include "checksum/checksum.h"
#include "dissect/cursor.h"
#include "names/names.h"
#include "printers/other/zmtp1.h"

namespace {

enum : unsigned {
    PGM_SPM = 0x00,
    PGM_POLL = 0x01,
    PGM_POLR = 0x02,
    PGM_ODATA = 0x04,
    PGM_RDATA = 0x05,
    PGM_NAK = 0x08,
    PGM_NNAK = 0x09,
    PGM_NCF = 0x0a,
    PGM_SPMR = 0x0c,
    PGM_ACK = 0x0d,
};

constexpr value_name_table pgm_type_names[] = {
    {PGM_SPM, "SPM"},   {PGM_POLL, "POLL"}, {PGM_POLR, "POLR"}, {PGM_ODATA, "ODATA"},
    {PGM_RDATA, "RDATA"}, {PGM_NAK, "NAK"},   {PGM_NNAK, "NNAK"}, {PGM_NCF, "NCF"},
    {PGM_SPMR, "SPMR"}, {PGM_ACK, "ACK"},   {0, nullptr},
};

constexpr value_name_table pgm_header_flag_names[] = {
    {0x01, "options"}, {0x02, "network"}, {0x40, "variable length"}, {0x80, "parity"}, {0, nullptr},
};

constexpr value_name_table pgm_poll_subtype_names[] = {
    {0, "general"},
    {1, "DLR"},
    {0, nullptr},
};

enum : unsigned {
    OPT_LENGTH = 0x00,
    OPT_FRAGMENT = 0x01,
    OPT_NAK_LIST = 0x02,
    OPT_JOIN = 0x03,
    OPT_NAK_BO_IVL = 0x04,
    OPT_NAK_BO_RNG = 0x05,
    OPT_REDIRECT = 0x07,
    OPT_PARITY_PRM = 0x08,
    OPT_PARITY_GRP = 0x09,
    OPT_CURR_TGSIZE = 0x0a,
    OPT_NBR_UNREACH = 0x0b,
    OPT_PATH_NLA = 0x0c,
    OPT_SYN = 0x0d,
    OPT_FIN = 0x0e,
    OPT_RST = 0x0f,
    OPT_CR = 0x10,
    OPT_CRQST = 0x11,
    OPT_PGMCC_DATA = 0x12,
    OPT_PGMCC_FEEDBACK = 0x13,
};

constexpr uint8_t OPT_END = 0x80;

constexpr value_name_table pgm_option_names[] = {
    {OPT_LENGTH, "Length"},
    {OPT_FRAGMENT, "Fragment"},
    {OPT_NAK_LIST, "NAK list"},
    {OPT_JOIN, "Join"},
    {OPT_NAK_BO_IVL, "NAK back-off interval"},
    {OPT_NAK_BO_RNG, "NAK back-off range"},
    {OPT_REDIRECT, "Redirect"},
    {OPT_PARITY_PRM, "Parity parameters"},
    {OPT_PARITY_GRP, "Parity group"},
    {OPT_CURR_TGSIZE, "Current transmission group size"},
    {OPT_NBR_UNREACH, "Neighbour unreachable"},
    {OPT_PATH_NLA, "Path NLA"},
    {OPT_SYN, "SYN"},
    {OPT_FIN, "FIN"},
    {OPT_RST, "RST"},
    {OPT_CR, "Congestion report"},
    {OPT_CRQST, "Congestion report request"},
    {OPT_PGMCC_DATA, "PGMCC data"},
    {OPT_PGMCC_FEEDBACK, "PGMCC feedback"},
    {0, nullptr},
};

constexpr value_name_table pgm_parity_flag_names[] = {
    {0x01, "on-demand"},
    {0x02, "pro-active"},
    {0, nullptr},
};

// Reads an NLA (address family, reserved, address) and returns its text;
// nullptr with the cursor marked when it is not there, or an empty string
// for a family whose address length is unknown (the caller must stop).
const char *read_nla(dissect_context *ctx, cursor &c, unsigned &afi)
{
    afi = c.be16();
    c.skip(2);
    if (!c.ok())
        return nullptr;
    if (afi == 1) {
        const uint8_t *a = c.span(4);
        return a ? ipv4_to_name(ctx, a) : nullptr;
    }
    if (afi == 2) {
        const uint8_t *a = c.span(16);
        return a ? ipv6_to_name(ctx, a) : nullptr;
    }
    return "";
}

// Prints ", <label> <address>" for the NLA at the cursor; false when the
// caller must stop (after the marker, or after the unknown family).
bool print_nla(dissect_context *ctx, cursor &c, const char *label)
{
    unsigned afi = 0;
    const char *text = read_nla(ctx, c, afi);
    if (text == nullptr) {
        print_truncated(ctx, c, "pgm");
        return false;
    }
    if (*text == '\0') {
        PRINT(", %s Unknown AFI (%u)", label, afi);
        return false;
    }
    PRINT(", %s %s", label, text);
    return true;
}

// One option's value (after its four header bytes).
void print_option_value(dissect_context *ctx, unsigned type, unsigned flags, cursor &v)
{
    switch (type) {
    case OPT_FRAGMENT: {
        uint32_t first = v.be32(), offset = v.be32(), total = v.be32();
        if (v.ok())
            PRINT(": first seq %u, offset %u, total length %u", first, offset, total);
        break;
    }
    case OPT_NAK_LIST: {
        PRINT(":");
        for (unsigned i = 0; v.declared_left() >= 4; ++i) {
            uint32_t seq = v.be32();
            if (!v.ok())
                break;
            PRINT("%s%u", i == 0 ? " " : ", ", seq);
        }
        break;
    }
    case OPT_JOIN: {
        uint32_t min = v.be32();
        if (v.ok())
            PRINT(": minimum seq %u", min);
        break;
    }
    case OPT_NAK_BO_IVL: {
        uint32_t ivl = v.be32(), seq = v.be32();
        if (v.ok())
            PRINT(": interval %u, seq %u", ivl, seq);
        break;
    }
    case OPT_NAK_BO_RNG: {
        uint32_t min = v.be32(), max = v.be32();
        if (v.ok())
            PRINT(": minimum %u, maximum %u", min, max);
        break;
    }
    case OPT_REDIRECT:
    case OPT_PATH_NLA: {
        unsigned afi = 0;
        const char *text = read_nla(ctx, v, afi);
        if (text == nullptr)
            break;
        if (*text == '\0')
            PRINT(": Unknown AFI (%u)", afi);
        else
            PRINT(": %s %s", type == OPT_REDIRECT ? "DLR" : "NLA", text);
        break;
    }
    case OPT_PARITY_PRM: {
        uint32_t tgs = v.be32();
        if (v.ok())
            PRINT(": %s, group size %u", flag_names(pgm_parity_flag_names, "none", flags), tgs);
        break;
    }
    case OPT_PARITY_GRP: {
        uint32_t group = v.be32();
        if (v.ok())
            PRINT(": group %u", group);
        break;
    }
    case OPT_CURR_TGSIZE: {
        uint32_t size = v.be32();
        if (v.ok())
            PRINT(": size %u", size);
        break;
    }
    case OPT_RST:
        PRINT(": %serror %u", (flags & 0x80) ? "N, " : "", flags & 0x7f);
        break;
    case OPT_CR: {
        uint32_t lead = v.be32();
        if (v.ok())
            PRINT(": flags 0x%02x, lead %u", flags, lead);
        break;
    }
    case OPT_CRQST:
        PRINT(": flags 0x%02x", flags);
        break;
    case OPT_PGMCC_DATA:
    case OPT_PGMCC_FEEDBACK: {
        uint32_t stamp = v.be32();
        unsigned afi = v.be16();
        unsigned loss = v.be16();
        if (!v.ok())
            break;
        PRINT(": timestamp %u", stamp);
        if (type == OPT_PGMCC_FEEDBACK)
            PRINT(", loss rate %u", loss);
        if (afi == 1 || afi == 2) {
            const uint8_t *a = v.span(afi == 1 ? 4 : 16);
            if (a != nullptr)
                PRINT(", acker %s", afi == 1 ? ipv4_to_name(ctx, a) : ipv6_to_name(ctx, a));
        } else {
            PRINT(", acker Unknown AFI (%u)", afi);
            return;
        }
        break;
    }
    default:
        break;
    }
}

// The options after OPT_LENGTH, one a line at -v.
void print_options(dissect_context *ctx, cursor &opts)
{
    while (!opts.empty()) {
        unsigned type = opts.u8();
        unsigned len = opts.u8();
        if (print_truncated(ctx, opts, "pgm"))
            return;
        unsigned code = type & ~unsigned(OPT_END);
        PRINT("\n\t  %s (%u), length %u", value_name(pgm_option_names, "Unknown", code), code, len);
        if (len < 4) {
            PRINT(" [bad length %u]", len);
            return;
        }
        cursor v = opts.sub(len - 2);
        v.skip(1); // OPX
        unsigned flags = v.u8();
        if (print_truncated(ctx, v, "pgm"))
            return;
        print_option_value(ctx, code, flags, v);
        if (print_truncated(ctx, v, "pgm"))
            return;
        // What the value holds beyond the fields decoded (all of an
        // unknown option's value).
        if (ctx->verbose >= 2 && v.remaining() > 0)
            print_unknown_data(ctx, v.pos(), "\n\t    ", int(v.remaining()));
        if (print_truncated(ctx, opts, "pgm"))
            return;
        if (type & OPT_END)
            return;
    }
}

// OPT_LENGTH and the options it covers; leaves c past them.  False when the
// caller must stop.
bool walk_options(dissect_context *ctx, cursor &c)
{
    unsigned type = c.u8();
    unsigned len = c.u8();
    unsigned total = c.be16();
    if (print_truncated(ctx, c, "pgm"))
        return false;
    if (type != OPT_LENGTH || len != 4 || total < 4) {
        PRINT(" [bad options length %u]", total);
        return false;
    }
    cursor opts = c.sub(total - 4);
    if (ctx->verbose == 0)
        return c.ok() || !print_truncated(ctx, c, "pgm");
    PRINT("\n\t  Length (0), length 4: total %u", total);
    print_options(ctx, opts);
    if (!opts.ok())
        return false;
    return !print_truncated(ctx, c, "pgm");
}

void print_checksum(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned field)
{
    if (field == 0) {
        PRINT(", no cksum");
        return;
    }
    if (!bytes_available(ctx, p, length))
        return;
    checksum_vector range = {get_span(p, length), int32_t(length)};
    uint16_t sum = internet_checksum(&range, 1);
    if (sum == 0)
        PRINT(", cksum 0x%04x [pgm sum ok]", field);
    else
        PRINT(", cksum 0x%04x [bad pgm cksum 0x%04x -> 0x%04x!]", field, field,
              unsigned(checksum_should_be(uint16_t(field), sum)));
}

} // namespace

void print_pgm(dissect_context *ctx, const uint8_t *p, unsigned length, const uint8_t * /*ip_header*/)
{
    cursor c = make_cursor(ctx, p, length);
    unsigned sport = c.be16();
    unsigned dport = c.be16();
    unsigned type = c.u8();
    unsigned hflags = c.u8();
    unsigned cksum = c.be16();
    const uint8_t *gsi = c.span(6);
    unsigned tsdu = c.be16();
    if (print_truncated(ctx, c, "pgm"))
        return;
    PRINT("PGM, %u > %u, %s", sport, dport, value_name(pgm_type_names, "Unknown (%u)", type));
    PRINT(", gsi %02x%02x%02x%02x%02x%02x", get_u8(gsi), get_u8(gsi + 1), get_u8(gsi + 2), get_u8(gsi + 3),
          get_u8(gsi + 4), get_u8(gsi + 5));
    const char *name = value_name_or_null(pgm_type_names, type);
    if (name == nullptr) {
        PRINT(", length %u", length);
        if (ctx->verbose >= 2)
            print_unknown_data(ctx, c.pos(), "\n\t  ", int(c.remaining()));
        return;
    }

    switch (type) {
    case PGM_SPM: {
        uint32_t seq = c.be32(), trail = c.be32(), lead = c.be32();
        if (print_truncated(ctx, c, "pgm"))
            return;
        PRINT(", seq %u, trail %u, lead %u", seq, trail, lead);
        if (!print_nla(ctx, c, "nla"))
            return;
        break;
    }
    case PGM_POLL: {
        uint32_t seq = c.be32();
        unsigned round = c.be16(), subtype = c.be16();
        if (print_truncated(ctx, c, "pgm"))
            return;
        PRINT(", seq %u, round %u, sub-type %s", seq, round,
              value_name(pgm_poll_subtype_names, "Unknown (%u)", subtype));
        if (!print_nla(ctx, c, "nla"))
            return;
        uint32_t ivl = c.be32(), rand = c.be32(), mask = c.be32();
        if (print_truncated(ctx, c, "pgm"))
            return;
        if (ctx->verbose)
            PRINT(", back-off %u, random 0x%08x, mask 0x%08x", ivl, rand, mask);
        break;
    }
    case PGM_POLR: {
        uint32_t seq = c.be32();
        unsigned round = c.be16();
        c.skip(2);
        if (print_truncated(ctx, c, "pgm"))
            return;
        PRINT(", seq %u, round %u", seq, round);
        break;
    }
    case PGM_ODATA:
    case PGM_RDATA: {
        uint32_t seq = c.be32(), trail = c.be32();
        if (print_truncated(ctx, c, "pgm"))
            return;
        PRINT(", seq %u, trail %u, tsdu %u", seq, trail, tsdu);
        break;
    }
    case PGM_NAK:
    case PGM_NNAK:
    case PGM_NCF: {
        uint32_t seq = c.be32();
        if (print_truncated(ctx, c, "pgm"))
            return;
        PRINT(", seq %u", seq);
        if (!print_nla(ctx, c, "source") || !print_nla(ctx, c, "group"))
            return;
        break;
    }
    case PGM_ACK: {
        uint32_t rx_max = c.be32(), bitmap = c.be32();
        if (print_truncated(ctx, c, "pgm"))
            return;
        PRINT(", rx max %u, bitmap 0x%08x", rx_max, bitmap);
        break;
    }
    default: // SPMR
        break;
    }
    PRINT(", length %u", length);
    if (ctx->verbose) {
        PRINT(", flags [%s]", flag_names(pgm_header_flag_names, "none", hflags));
        print_checksum(ctx, p, length, cksum);
    }
    if ((hflags & 0x01) && !walk_options(ctx, c))
        return;
    if ((type != PGM_ODATA && type != PGM_RDATA) || c.empty())
        return;
    unsigned data = c.declared_left();
    if (ctx->packet_type == PT_PGM_ZMTP1)
        print_zmtp1_datagram(ctx, c.pos(), data);
    else
        print_default_dump(ctx, c.pos(), data);
}
