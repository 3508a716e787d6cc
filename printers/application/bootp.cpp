// BOOTP (RFC 951) messages and the DHCP options (RFC 1048, RFC 2132) in
// their vendor area, with the client FQDN (RFC 4702), relay agent
// information (RFC 3046), user class (RFC 3004) and classless static route
// (RFC 3442) options; the older CMU vendor-area layout is recognised too.
//
// Fixed header, 236 bytes, big-endian:
//   0 op   1 htype   2 hlen   3 hops   4-7 xid   8-9 secs   10-11 flags
//   12 ciaddr   16 yiaddr   20 siaddr   24 giaddr   (IPv4 addresses)
//   28 chaddr (16)   44 sname (64, NUL-terminated)   108 file (128, ditto)
// then the vendor area, opened by a 4-byte magic value: 99.130.83.99 for a
// sequence of options, "CMU\0" for the CMU layout.
//
// An option is a tag byte, a length byte and that many data bytes; PAD (0)
// and END (255) are a lone tag byte.  Tag 127 is an extended option whose
// 16-bit number is the first two of its data bytes.
//
// CMU layout, offsets in the vendor area: 4 flags (32 bits, first byte least
// significant; bit 0: the subnet mask is valid), 8 subnet mask, 12 default
// gateway, 16/20 name servers, 24/28 IEN name servers, 32/36 time servers.
#include "printers/application/bootp.h"

#include "dissect/cursor.h"
#include "names/names.h"

#include <array>
#include <cstring>

namespace {

constexpr unsigned OFF_HTYPE = 1;
constexpr unsigned OFF_XID = 4;
constexpr unsigned OFF_SECS = 8;
constexpr unsigned OFF_FLAGS = 10;
constexpr unsigned OFF_CIADDR = 12;
constexpr unsigned OFF_CHADDR = 28;
constexpr unsigned OFF_SNAME = 44;
constexpr unsigned OFF_FILE = 108;
constexpr unsigned OFF_VENDOR = 236;
constexpr unsigned SNAME_SIZE = 64;
constexpr unsigned FILE_SIZE = 128;

constexpr uint8_t BOOTP_REQUEST = 1;
constexpr uint8_t HTYPE_ETHERNET = 1;
constexpr uint8_t ETHER_ADDR_LEN = 6;

constexpr uint8_t rfc1048_magic[4] = {99, 130, 83, 99};
constexpr uint8_t cmu_magic[4] = {'C', 'M', 'U', 0};

constexpr unsigned TAG_PAD = 0;
constexpr unsigned TAG_NETBIOS_NODE = 46;
constexpr unsigned TAG_OPTION_OVERLOAD = 52;
constexpr unsigned TAG_DHCP_MESSAGE = 53;
constexpr unsigned TAG_PARM_REQUEST = 55;
constexpr unsigned TAG_CLIENT_ID = 61;
constexpr unsigned TAG_USER_CLASS = 77;
constexpr unsigned TAG_CLIENT_FQDN = 81;
constexpr unsigned TAG_AGENT_CIRCUIT = 82;
constexpr unsigned TAG_CLASSLESS_STATIC_RT = 121;
constexpr unsigned TAG_EXTENDED_REQUEST = 126;
constexpr unsigned TAG_EXTENDED_OPTION = 127;
constexpr unsigned TAG_CLASSLESS_STA_RT_MS = 249;
constexpr unsigned TAG_END = 255;

constexpr uint8_t AGENT_SUBOPTION_CIRCUIT_ID = 1;
constexpr uint8_t AGENT_SUBOPTION_REMOTE_ID = 2;
constexpr uint8_t AGENT_SUBOPTION_SUBSCRIBER_ID = 6;

constexpr value_name_table bootp_op_names[] = {
    {1, "Request"}, {2, "Reply"}, {0, nullptr},
};

constexpr value_name_table bootp_flag_names[] = {
    {0x8000, "Broadcast"}, {0, nullptr},
};

constexpr value_name_table dhcp_message_type_names[] = {
    {1, "Discover"}, {2, "Offer"}, {3, "Request"}, {4, "Decline"}, {5, "ACK"}, {6, "NACK"},
    {7, "Release"},  {8, "Inform"}, {0, nullptr},
};

constexpr value_name_table netbios_node_type_names[] = {
    {1, "b-node"}, {2, "p-node"}, {4, "m-node"}, {8, "h-node"}, {0, nullptr},
};

constexpr value_name_table option_overload_names[] = {
    {1, "file"}, {2, "sname"}, {3, "file+sname"}, {0, nullptr},
};

constexpr value_name_table client_id_hardware_type_names[] = {
    {1, "ether"}, {6, "ieee802"}, {7, "arcnet"}, {15, "frelay"}, {23, "strip"}, {24, "ieee1394"},
    {0, nullptr},
};

constexpr value_name_table agent_suboption_names[] = {
    {AGENT_SUBOPTION_CIRCUIT_ID, "Circuit-ID"},
    {AGENT_SUBOPTION_REMOTE_ID, "Remote-ID"},
    {AGENT_SUBOPTION_SUBSCRIBER_ID, "Subscriber-ID"},
    {0, nullptr},
};

// Extended options (tag 127) have no names yet.
constexpr value_name_table dhcp_extended_option_table[] = {
    {0, nullptr},
};

// Each text is a format code followed by the option's display name:
//   i IPv4 addresses   l unsigned 32-bit   L signed 32-bit   s unsigned 16-bit
//   p address pairs    B booleans          a text            x hex bytes
//   b and blank: bytes     $ decoded by option number
constexpr value_name_table dhcp_option_table[] = {
    {0, " PAD"}, {1, "iSubnet-Mask"}, {2, "LTime-Zone"}, {3, "iDefault-Gateway"}, {4, "iTime-Server"},
    {5, "iIEN-Name-Server"}, {6, "iDomain-Name-Server"}, {7, "iLOG"}, {8, "iCS"}, {9, "iLPR-Server"},
    {10, "iIM"}, {11, "iRL"}, {12, "aHostname"}, {13, "sBS"}, {14, "aDP"}, {15, "aDomain-Name"}, {16, "iSS"},
    {17, "aRP"}, {18, "aEP"}, {19, "BIPF"}, {20, "BSRT"}, {21, "pPF"}, {22, "sRSZ"}, {23, "bTTL"},
    {24, "lMTU-Timeout"}, {25, "sMTU-Table"}, {26, "sMTU"}, {27, "BLSN"}, {28, "iBR"}, {29, "BMD"},
    {30, "BMS"}, {31, "BRouter-Discovery"}, {32, "iRSA"}, {33, "pStatic-Route"}, {34, "BUT"}, {35, "lAT"},
    {36, "BIE"}, {37, "bTT"}, {38, "lKI"}, {39, "BKG"}, {40, "aYD"}, {41, "iYS"}, {42, "iNTP"},
    {43, "bVendor-Option"}, {44, "iNetbios-Name-Server"}, {45, "iWDD"}, {46, "$Netbios-Node"},
    {47, "aNetbios-Scope"}, {48, "iXFS"}, {49, "iXDM"}, {50, "iRequested-IP"}, {51, "lLease-Time"},
    {52, "$OO"}, {53, " DHCP-Message"}, {54, "iServer-ID"}, {55, "bParameter-Request"}, {56, "aMSG"},
    {57, "sMSZ"}, {58, "lRN"}, {59, "lRB"}, {60, "aVendor-Class"}, {61, "$Client-ID"}, {64, "sN+D"},
    {65, "iN+S"}, {66, "aTFTP"}, {67, "aBF"}, {68, "iMH"}, {69, "iSMTP"}, {70, "iPOP3"}, {71, "iNNTP"},
    {72, "iWWW"}, {73, "iFG"}, {74, "iIRC"}, {75, "iSTS"}, {76, "iSTDA"}, {77, "$User-Class"},
    {78, "bSLP-DA"}, {79, "bSLP-SCOPE"}, {80, "aSLP-NA"}, {81, "$FQDN"}, {82, "$Agent-Information"},
    {83, "bARMT"}, {84, "bAMSK"}, {88, "aTZSTR"}, {89, "bFQDNS"}, {90, "bAUTH"}, {91, "iVINES"},
    {92, "sRANK"}, {93, "sARCH"}, {94, "bNDI"}, {95, "aLDAP"}, {96, "i6o4"}, {97, "bGUID"}, {98, "aUAP"},
    {100, "aPRTR"}, {101, "bMDHCP"}, {110, "bIPX"}, {112, "iNI"}, {113, "aNITAG"}, {114, "aURL"},
    {115, "bFAIL"}, {116, "BNOAUTO"}, {117, "sNSSEARCH"}, {118, "iSUBNET"}, {121, "$Classless-Static-Route"},
    {150, "iTFTP-Server-Address"}, {249, "$Classless-Static-Route-Microsoft"}, {255, " END"},
    {0, nullptr},
};

// dhcp_option_table by tag, for the per-option look-up.
constexpr std::array<const char *, 256> dhcp_option_index = [] {
    std::array<const char *, 256> index{};
    for (const value_name_table *row = dhcp_option_table; row->name != nullptr; ++row)
        if (index[row->value] == nullptr)
            index[row->value] = row->name;
    return index;
}();

// The text of a tag: its row's text, or default_fmt with the tag.
const char *option_text(unsigned tag, const char *default_fmt)
{
    const char *text = dhcp_option_index[tag & 0xff];
    return text != nullptr ? text : value_name(nullptr, default_fmt, tag);
}

struct cmu_address_row {
    unsigned offset;
    const char *label; // nullptr: the subnet mask, labelled by its valid bit
};

constexpr cmu_address_row cmu_address_rows[] = {
    {12, "DG"}, {8, nullptr}, {16, "NS1"}, {20, "NS2"}, {24, "IEN1"}, {28, "IEN2"}, {32, "TS1"}, {36, "TS2"},
};

bool all_zero(const uint8_t *p, unsigned n)
{
    for (unsigned i = 0; i < n; ++i)
        if (get_u8(p + i) != 0)
            return false;
    return true;
}

void print_trailing(dissect_context *ctx, unsigned left)
{
    if (left != 0)
        PRINT("\n\t  trailing data length %u", left);
}

// n captured bytes as quoted text.  False when the text meets the end of
// the captured data (marked).
bool print_quoted(dissect_context *ctx, const uint8_t *p, unsigned n)
{
    PRINT("\"");
    if (print_counted_string(ctx, p, n, ctx->snapend) != 0) {
        PRINT("\"|[rfc1048]");
        return false;
    }
    PRINT("\"");
    return true;
}

// sname or file: the text up to its first NUL within the field.  False when
// the captured data ends first (marked).
bool print_name_field(dissect_context *ctx, const uint8_t *field, unsigned size, const char *label)
{
    if (mark_truncated(ctx, field, 1, "bootp"))
        return false;
    if (get_u8(field) == 0)
        return true;
    PRINT("%s", label);
    if (print_counted_nul_string(ctx, field, size, ctx->snapend) != 0) {
        PRINT("\"[|bootp]");
        return false;
    }
    PRINT("\"");
    return true;
}

// ---------------------------------------------------------------------------
// Option data by format code.  Each returns the bytes left over after the
// last whole value.

unsigned print_addresses(dissect_context *ctx, const uint8_t *p, unsigned len)
{
    for (const char *sep = ""; len >= 4; p += 4, len -= 4, sep = ",")
        PRINT("%s%s", sep, ipv4_to_name(ctx, get_span(p, 4)));
    return len;
}

unsigned print_address_pairs(dissect_context *ctx, const uint8_t *p, unsigned len)
{
    for (const char *sep = ""; len >= 8; p += 8, len -= 8, sep = ",") {
        PRINT("%s(%s:", sep, ipv4_to_name(ctx, get_span(p, 4)));
        PRINT("%s)", ipv4_to_name(ctx, get_span(p + 4, 4)));
    }
    return len;
}

unsigned print_u32s(dissect_context *ctx, const uint8_t *p, unsigned len, bool is_signed)
{
    for (const char *sep = ""; len >= 4; p += 4, len -= 4, sep = ",") {
        uint32_t v = get_be32(p);
        if (is_signed)
            PRINT("%s%d", sep, int32_t(v));
        else
            PRINT("%s%u", sep, v);
    }
    return len;
}

unsigned print_u16s(dissect_context *ctx, const uint8_t *p, unsigned len)
{
    for (const char *sep = ""; len >= 2; p += 2, len -= 2, sep = ",")
        PRINT("%s%u", sep, get_be16(p));
    return len;
}

void print_booleans(dissect_context *ctx, const uint8_t *p, unsigned len)
{
    for (unsigned i = 0; i < len; ++i) {
        const char *sep = i == 0 ? "" : ",";
        uint8_t v = get_u8(p + i);
        if (v == 0)
            PRINT("%sN", sep);
        else if (v == 1)
            PRINT("%sY", sep);
        else
            PRINT("%s%u?", sep, v);
    }
}

void print_byte_values(dissect_context *ctx, const uint8_t *p, unsigned len, bool hex)
{
    for (unsigned i = 0; i < len; ++i) {
        if (hex)
            PRINT(i == 0 ? "%02x" : ":%02x", get_u8(p + i));
        else
            PRINT(i == 0 ? "%u" : ".%u", get_u8(p + i));
    }
}

// ---------------------------------------------------------------------------
// Options decoded by number (format code '$').  Each returns false when the
// printing must stop (marked).

// 46 NetBIOS node type, 52 option overload: one named byte.
void print_named_byte(dissect_context *ctx, const value_name_table *names, const uint8_t *p, unsigned len)
{
    if (len < 1) {
        PRINT("ERROR: length < 1 bytes");
        return;
    }
    PRINT("%s", value_name(names, nullptr, get_u8(p)));
    print_trailing(ctx, len - 1);
}

// 61: a hardware type and an address, or type 0 and a text.
bool print_client_id(dissect_context *ctx, const uint8_t *p, unsigned len)
{
    if (len < 1) {
        PRINT("ERROR: length < 1 bytes");
        return true;
    }
    uint8_t type = get_u8(p);
    if (type == 0)
        return print_quoted(ctx, p + 1, len - 1);
    PRINT("%s ", value_name(client_id_hardware_type_names, "hardware-type %u,", type));
    print_byte_values(ctx, p + 1, len - 1, true);
    return true;
}

// 77: instances of a length byte and a class text.
bool print_user_class(dissect_context *ctx, const uint8_t *p, unsigned len)
{
    if (len < 2) {
        PRINT("ERROR: length < 2 bytes");
        return true;
    }
    for (unsigned instance = 1; len > 0; ++instance) {
        unsigned n = get_u8(p);
        ++p;
        --len;
        PRINT("\n\t      instance#%u: ", instance);
        if (n == 0) {
            PRINT("ERROR: suboption length must be non-zero");
            break;
        }
        if (n > len) {
            PRINT("ERROR: malformed option");
            break;
        }
        if (!print_quoted(ctx, p, n))
            return false;
        PRINT(", length %d", int(n));
        p += n;
        len -= n;
    }
    return true;
}

// 81: flags, two result codes and the name.
bool print_client_fqdn(dissect_context *ctx, const uint8_t *p, unsigned len)
{
    if (len < 3) {
        PRINT("ERROR: length < 3 bytes");
        return true;
    }
    uint8_t flags = get_u8(p);
    if (flags != 0) {
        static constexpr char letters[] = "SOEN";
        char text[5];
        unsigned n = 0;
        for (unsigned bit = 0; bit < 4; ++bit)
            if (flags & (1u << bit))
                text[n++] = letters[bit];
        text[n] = '\0';
        PRINT("[%s] ", text);
    }
    uint8_t rcode1 = get_u8(p + 1), rcode2 = get_u8(p + 2);
    if (rcode1 != 0 || rcode2 != 0)
        PRINT("%u/%u ", rcode1, rcode2);
    return print_quoted(ctx, p + 3, len - 3);
}

// 82: relay agent sub-options, each a number, a length and data.
bool print_agent_information(dissect_context *ctx, const uint8_t *p, unsigned len)
{
    while (len >= 2) {
        uint8_t sub = get_u8(p);
        unsigned n = get_u8(p + 1);
        p += 2;
        len -= 2;
        const char *name = value_name(agent_suboption_names, "Unknown", sub);
        if (n > len) {
            PRINT("\n\t      %s SubOption %u, length %u: length goes past end of option", name, sub, n);
            return true;
        }
        PRINT("\n\t      %s SubOption %u, length %u: ", name, sub, n);
        switch (sub) {
        case AGENT_SUBOPTION_CIRCUIT_ID:
        case AGENT_SUBOPTION_REMOTE_ID:
        case AGENT_SUBOPTION_SUBSCRIBER_ID:
            if (print_counted_string(ctx, p, n, ctx->snapend) != 0) {
                PRINT("|[rfc1048]");
                return false;
            }
            break;
        default:
            print_unknown_data(ctx, p, "\n\t\t", int(n));
            break;
        }
        p += n;
        len -= n;
    }
    print_trailing(ctx, len);
    return true;
}

// 121, 249: routes of a mask width, its significant octets and a router.
void print_classless_routes(dissect_context *ctx, const uint8_t *p, unsigned len)
{
    if (len < 5) {
        PRINT("ERROR: length < 5 bytes");
        return;
    }
    while (len > 0) {
        unsigned width = get_u8(p);
        ++p;
        --len;
        if (width > 32) {
            PRINT("[ERROR: Mask width (%d) > 32]", int(width));
            return;
        }
        unsigned significant = (width + 7) / 8;
        if (len < significant + 4) {
            PRINT("[ERROR: Remaining length (%u) < %u bytes]", len, significant + 4);
            return;
        }
        PRINT("(");
        if (width == 0) {
            PRINT("default");
        } else {
            for (unsigned i = 0; i < significant; ++i)
                PRINT(i == 0 ? "%d" : ".%d", get_u8(p + i));
            for (unsigned i = significant; i < 4; ++i)
                PRINT(".0");
            PRINT("/%d", int(width));
        }
        PRINT(":%s)", ipv4_to_name(ctx, get_span(p + significant, 4)));
        p += significant + 4;
        len -= significant + 4;
        if (len > 0)
            PRINT(",");
    }
}

bool print_special_option(dissect_context *ctx, unsigned tag, const uint8_t *p, unsigned len)
{
    switch (tag) {
    case TAG_NETBIOS_NODE:
        print_named_byte(ctx, netbios_node_type_names, p, len);
        return true;
    case TAG_OPTION_OVERLOAD:
        print_named_byte(ctx, option_overload_names, p, len);
        return true;
    case TAG_CLIENT_ID:
        return print_client_id(ctx, p, len);
    case TAG_USER_CLASS:
        return print_user_class(ctx, p, len);
    case TAG_CLIENT_FQDN:
        return print_client_fqdn(ctx, p, len);
    case TAG_AGENT_CIRCUIT:
        return print_agent_information(ctx, p, len);
    case TAG_CLASSLESS_STATIC_RT:
    case TAG_CLASSLESS_STA_RT_MS:
        print_classless_routes(ctx, p, len);
        return true;
    default:
        PRINT("[unknown special tag %u, size %u]", tag, len);
        return true;
    }
}

// The data of one option, wholly captured.  False when the printing must
// stop (marked).
bool print_option_data(dissect_context *ctx, unsigned number, char code, const uint8_t *p, unsigned len)
{
    if (number == TAG_DHCP_MESSAGE && len == 1) {
        PRINT("%s", value_name(dhcp_message_type_names, "Unknown (%u)", get_u8(p)));
        return true;
    }
    if (number == TAG_PARM_REQUEST) {
        for (unsigned i = 0; i < len; ++i) {
            PRINT("%s", i % 4 == 0 ? "\n\t      " : ", ");
            PRINT("%s", option_text(get_u8(p + i), "?Option %u") + 1);
        }
        return true;
    }
    if (number == TAG_EXTENDED_REQUEST) {
        // A byte after the last whole number belongs to this option too.
        unsigned i = 0;
        for (; i + 2 <= len; i += 2) {
            uint16_t ext = get_be16(p + i);
            PRINT("%s%s", i == 0 ? "" : "+", value_name(dhcp_extended_option_table, "?xT%u", ext) + 1);
        }
        print_trailing(ctx, len - i);
        return true;
    }
    if (code == '?')
        code = (len & 1) ? 'b' : (len & 2) ? 's' : 'l';
    switch (code) {
    case 'i':
        print_trailing(ctx, print_addresses(ctx, p, len));
        return true;
    case 'l':
    case 'L':
        print_trailing(ctx, print_u32s(ctx, p, len, code == 'L'));
        return true;
    case 's':
        print_trailing(ctx, print_u16s(ctx, p, len));
        return true;
    case 'p':
        print_trailing(ctx, print_address_pairs(ctx, p, len));
        return true;
    case 'B':
        print_booleans(ctx, p, len);
        return true;
    case 'a':
        return print_quoted(ctx, p, len);
    case 'x':
        print_byte_values(ctx, p, len, true);
        return true;
    case '$':
        return print_special_option(ctx, number, p, len);
    default:
        print_byte_values(ctx, p, len, false);
        return true;
    }
}

// The options area at vp (the magic value captured); it runs to the end of
// the captured data.
void print_dhcp_options(dissect_context *ctx, const uint8_t *vp)
{
    PRINT("\n\t  Vendor-rfc1048 Extensions");
    PRINT("\n\t    Magic Cookie 0x%08x", get_be32(vp));
    const uint8_t *p = vp + 4;
    while (bytes_available(ctx, p, 1)) {
        unsigned tag = get_u8(p);
        ++p;
        if (tag == TAG_PAD && ctx->verbose < 3)
            continue;
        if (tag == TAG_END && ctx->verbose < 3)
            return;
        unsigned number = tag;
        const char *text;
        if (tag == TAG_EXTENDED_OPTION) {
            if (!bytes_available(ctx, p + 1, 2)) {
                PRINT("|[rfc1048]");
                return;
            }
            number = get_be16(p + 1);
            text = value_name(dhcp_extended_option_table, "?xT%u", number);
        } else {
            text = option_text(tag, "?T%u");
        }
        char code = text[0];
        unsigned len = 0;
        if (tag != TAG_PAD && tag != TAG_END) {
            if (!bytes_available(ctx, p, 1)) {
                PRINT("|[rfc1048]");
                return;
            }
            len = get_u8(p);
            ++p;
        }
        PRINT("\n\t    %s Option %u, length %u%s", text + 1, number, len, len > 0 ? ": " : "");
        if (tag == TAG_PAD) {
            unsigned count = 1;
            while (bytes_available(ctx, p, 1) && get_u8(p) == 0) {
                ++count;
                ++p;
            }
            if (count > 1)
                PRINT(", occurs %u", count);
        }
        if (!bytes_available(ctx, p, len)) {
            PRINT("[|rfc1048 %u]", len);
            return;
        }
        if (!print_option_data(ctx, number, code, p, len))
            return;
        p += len;
    }
}

// The CMU vendor area at vp (the magic value captured).
void print_cmu_vendor(dissect_context *ctx, const uint8_t *vp)
{
    PRINT(" vend-cmu");
    if (mark_truncated(ctx, vp + 4, 4, "bootp"))
        return;
    uint32_t flags = get_le32(vp + 4);
    if (flags & ~1u)
        PRINT(" F:0x%x", flags);
    for (const cmu_address_row &row : cmu_address_rows) {
        const uint8_t *a = vp + row.offset;
        if (mark_truncated(ctx, a, 4, "bootp"))
            return;
        if (all_zero(a, 4))
            continue;
        const char *label = row.label != nullptr ? row.label : (flags & 1) ? "SM" : "SM*";
        PRINT(" %s:%s", label, ipv4_to_name(ctx, get_span(a, 4)));
    }
}

} // namespace

void print_bootp(dissect_context *ctx, const uint8_t *bp, unsigned length)
{
    if (mark_truncated(ctx, bp, 1, "bootp"))
        return;
    uint8_t op = get_u8(bp);
    PRINT("BOOTP/DHCP, %s", value_name(bootp_op_names, "unknown (0x%02x)", op));
    if (mark_truncated(ctx, bp + OFF_HTYPE, 2, "bootp"))
        return;
    uint8_t htype = get_u8(bp + OFF_HTYPE);
    uint8_t hlen = get_u8(bp + OFF_HTYPE + 1);
    bool ethernet = htype == HTYPE_ETHERNET && hlen == ETHER_ADDR_LEN;
    if (ethernet && op == BOOTP_REQUEST) {
        if (mark_truncated(ctx, bp + OFF_CHADDR, ETHER_ADDR_LEN, "bootp"))
            return;
        PRINT(" from %s", mac48_to_name(ctx, get_span(bp + OFF_CHADDR, ETHER_ADDR_LEN)));
    }
    PRINT(", length %u", length);
    if (ctx->verbose == 0)
        return;

    if (mark_truncated(ctx, bp, OFF_FLAGS, "bootp"))
        return;
    if (htype != HTYPE_ETHERNET)
        PRINT(", htype %d", htype);
    if (!ethernet)
        PRINT(", hlen %d", hlen);
    uint8_t hops = get_u8(bp + 3);
    if (hops != 0)
        PRINT(", hops %d", hops);
    uint32_t xid = get_be32(bp + OFF_XID);
    if (xid != 0)
        PRINT(", xid 0x%x", xid);
    uint16_t secs = get_be16(bp + OFF_SECS);
    if (secs != 0)
        PRINT(", secs %d", secs);

    if (mark_truncated(ctx, bp + OFF_FLAGS, 2, "bootp"))
        return;
    uint16_t flags = get_be16(bp + OFF_FLAGS);
    PRINT(", Flags [%s]", flag_names(bootp_flag_names, "none", flags));
    if (ctx->verbose > 1)
        PRINT(" (0x%04x)", flags);

    static constexpr const char *address_labels[4] = {"Client-IP", "Your-IP", "Server-IP", "Gateway-IP"};
    for (unsigned i = 0; i < 4; ++i) {
        const uint8_t *a = bp + OFF_CIADDR + 4 * i;
        if (mark_truncated(ctx, a, 4, "bootp"))
            return;
        if (!all_zero(a, 4))
            PRINT("\n\t  %s %s", address_labels[i], ipv4_to_name(ctx, get_span(a, 4)));
    }

    if (ethernet) {
        if (mark_truncated(ctx, bp + OFF_CHADDR, ETHER_ADDR_LEN, "bootp"))
            return;
        PRINT("\n\t  Client-Ethernet-Address %s", mac48_to_name(ctx, get_span(bp + OFF_CHADDR, ETHER_ADDR_LEN)));
    }

    if (!print_name_field(ctx, bp + OFF_SNAME, SNAME_SIZE, "\n\t  sname \""))
        return;
    if (!print_name_field(ctx, bp + OFF_FILE, FILE_SIZE, "\n\t  file \""))
        return;

    const uint8_t *vp = bp + OFF_VENDOR;
    if (mark_truncated(ctx, vp, 4, "bootp"))
        return;
    uint8_t magic[4];
    get_bytes(magic, vp, 4);
    if (memcmp(magic, rfc1048_magic, 4) == 0)
        print_dhcp_options(ctx, vp);
    else if (memcmp(magic, cmu_magic, 4) == 0)
        print_cmu_vendor(ctx, vp);
    else if (uint32_t v = get_be32(vp); v != 0)
        PRINT("\n\t  Vendor-#0x%x", v);
}
