// Point-to-Point Protocol (RFC 1661) and its companions: the HDLC-like
// framing of RFC 1662 (address 0xff, control 0x03, flag 0x7e, escape 0x7d),
// the link control protocol (RFC 1661, 1570, 1990, 2153), the network control
// protocols for IPv4 (RFC 1332, 1877, 2509), IPv6 (RFC 5072), OSI and MPLS,
// the compression control protocol (RFC 1962, 1974, 1977, 1979, 2118), the
// bandwidth allocation control protocol (RFC 2125), PAP and CHAP (RFC 1334,
// 1994) and the multilink header (RFC 1990).
//
// Frame: [address 0xff | direction 0x00/0x01] [control 0x03], protocol (1
// byte when odd, else 2), payload.  Control packet: code (1), identifier
// (1), length (2, the whole packet), data; configure packets carry options
// of type (1), length (1, with these 2 bytes), data.
#include "printers/link/ppp.h"

#include "dissect/cursor.h"
#include "names/names.h"
#include "printers/link/chdlc.h"
#include "printers/network/ipx.h"
#include "printers/network/mpls.h"
#include "printers/other/osi.h"
#include "printers/printers.h"

#include <cstdio>

namespace {

constexpr value_name_table ppp_protocol_names[] = {
    {0x0021, "IP"},
    {0x0023, "OSI"},
    {0x0025, "NS"},
    {0x0027, "DECNET"},
    {0x0029, "APPLE"},
    {0x002b, "IPX"},
    {0x002d, "VJC IP"},
    {0x002f, "VJNC IP"},
    {0x0031, "BRPDU"},
    {0x0033, "STII"},
    {0x0035, "VINES"},
    {0x0281, "MPLS"},
    {0x0283, "MPLS"},
    {0x00fd, "Compressed"},
    {0x003d, "MLPPP"},
    {0x0057, "IP6"},
    {0x0201, "HELLO"},
    {0x0231, "LUXCOM"},
    {0x0233, "SNS"},
    {0x8021, "IPCP"},
    {0x8023, "OSICP"},
    {0x8025, "NSCP"},
    {0x8027, "DECNETCP"},
    {0x8029, "APPLECP"},
    {0x802b, "IPXCP"},
    {0x8033, "STIICP"},
    {0x8035, "VINESCP"},
    {0x8057, "IP6CP"},
    {0x8281, "MPLSCP"},
    {0xc021, "LCP"},
    {0xc023, "PAP"},
    {0xc025, "LQM"},
    {0xc223, "CHAP"},
    {0xc227, "EAP"},
    {0xc027, "SPAP"},
    {0xc123, "Old-SPAP"},
    {0xc02b, "BACP"},
    {0xc02d, "BAP"},
    {0xc03d, "MLPPP-CP"},
    {0x80fd, "CCP"},
    {0, nullptr},
};

constexpr value_name_table ppp_control_code_names[] = {
    {0, "Vendor-Extension"}, {1, "Conf-Request"}, {2, "Conf-Ack"},   {3, "Conf-Nack"},
    {4, "Conf-Reject"},      {5, "Term-Request"}, {6, "Term-Ack"},   {7, "Code-Reject"},
    {8, "Prot-Reject"},      {9, "Echo-Request"}, {10, "Echo-Reply"}, {11, "Disc-Req"},
    {12, "Ident"},           {13, "Time-Rem"},    {14, "Reset-Req"}, {15, "Reset-Ack"},
    {0, nullptr},
};

constexpr value_name_table mlppp_flag_names[] = {
    {0x80, "begin"},
    {0x40, "end"},
    {0, nullptr},
};

constexpr value_name_table pap_code_names[] = {
    {1, "Auth-Req"},
    {2, "Auth-ACK"},
    {3, "Auth-NACK"},
    {0, nullptr},
};

constexpr value_name_table chap_code_names[] = {
    {1, "Challenge"},
    {2, "Response"},
    {3, "Success"},
    {4, "Fail"},
    {0, nullptr},
};

constexpr value_name_table chap_algorithm_names[] = {
    {5, "MD5"},
    {0x80, "MS-CHAPv1"},
    {0x81, "MS-CHAPv2"},
    {0, nullptr},
};

constexpr value_name_table lcp_callback_operation_names[] = {
    {0, "UserAuth"}, {1, "DialString"}, {2, "LocalID"}, {3, "E.164"}, {4, "X.500"}, {6, "CBCP"},
    {0, nullptr},
};

constexpr int lcp_option_count = 31;
constexpr const char *lcp_option_names[lcp_option_count] = {
    "Vend-Ext",        "MRU",
    "ACCM",            "Auth-Prot",
    "Qual-Prot",       "Magic-Num",
    "deprecated(6)",   "PFC",
    "ACFC",            "FCS-Alt",
    "SDP",             "Num-Mode",
    "deprecated(12)",  "Call-Back",
    "deprecated(14)",  "deprecated(15)",
    "deprecated(16)",  "MRRU",
    "12-Bit seq #",    "End-Disc",
    "Proprietary",     "DCE-Id",
    "MP+",             "Link-Disc",
    "LCP-Auth-Opt",    "COBS",
    "Prefix-elision",  "Multilink-header-Form",
    "I18N",            "SDL-over-SONET/SDH",
    "PPP-Muxing",
};

constexpr value_name_table ipcp_option_names[] = {
    {1, "IP-Addrs"},   {2, "IP-Comp"},   {3, "IP-Addr"},    {4, "Home-Addr"},
    {129, "Pri-DNS"},  {130, "Pri-NBNS"}, {131, "Sec-DNS"}, {132, "Sec-NBNS"},
    {0, nullptr},
};

constexpr value_name_table ipcp_compression_names[] = {
    {0x2d, "VJ-Comp"},
    {0x61, "IP Header Compression"},
    {0, nullptr},
};

constexpr value_name_table iphc_suboption_names[] = {
    {1, "RTP-Compression"},
    {2, "Enhanced RTP-Compression"},
    {0, nullptr},
};

constexpr value_name_table ip6cp_option_names[] = {
    {1, "Interface-ID"},
    {0, nullptr},
};

constexpr value_name_table ccp_option_names[] = {
    {0, "OUI"},       {1, "Pred-1"},   {2, "Pred-2"},   {3, "Puddle"},   {16, "HP-PPC"},
    {17, "Stac-LZS"}, {18, "MPPC"},    {19, "Gand-FZA"}, {20, "V.42bis"}, {21, "BSD-Comp"},
    {23, "LZS-DCP"},  {24, "MVRCA"},   {25, "DEC"},     {26, "Deflate"}, {255, "Reserved"},
    {0, nullptr},
};

constexpr value_name_table bacp_option_names[] = {
    {1, "Favored-Peer"},
    {0, nullptr},
};

constexpr unsigned ppp_pap = 0xc023;
constexpr unsigned ppp_chap = 0xc223;
constexpr unsigned ppp_spap = 0xc027;
constexpr unsigned ppp_old_spap = 0xc123;
constexpr unsigned ppp_eap = 0xc227;
constexpr unsigned ppp_lqm = 0xc025;
constexpr unsigned iphc_compression = 0x61;

// Unescaped HDLC frames are rebuilt here; no capture is longer than this.
constexpr size_t hdlc_buffer_size = 262144;
uint8_t hdlc_buffer[hdlc_buffer_size];

// ---------------------------------------------------------------------------
// Payload printers of the protocol table.

using ppp_payload_printer = void (*)(dissect_context *ctx, unsigned protocol, const uint8_t *p,
                                     unsigned length);

struct ppp_protocol_row {
    uint16_t protocol;
    ppp_payload_printer printer;
};

void ppp_ipv4(dissect_context *ctx, unsigned, const uint8_t *p, unsigned length)
{
    print_ipv4(ctx, p, length);
}

void ppp_ipv6(dissect_context *ctx, unsigned, const uint8_t *p, unsigned length)
{
    print_ipv6(ctx, p, length);
}

void ppp_osi(dissect_context *ctx, unsigned, const uint8_t *p, unsigned length)
{
    print_osi(ctx, p, length, length);
}

void ppp_ipx(dissect_context *ctx, unsigned, const uint8_t *p, unsigned length)
{
    print_ipx(ctx, p, length);
}

void ppp_mpls(dissect_context *ctx, unsigned, const uint8_t *p, unsigned length)
{
    print_mpls(ctx, p, length);
}

void ppp_compressed(dissect_context *ctx, unsigned, const uint8_t *, unsigned)
{
    PRINT("compressed PPP data");
}

void ppp_nothing(dissect_context *, unsigned, const uint8_t *, unsigned) {}

void print_mlppp(dissect_context *ctx, unsigned protocol, const uint8_t *p, unsigned length);
void print_ppp_control_packet(dissect_context *ctx, unsigned protocol, const uint8_t *p, unsigned length);
void print_pap(dissect_context *ctx, unsigned protocol, const uint8_t *p, unsigned length);
void print_chap(dissect_context *ctx, unsigned protocol, const uint8_t *p, unsigned length);

constexpr ppp_protocol_row ppp_protocol_printers[] = {
    {0x0021, ppp_ipv4},
    {0x002f, ppp_ipv4},
    {0x0800, ppp_ipv4},
    {0x0023, ppp_osi},
    {0x002b, ppp_ipx},
    {0x8137, ppp_ipx},
    {0x003d, print_mlppp},
    {0x0057, ppp_ipv6},
    {0x86dd, ppp_ipv6},
    {0x00fd, ppp_compressed},
    {0x0281, ppp_mpls},
    {0x0283, ppp_mpls},
    {0x8021, print_ppp_control_packet},
    {0x8023, print_ppp_control_packet},
    {0x8057, print_ppp_control_packet},
    {0x80fd, print_ppp_control_packet},
    {0x8281, print_ppp_control_packet},
    {0xc021, print_ppp_control_packet},
    {0xc02b, print_ppp_control_packet},
    {0xc023, print_pap},
    {0xc223, print_chap},
    {0xc02d, ppp_nothing},
};

// ---------------------------------------------------------------------------
// HDLC-escaped frame: p follows a protocol field whose first byte was the
// flag 0x7e.  The frame is unescaped from the byte after the flag into
// hdlc_buffer and printed from there.

void print_hdlc_escaped(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (length < 1)
        return;
    // The source may lie inside hdlc_buffer itself (an escaped frame inside
    // an escaped frame); the copy only moves bytes towards its start.
    const uint8_t *src = p - 1;
    size_t avail = bytes_left(ctx, src);
    size_t limit = length < avail ? length : avail;
    if (limit > hdlc_buffer_size)
        limit = hdlc_buffer_size;
    size_t n = 0;
    for (size_t i = 0; i < limit; ++i) {
        uint8_t c = get_u8(src + i);
        if (c == 0x7d) {
            if (i + 1 >= limit)
                break;
            ++i;
            c = get_u8(src + i) ^ 0x20;
        }
        hdlc_buffer[n++] = c;
    }

    snapend_scope unescaped(ctx, hdlc_buffer, hdlc_buffer + n);
    const uint8_t *b = hdlc_buffer;
    unsigned un = unsigned(n);
    bool hdlc_prefix = n >= 2 && get_u8(b) == 0xff && get_u8(b + 1) == 0x03;
    if (n == 0) {
        PRINT("[|ppp]");
    } else if (get_u8(b) == 0x21) {
        print_ipv4(ctx, b + 1, un - 1);
    } else if (get_u8(b) == 0x57) {
        print_ipv6(ctx, b + 1, un - 1);
    } else if (n >= 2 && !hdlc_prefix) {
        dispatch_ppp_protocol(ctx, get_be16(b), b + 2, un - 2);
    } else if (n >= 4 && hdlc_prefix) {
        dispatch_ppp_protocol(ctx, get_be16(b + 2), b + 4, un - 4);
    } else {
        PRINT("[|ppp]");
    }
}

// ---------------------------------------------------------------------------
// Multilink header: B and E flags and a 12-bit sequence number.

void print_mlppp(dissect_context *ctx, unsigned, const uint8_t *p, unsigned length)
{
    if (!ctx->link_header)
        PRINT("MLPPP, ");
    if (mark_truncated(ctx, p, 2, "ppp", marker_tight))
        return;
    PRINT("seq 0x%03x, Flags [%s], length %u", get_be16(p) & 0x0fff,
          flag_names(mlppp_flag_names, "none", get_u8(p) & 0xc0), length);
}

// ---------------------------------------------------------------------------
// Option printers.  Each opens with the shared checks and the option line;
// `opt_length` is the option's length byte.  The cursor runs over the
// captured bytes from the option's type byte, so a field that was not
// captured ends the walk with the protocol's "[|name]".

// Steps common to every option printer up to the option line: reads the
// type and length through c.  Returns false when the walk ends here.
bool option_head(dissect_context *ctx, cursor &c, int bound, const char *name, int *type, int *opt_length)
{
    *type = 0;
    *opt_length = 0;
    if (bound < 2)
        return false;
    *type = c.u8();
    *opt_length = c.u8();
    if (print_truncated(ctx, c, name, marker_tight))
        return false;
    return *opt_length <= bound;
}

void option_line(dissect_context *ctx, const char *name, int type, int opt_length)
{
    PRINT("\n\t  %s Option (0x%02x), length %u", name, type, opt_length);
}

bool option_bogus_short(dissect_context *ctx, const char *name, int type, int opt_length)
{
    if (opt_length >= 2)
        return false;
    PRINT("\n\t  %s Option (0x%02x), length %u (length bogus, should be >= 2)", name, type, opt_length);
    return true;
}

int option_done(dissect_context *ctx, const uint8_t *opt, int opt_length)
{
    if (ctx->verbose > 1)
        print_unknown_data(ctx, opt + 2, "\n\t    ", opt_length - 2);
    return opt_length;
}

int option_undecoded(dissect_context *ctx, const uint8_t *opt, int opt_length)
{
    print_unknown_data(ctx, opt + 2, "\n\t    ", opt_length - 2);
    return opt_length;
}

} // namespace

int print_lcp_option(dissect_context *ctx, const uint8_t *opt, int bound)
{
    cursor c = make_capture_cursor(ctx, opt);
    int type, len;
    if (!option_head(ctx, c, bound, "lcp", &type, &len))
        return 0;
    if (type >= lcp_option_count) {
        PRINT("\n\tunknown LCP option 0x%02x", type);
        return len < 2 ? 0 : len;
    }
    const char *name = lcp_option_names[type];
    if (option_bogus_short(ctx, name, type, len))
        return 0;
    option_line(ctx, name, type, len);

    switch (type) {
    case 0: { // Vend-Ext
        if (len < 6) {
            PRINT(" (length bogus, should be >= 6)");
            return len;
        }
        uint32_t oui = c.be24();
        if (print_truncated(ctx, c, "lcp", marker_tight))
            return 0;
        PRINT(": Vendor: %s (%u)", value_name(oui_names, "Unknown", oui), oui);
        break;
    }
    case 1: { // MRU
        if (len != 4) {
            PRINT(" (length bogus, should be = 4)");
            return len;
        }
        unsigned mru = c.be16();
        if (print_truncated(ctx, c, "lcp", marker_tight))
            return 0;
        PRINT(": %u", mru);
        break;
    }
    case 2: { // ACCM
        if (len != 6) {
            PRINT(" (length bogus, should be = 6)");
            return len;
        }
        uint32_t accm = c.be32();
        if (print_truncated(ctx, c, "lcp", marker_tight))
            return 0;
        PRINT(": 0x%08x", accm);
        break;
    }
    case 3: { // Auth-Prot
        if (len < 4) {
            PRINT(" (length bogus, should be >= 4)");
            return len;
        }
        unsigned proto = c.be16();
        if (print_truncated(ctx, c, "lcp", marker_tight))
            return 0;
        PRINT(": %s", value_name(ppp_protocol_names, "Unknown Auth Proto (0x04x)", proto));
        if (proto == ppp_chap) {
            uint8_t alg = c.u8();
            if (print_truncated(ctx, c, "lcp", marker_tight))
                return 0;
            PRINT(", %s", value_name(chap_algorithm_names, "Unknown Auth Alg %u", alg));
        } else if (proto != ppp_pap && proto != ppp_spap && proto != ppp_old_spap && proto != ppp_eap) {
            print_unknown_data(ctx, opt, "\n\t", len);
        }
        break;
    }
    case 4: { // Qual-Prot
        if (len < 4) {
            PRINT(" (length bogus, should be >= 4)");
            return 0;
        }
        unsigned proto = c.be16();
        if (print_truncated(ctx, c, "lcp", marker_tight))
            return 0;
        PRINT(proto == ppp_lqm ? ": LQR" : ": unknown");
        break;
    }
    case 5: { // Magic-Num
        if (len != 6) {
            PRINT(" (length bogus, should be = 6)");
            return 0;
        }
        uint32_t magic = c.be32();
        if (print_truncated(ctx, c, "lcp", marker_tight))
            return 0;
        PRINT(": 0x%08x", magic);
        break;
    }
    case 7: // PFC
    case 8: // ACFC
        break;
    case 13: { // Call-Back
        if (len == 2) {
            PRINT(" (length bogus, should be >= 3)");
            return 0;
        }
        PRINT(": ");
        uint8_t operation = c.u8();
        if (print_truncated(ctx, c, "lcp", marker_tight))
            return 0;
        PRINT(": Callback Operation %s (%u)", value_name(lcp_callback_operation_names, "Unknown", operation),
              operation);
        break;
    }
    case 17: { // MRRU
        if (len != 4) {
            PRINT(" (length bogus, should be = 4)");
            return 0;
        }
        unsigned mrru = c.be16();
        if (print_truncated(ctx, c, "lcp", marker_tight))
            return 0;
        PRINT(": %u", mrru);
        break;
    }
    case 19: { // End-Disc
        if (len == 2) {
            PRINT(" (length bogus, should be >= 3)");
            return 0;
        }
        uint8_t cls = c.u8();
        if (print_truncated(ctx, c, "lcp", marker_tight))
            return 0;
        switch (cls) {
        case 0:
            PRINT(": Null");
            break;
        case 1:
            PRINT(": Local");
            break;
        case 2: {
            if (len != 7) {
                PRINT(" (length bogus, should be = 7)");
                return 0;
            }
            const uint8_t *addr = c.span(4);
            if (print_truncated(ctx, c, "lcp", marker_tight))
                return 0;
            PRINT(": IPv4 %s", ipv4_to_name(ctx, addr));
            break;
        }
        case 3: {
            if (len != 9) {
                PRINT(" (length bogus, should be = 9)");
                return 0;
            }
            const uint8_t *mac = c.span(6);
            if (print_truncated(ctx, c, "lcp", marker_tight))
                return 0;
            PRINT(": MAC %s", mac48_to_name(ctx, mac));
            break;
        }
        case 4:
            PRINT(": Magic-Num-Block");
            break;
        case 5:
            PRINT(": PSNDN");
            break;
        default:
            PRINT(": Unknown class %u", cls);
            break;
        }
        break;
    }
    case 23: { // Link-Disc
        if (len != 4) {
            PRINT(" (length bogus, should be = 4)");
            return 0;
        }
        unsigned discriminator = c.be16();
        if (print_truncated(ctx, c, "lcp", marker_tight))
            return 0;
        PRINT(": 0x%04x", discriminator);
        break;
    }
    default:
        return option_undecoded(ctx, opt, len);
    }
    return option_done(ctx, opt, len);
}

namespace {

// IP header compression parameters and their suboptions; c stands after
// the compression protocol field.
int print_iphc_parameters(dissect_context *ctx, cursor &c, const uint8_t *opt, int len)
{
    if (len < 14) {
        PRINT(" (length bogus, should be >= %u)", 14u);
        return 0;
    }
    unsigned tcp_space = c.be16();
    unsigned non_tcp_space = c.be16();
    unsigned max_period = c.be16();
    unsigned max_time = c.be16();
    unsigned max_header = c.be16();
    if (print_truncated(ctx, c, "ipcp", marker_tight))
        return 0;
    PRINT("\n\t    TCP Space %u, non-TCP Space %u, maxPeriod %u, maxTime %u, maxHdr %u", tcp_space, non_tcp_space,
          max_period, max_time, max_header);
    if (len > 14) {
        PRINT("\n\t      Suboptions, length %u", len - 14);
        const uint8_t *sub = opt + 14;
        int left = len - 14;
        while (left >= 2) {
            // A suboption length of 1 overlaps the next one, so each
            // suboption gets a cursor of its own.
            cursor s = make_capture_cursor(ctx, sub);
            uint8_t st = s.u8();
            uint8_t sl = s.u8();
            if (print_truncated(ctx, s, "ipcp", marker_tight))
                return 0;
            if (st == 0 || sl == 0)
                break;
            PRINT("\n\t\t%s Suboption #%u, length %u", value_name(iphc_suboption_names, "Unknown", st), st, sl);
            if (sl > left)
                break;
            sub += sl;
            left -= sl;
        }
    }
    return len;
}

} // namespace

int print_ipcp_option(dissect_context *ctx, const uint8_t *opt, int bound)
{
    cursor c = make_capture_cursor(ctx, opt);
    int type, len;
    if (!option_head(ctx, c, bound, "ipcp", &type, &len))
        return 0;
    const char *name = value_name(ipcp_option_names, "unknown", type);
    if (option_bogus_short(ctx, name, type, len))
        return 0;
    option_line(ctx, name, type, len);

    switch (type) {
    case 1: { // IP-Addrs
        if (len != 10) {
            PRINT(" (length bogus, should be = 10)");
            return len;
        }
        const uint8_t *src = c.span(4);
        const uint8_t *dst = c.span(4);
        if (print_truncated(ctx, c, "ipcp", marker_tight))
            return 0;
        PRINT(": src %s", ipv4_to_name(ctx, src));
        PRINT(", dst %s", ipv4_to_name(ctx, dst));
        break;
    }
    case 2: { // IP-Comp
        if (len < 4) {
            PRINT(" (length bogus, should be >= 4)");
            return 0;
        }
        unsigned comp = c.be16();
        if (print_truncated(ctx, c, "ipcp", marker_tight))
            return 0;
        PRINT(": %s (0x%02x):", value_name(ipcp_compression_names, "Unknown", comp), comp);
        if (comp == iphc_compression && print_iphc_parameters(ctx, c, opt, len) == 0)
            return 0;
        break;
    }
    case 3:
    case 4:
    case 129:
    case 130:
    case 131:
    case 132: {
        if (len != 6) {
            PRINT(" (length bogus, should be = 6)");
            return 0;
        }
        const uint8_t *addr = c.span(4);
        if (print_truncated(ctx, c, "ipcp", marker_tight))
            return 0;
        PRINT(": %s", ipv4_to_name(ctx, addr));
        break;
    }
    default:
        return option_undecoded(ctx, opt, len);
    }
    return option_done(ctx, opt, len);
}

int print_ip6cp_option(dissect_context *ctx, const uint8_t *opt, int bound)
{
    cursor c = make_capture_cursor(ctx, opt);
    int type, len;
    if (!option_head(ctx, c, bound, "ip6cp", &type, &len))
        return 0;
    const char *name = value_name(ip6cp_option_names, "unknown", type);
    if (option_bogus_short(ctx, name, type, len))
        return 0;
    option_line(ctx, name, type, len);

    if (type != 1)
        return option_undecoded(ctx, opt, len);
    if (len != 10) {
        PRINT(" (length bogus, should be = 10)");
        return len;
    }
    unsigned id[4];
    for (unsigned &word : id)
        word = c.be16();
    if (print_truncated(ctx, c, "ip6cp", marker_tight))
        return 0;
    PRINT(": %04x:%04x:%04x:%04x", id[0], id[1], id[2], id[3]);
    return option_done(ctx, opt, len);
}

int print_ccp_option(dissect_context *ctx, const uint8_t *opt, int bound)
{
    cursor c = make_capture_cursor(ctx, opt);
    int type, len;
    if (!option_head(ctx, c, bound, "ccp", &type, &len))
        return 0;
    const char *name = value_name(ccp_option_names, "Unknown", type);
    if (option_bogus_short(ctx, name, type, len))
        return 0;
    option_line(ctx, name, type, len);

    switch (type) {
    case 21: { // BSD-Comp
        if (len < 3) {
            PRINT(" (length bogus, should be >= 3)");
            return len;
        }
        uint8_t b = c.u8();
        if (print_truncated(ctx, c, "ccp", marker_tight))
            return 0;
        PRINT(": Version: %u, Dictionary Bits: %u", b >> 5, b & 0x1fu);
        break;
    }
    case 24: { // MVRCA
        if (len < 4) {
            PRINT(" (length bogus, should be >= 4)");
            return len;
        }
        uint8_t b = c.u8();
        uint8_t contexts = c.u8();
        if (print_truncated(ctx, c, "ccp", marker_tight))
            return 0;
        PRINT(": Features: %u, PxP: %s, History: %u, #CTX-ID: %u", b >> 6, (b & 0x20) ? "Enabled" : "Disabled",
              b & 0x1fu, contexts);
        break;
    }
    case 26: { // Deflate
        if (len < 4) {
            PRINT(" (length bogus, should be >= 4)");
            return len;
        }
        uint8_t b = c.u8();
        uint8_t d = c.u8();
        if (print_truncated(ctx, c, "ccp", marker_tight))
            return 0;
        PRINT(": Window: %uK, Method: %s (0x%x), MBZ: %u, CHK: %u", b >> 4, (b & 0x0f) == 8 ? "zlib" : "unkown",
              b & 0x0fu, d >> 2, d & 3u);
        break;
    }
    default:
        return option_undecoded(ctx, opt, len);
    }
    return option_done(ctx, opt, len);
}

int print_bacp_option(dissect_context *ctx, const uint8_t *opt, int bound)
{
    cursor c = make_capture_cursor(ctx, opt);
    int type, len;
    if (!option_head(ctx, c, bound, "bacp", &type, &len))
        return 0;
    const char *name = value_name(bacp_option_names, "Unknown", type);
    if (option_bogus_short(ctx, name, type, len))
        return 0;
    option_line(ctx, name, type, len);

    if (type != 1)
        return option_undecoded(ctx, opt, len);
    if (len != 6) {
        PRINT(" (length bogus, should be = 6)");
        return len;
    }
    uint32_t magic = c.be32();
    if (print_truncated(ctx, c, "bacp", marker_tight))
        return 0;
    PRINT(": Magic-Num 0x%08x", magic);
    return option_done(ctx, opt, len);
}

namespace {

// ---------------------------------------------------------------------------
// Control packets of LCP and the network, compression and bandwidth
// control protocols.

using option_printer = int (*)(dissect_context *ctx, const uint8_t *opt, int bound);

option_printer control_option_printer(unsigned protocol)
{
    switch (protocol) {
    case 0xc021:
        return print_lcp_option;
    case 0x8021:
        return print_ipcp_option;
    case 0x8057:
        return print_ip6cp_option;
    case 0x80fd:
        return print_ccp_option;
    case 0xc02b:
        return print_bacp_option;
    default:
        return nullptr;
    }
}

// Dumps n bytes from two before p (the protocol field in front of the
// control header), starting no earlier than the packet itself.
void dump_with_protocol_field(dissect_context *ctx, const uint8_t *p, const char *indent, int n)
{
    auto start = reinterpret_cast<uintptr_t>(ctx->packet_start);
    auto at = reinterpret_cast<uintptr_t>(p);
    int before = at >= start + 2 ? 2 : int(at - start);
    print_unknown_data(ctx, p - before, indent, n - (2 - before));
}

void print_ppp_control_packet(dissect_context *ctx, unsigned protocol, const uint8_t *p, unsigned length)
{
    char name[48];
    bounded_copy(name, value_name(ppp_protocol_names, "unknown ctrl-proto (0x%04x)", protocol), sizeof name);
    PRINT("%s, ", name);
    // The fields are read as far as they were captured; the options are
    // walked up to the encoded length.
    cursor c = make_capture_cursor(ctx, p);
    uint8_t code = c.u8();
    uint8_t id = c.u8();
    if (length <= 3 || !c.ok()) {
        PRINT("[|%s]", name);
        return;
    }
    PRINT("%s (0x%02x), id %u, length %u", value_name(ppp_control_code_names, "Unknown Opcode", code), code, id,
          length + 2);
    if (!ctx->verbose || length == 4)
        return;
    unsigned encoded = c.be16();
    if (print_truncated(ctx, c, name, marker_tight))
        return;
    PRINT("\n\tencoded length %u (=Option(s) length %u)", encoded, encoded - 4);
    if (ctx->verbose > 1)
        dump_with_protocol_field(ctx, p, "\n\t", 6);

    switch (code) {
    case 0: { // vendor extension
        if (length < 11)
            return;
        uint32_t magic = c.be32();
        if (print_truncated(ctx, c, name, marker_tight))
            return;
        PRINT("\n\t  Magic-Num 0x%08x", magic);
        uint32_t oui = c.be24();
        if (print_truncated(ctx, c, name, marker_tight))
            return;
        PRINT(" Vendor: %s (%u)", value_name(oui_names, "Unknown", oui), oui);
        break;
    }
    case 1:
    case 2:
    case 3:
    case 4: { // configure packets
        option_printer printer = control_option_printer(protocol);
        if (printer == nullptr)
            return;
        const uint8_t *opt = c.pos();
        int left = int(encoded) - 4;
        while (left > 0) {
            int used = printer(ctx, opt, int(encoded));
            if (used == 0)
                break;
            opt += used;
            left -= used;
        }
        break;
    }
    case 5:
    case 6:
    case 7:
        break;
    case 8: { // protocol reject
        if (length == 5)
            return;
        uint16_t rejected = c.be16();
        if (print_truncated(ctx, c, name, marker_tight))
            return;
        PRINT("\n\t  Rejected %s Protocol (0x%04x)", value_name(ppp_protocol_names, "unknown", rejected), rejected);
        if (encoded > 6) {
            PRINT("\n\t  Rejected Packet");
            print_unknown_data(ctx, c.pos(), "\n\t    ", int(encoded - 6));
        }
        break;
    }
    case 9:
    case 10:
    case 11: { // echo request, echo reply, discard request
        if (length < 8)
            return;
        uint32_t magic = c.be32();
        if (print_truncated(ctx, c, name, marker_tight))
            return;
        PRINT("\n\t  Magic-Num 0x%08x", magic);
        if (encoded > 8) {
            PRINT("\n\t  -----trailing data-----");
            const uint8_t *trailing = c.span(encoded - 8);
            if (print_truncated(ctx, c, name, marker_tight))
                return;
            print_unknown_data(ctx, trailing, "\n\t  ", int(encoded - 8));
        }
        break;
    }
    case 12: { // identification
        if (length < 8)
            return;
        uint32_t magic = c.be32();
        if (print_truncated(ctx, c, name, marker_tight))
            return;
        PRINT("\n\t  Magic-Num 0x%08x", magic);
        if (encoded > 8) {
            PRINT("\n\t  Message\n\t    ");
            if (print_counted_string(ctx, c.pos(), encoded - 8, ctx->snapend) != 0)
                PRINT("[|%s]", name);
        }
        break;
    }
    case 13: { // time remaining
        if (length < 12)
            return;
        uint32_t magic = c.be32();
        if (print_truncated(ctx, c, name, marker_tight))
            return;
        PRINT("\n\t  Magic-Num 0x%08x", magic);
        uint32_t seconds = c.be32();
        if (print_truncated(ctx, c, name, marker_tight))
            return;
        PRINT(", Seconds-Remaining %us", seconds);
        break;
    }
    default:
        if (ctx->verbose == 1)
            dump_with_protocol_field(ctx, p, "\n\t  ", int(length + 2));
        break;
    }
}

// ---------------------------------------------------------------------------
// PAP (RFC 1334).

// Prints n bytes from p escaped; false when they were not all captured.
bool print_escaped_bytes(dissect_context *ctx, const uint8_t *p, unsigned n)
{
    for (unsigned i = 0; i < n; ++i) {
        if (!bytes_available(ctx, p + i, 1))
            return false;
        print_escaped_char(ctx, get_u8(p + i));
    }
    return true;
}

void print_pap(dissect_context *ctx, unsigned, const uint8_t *p, unsigned length)
{
    const char *marker = "[|pap]";
    if (length == 0) {
        PRINT("%s", marker);
        return;
    }
    if (length < 4) {
        if (bytes_available(ctx, p, 1))
            PRINT("[|pap 0x%02x]", get_u8(p));
        else
            PRINT("%s", marker);
        return;
    }
    if (!bytes_available(ctx, p, 1)) {
        PRINT("%s", marker);
        return;
    }
    uint8_t code = get_u8(p);
    PRINT("PAP, %s (0x%02x)", value_name(pap_code_names, "unknown", code), code);
    if (!bytes_available(ctx, p + 1, 1)) {
        PRINT("%s", marker);
        return;
    }
    PRINT(", id %u", get_u8(p + 1));
    if (!bytes_available(ctx, p + 2, 2)) {
        PRINT("%s", marker);
        return;
    }
    unsigned pap_length = get_be16(p + 2);
    if (length < pap_length) {
        PRINT(", length %u > packet size", pap_length);
        return;
    }
    if (pap_length < 4) {
        PRINT(", length %u < PAP header length", pap_length);
        return;
    }
    if (code < 1 || code > 3 || pap_length <= 4)
        return;
    if (!bytes_available(ctx, p + 4, 1)) {
        PRINT("%s", marker);
        return;
    }
    unsigned first = get_u8(p + 4);
    if (first > pap_length - 5)
        return;
    PRINT(code == 1 ? ", Peer " : ", Msg ");
    if (!print_escaped_bytes(ctx, p + 5, first)) {
        PRINT("%s", marker);
        return;
    }
    if (code != 1 || pap_length - 5 - first < 1)
        return;
    const uint8_t *q = p + 5 + first;
    if (!bytes_available(ctx, q, 1)) {
        PRINT("%s", marker);
        return;
    }
    unsigned second = get_u8(q);
    if (second > pap_length - 5 - first - 1)
        return;
    PRINT(", Name ");
    if (!print_escaped_bytes(ctx, q + 1, second))
        PRINT("%s", marker);
}

// ---------------------------------------------------------------------------
// CHAP (RFC 1994).

void print_chap(dissect_context *ctx, unsigned, const uint8_t *p, unsigned length)
{
    const char *marker = "[|chap]";
    if (length == 0) {
        PRINT("%s", marker);
        return;
    }
    if (length < 4) {
        if (bytes_available(ctx, p, 1))
            PRINT("[|chap 0x%02x]", get_u8(p));
        else
            PRINT("%s", marker);
        return;
    }
    if (!bytes_available(ctx, p, 1)) {
        PRINT("%s", marker);
        return;
    }
    uint8_t code = get_u8(p);
    PRINT("CHAP, %s (0x%02x)", value_name(chap_code_names, "unknown", code), code);
    if (!bytes_available(ctx, p + 1, 1)) {
        PRINT("%s", marker);
        return;
    }
    PRINT(", id %u", get_u8(p + 1));
    if (!bytes_available(ctx, p + 2, 2)) {
        PRINT("%s", marker);
        return;
    }
    unsigned chap_length = get_be16(p + 2);
    if (code == 1 || code == 2) {
        if (length <= 4)
            return;
        if (!bytes_available(ctx, p + 4, 1)) {
            PRINT("%s", marker);
            return;
        }
        unsigned value_size = get_u8(p + 4);
        if (value_size > length - 5)
            return;
        PRINT(", Value ");
        for (unsigned i = 0; i < value_size; ++i) {
            if (!bytes_available(ctx, p + 5 + i, 1)) {
                PRINT("%s", marker);
                return;
            }
            PRINT("%02x", get_u8(p + 5 + i));
        }
        PRINT(", Name ");
        unsigned name_start = 5 + value_size;
        if (chap_length > name_start && !print_escaped_bytes(ctx, p + name_start, chap_length - name_start))
            PRINT("%s", marker);
    } else if (code == 3 || code == 4) {
        PRINT(", Msg ");
        if (chap_length > 4 && !print_escaped_bytes(ctx, p + 4, chap_length - 4))
            PRINT("%s", marker);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Entry points.

void dispatch_ppp_protocol(dissect_context *ctx, unsigned protocol, const uint8_t *p, unsigned length)
{
    if ((protocol >> 8) == 0x7e) {
        print_hdlc_escaped(ctx, p, length);
        return;
    }
    for (const ppp_protocol_row &row : ppp_protocol_printers) {
        if (row.protocol != protocol)
            continue;
        if (row.printer == nullptr)
            break;
        row.printer(ctx, protocol, p, length);
        return;
    }
    PRINT("%s ", value_name(ppp_protocol_names, "unknown PPP protocol (0x%04x)", protocol));
    print_unknown_data(ctx, p, "\n\t", int(length));
}

unsigned print_ppp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (length <= 1 || !bytes_available(ctx, p, 2)) {
        PRINT("[|ppp]");
        return 0;
    }
    unsigned frame_length = length;
    unsigned prefix = 0;
    uint8_t b0 = get_u8(p);
    if (get_u8(p + 1) == 0x03 && (b0 == 0xff || b0 == 0x00 || b0 == 0x01)) {
        if (ctx->link_header && b0 == 0x01)
            PRINT("Out ");
        else if (ctx->link_header && b0 == 0x00)
            PRINT("In  ");
        prefix = 2;
        p += 2;
        length -= 2;
        if (length <= 1) {
            PRINT("[|ppp]");
            return 0;
        }
    }
    if (mark_truncated(ctx, p, 1, "ppp", marker_tight))
        return 0;
    unsigned protocol = get_u8(p);
    unsigned field = 1;
    if ((protocol & 1) == 0) {
        if (mark_truncated(ctx, p, 2, "ppp", marker_tight))
            return 0;
        protocol = get_be16(p);
        field = 2;
    }
    if (ctx->link_header)
        PRINT("%s (0x%04x), length %u: ", value_name(ppp_protocol_names, "unknown", protocol), protocol,
              frame_length);
    dispatch_ppp_protocol(ctx, protocol, p + field, length - field);
    return prefix + field;
}

unsigned print_ppp_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    if (h->caplen < 4) {
        PRINT("[|ppp]");
        return h->caplen;
    }
    print_ppp(ctx, p, h->len);
    return 0;
}

unsigned print_ppp_serial_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    if (h->caplen <= 1 || !bytes_available(ctx, p, 2)) {
        PRINT("[|ppp]");
        return h->caplen;
    }
    uint8_t address = get_u8(p);
    uint8_t control = get_u8(p + 1);
    // Addresses 0x0f and 0x8f mark Cisco HDLC frames.
    if (address == 0x0f || address == 0x8f)
        return print_chdlc_link(ctx, h, p);
    if (address == 0xff) {
        if (h->caplen <= 3 || !bytes_available(ctx, p + 2, 2)) {
            PRINT("[|ppp]");
            return h->caplen;
        }
        if (ctx->link_header)
            PRINT("%02x %02x %d ", address, control, int(h->len));
        unsigned protocol = get_be16(p + 2);
        PRINT("%s: ", value_name(ppp_protocol_names, "unknown PPP protocol (0x%04x)", protocol));
        dispatch_ppp_protocol(ctx, protocol, p + 4, h->len - 4);
        return 4;
    }
    if (ctx->link_header)
        PRINT("%02x %02x %d ", address, control, int(h->len));
    PRINT("unknown addr %02x; ctrl %02x", address, control);
    return 2;
}

unsigned print_ppp_bsdos_link(dissect_context *, const pcap_pkthdr *, const uint8_t *)
{
    return 0;
}
