// DHCPv6 (RFC 3315) with the options of its companion RFCs (RFC 3319,
// 3633, 3646, 3898, 4075, 4242, 4280, 4649, 4580, 4704, 4833, 5007, 5908,
// 6334) up to option 64.
//
// Client and server messages: type (byte 0), transaction id (1-3), options
// from byte 4.  Relay messages (relay-fwd, relay-reply): type (0), hop count
// (1), link address (2-17), peer address (18-33), options from byte 34.
// Option: code (2 bytes), length (2 bytes), value; all big-endian.  Options
// may hold options, and relay-message holds a whole message.
#include "printers/application/dhcp6.h"

#include "dissect/cursor.h"
#include "names/names.h"
#include "printers/printers.h"

namespace {

constexpr value_name_table dhcp6_msgtype_names[] = {
    {1, "solicit"},
    {2, "advertise"},
    {3, "request"},
    {4, "confirm"},
    {5, "renew"},
    {6, "rebind"},
    {7, "reply"},
    {8, "release"},
    {9, "decline"},
    {10, "reconfigure"},
    {11, "inf-req"},
    {12, "relay-fwd"},
    {13, "relay-reply"},
    {14, "leasequery"},
    {15, "leasequery-reply"},
    {0, nullptr},
};

constexpr value_name_table dhcp6_option_names[] = {
    {1, "client-ID"},
    {2, "server-ID"},
    {3, "IA_NA"},
    {4, "IA_TA"},
    {5, "IA_ADDR"},
    {6, "option-request"},
    {7, "preference"},
    {8, "elapsed-time"},
    {9, "relay-message"},
    {11, "authentication"},
    {12, "server-unicast"},
    {13, "status-code"},
    {14, "rapid-commit"},
    {15, "user-class"},
    {16, "vendor-class"},
    {17, "vendor-specific-info"},
    {18, "interface-ID"},
    {19, "reconfigure-message"},
    {20, "reconfigure-accept"},
    {21, "SIP-servers-domain"},
    {22, "SIP-servers-address"},
    {23, "DNS-server"},
    {24, "DNS-search-list"},
    {25, "IA_PD"},
    {26, "IA_PD-prefix"},
    {31, "SNTP-servers"},
    {32, "lifetime"},
    {27, "NIS-server"},
    {28, "NIS+-server"},
    {29, "NIS-domain-name"},
    {30, "NIS+-domain-name"},
    {33, "BCMCS-domain-name"},
    {34, "BCMCS-server"},
    {36, "Geoconf-Civic"},
    {37, "Remote-ID"},
    {38, "Subscriber-ID"},
    {39, "Client-FQDN"},
    {40, "PANA-agent"},
    {41, "POSIX-timezone"},
    {42, "POSIX-tz-database"},
    {43, "Echo-request-option"},
    {44, "Lease-query"},
    {45, "LQ-client-data"},
    {46, "Clt-time"},
    {47, "LQ-relay-data"},
    {48, "LQ-client-link"},
    {56, "NTP-server"},
    {64, "AFTR-Name"},
    {0, nullptr},
};

constexpr value_name_table dhcp6_status_names[] = {
    {0, "success"},
    {1, "unspec failure"},
    {2, "no addresses"},
    {3, "no binding"},
    {4, "not on-link"},
    {5, "use multicast"},
    {6, "no prefixes"},
    {7, "unknown query type"},
    {8, "malformed query"},
    {9, "not configured"},
    {10, "not allowed"},
    {0, nullptr},
};

constexpr uint8_t DH6_RELAY_FORW = 12;
constexpr uint8_t DH6_RELAY_REPLY = 13;
constexpr unsigned relay_header_length = 34;
constexpr unsigned message_header_length = 4;

const char *address_name(dissect_context *ctx, const uint8_t *p)
{
    return ipv6_to_name(ctx, get_span(p, 16));
}

// A domain name inside an option: the name is read only up to the end of
// its option (end), so a label running past it is truncation rather than
// the next option's bytes.  Compression offsets count from end.
const uint8_t *print_option_name(dissect_context *ctx, const uint8_t *name, const uint8_t *end)
{
    snapend_scope option(ctx, end);
    return print_dns_name(ctx, name, end);
}

// Up to ten bytes in hex, then "...)" (interface-ID, Subscriber-ID and the
// tails of Remote-ID and LQ-relay-data).
void print_hex_prefix(dissect_context *ctx, const uint8_t *p, unsigned n)
{
    for (unsigned i = 0; i < n && i < 10; ++i)
        PRINT("%02x", get_u8(p + i));
    PRINT("...)");
}

void print_hex_groups32(dissect_context *ctx, const uint8_t *p)
{
    for (unsigned i = 0; i < 4; ++i)
        PRINT(" %08x", get_be32(p + 4 * i));
}

// Returns false when the value is too short for its DUID type.
bool print_duid(dissect_context *ctx, const uint8_t *v, unsigned n)
{
    unsigned type = get_be16(v);
    switch (type) {
    case 1: // link-layer address plus time
        if (n < 8)
            return false;
        PRINT(" hwaddr/time type %u time %u ", get_be16(v + 2), get_be32(v + 4));
        for (unsigned i = 8; i < n; ++i)
            PRINT("%02x", get_u8(v + i));
        PRINT(")");
        return true;
    case 2: // vendor-assigned, by enterprise number
        if (n < 10)
            return false;
        PRINT(" vid ");
        for (unsigned i = 2; i < 10; ++i)
            PRINT("%02x", get_u8(v + i));
        PRINT(")");
        return true;
    case 3: // link-layer address
        if (n < 4)
            return false;
        PRINT(" hwaddr type %u ", get_be16(v + 2));
        for (unsigned i = 4; i < n; ++i)
            PRINT("%02x", get_u8(v + i));
        PRINT(")");
        return true;
    default:
        PRINT(" type %d)", int(type));
        return true;
    }
}

void print_authentication(dissect_context *ctx, const uint8_t *v, unsigned n)
{
    unsigned proto = get_u8(v);
    unsigned alg = get_u8(v + 1);
    unsigned rdm = get_u8(v + 2);
    if (proto == 2)
        PRINT(" proto: delayed");
    else if (proto == 3)
        PRINT(" proto: reconfigure");
    else
        PRINT(" proto: %d", int(proto));
    if (alg == 1)
        PRINT(", alg: HMAC-MD5");
    else
        PRINT(", alg: %d", int(alg));
    if (rdm == 0)
        PRINT(", RDM: mono");
    else
        PRINT(", RDM: %d", int(rdm));
    PRINT(", RD:");
    for (unsigned i = 0; i < 4; ++i)
        PRINT(" %04x", get_be16(v + 3 + 2 * i));

    const uint8_t *info = v + 11;
    unsigned info_len = n - 11;
    if (proto == 2) {
        if (info_len == 0)
            return;
        if (info_len < 20) {
            PRINT(" ??");
            return;
        }
        unsigned realm_len = info_len - 20;
        if (realm_len > 0) {
            PRINT(", realm: ");
            for (unsigned i = 0; i < realm_len; ++i)
                PRINT("%02x", get_u8(info + i));
        }
        PRINT(", key ID: %08x", get_be32(info + realm_len));
        PRINT(", HMAC-MD5:");
        print_hex_groups32(ctx, info + realm_len + 4);
        return;
    }
    if (proto == 3 && info_len == 17) {
        switch (get_u8(info)) {
        case 1:
            PRINT(" reconfig-key");
            break;
        case 2:
            PRINT(" type: HMAC-MD5");
            break;
        default:
            PRINT(" type: ??");
            break;
        }
        PRINT(" value:");
        print_hex_groups32(ctx, info + 1);
        return;
    }
    PRINT(" ??");
}

// NTP server sub-options; false after "[|dhcp6ext]".
bool print_ntp_server(dissect_context *ctx, const uint8_t *v, unsigned n)
{
    unsigned pos = 0;
    while (pos < n) {
        if (n - pos < 4) {
            PRINT("[|dhcp6ext]");
            return false;
        }
        unsigned code = get_be16(v + pos);
        unsigned sublen = get_be16(v + pos + 2);
        if (sublen > n - pos - 4) {
            PRINT("[|dhcp6ext]");
            return false;
        }
        const uint8_t *sv = v + pos + 4;
        PRINT(" subopt:%d", int(code));
        switch (code) {
        case 1: // server address
        case 2: // multicast address
            if (sublen == 16)
                PRINT(" %s", address_name(ctx, sv));
            else
                PRINT(" ?");
            break;
        case 3: // server name
            PRINT(" ");
            if (print_option_name(ctx, sv, sv + sublen) == nullptr) {
                PRINT("[|dhcp6ext]");
                return false;
            }
            break;
        default:
            PRINT(" ?");
            break;
        }
        pos += 4 + sublen;
    }
    return true;
}

void print_aftr_name(dissect_context *ctx, const uint8_t *v, unsigned n)
{
    unsigned remaining = n;
    const uint8_t *p = v;
    while (remaining > 0) {
        unsigned label = get_u8(p);
        if (label == 0)
            break;
        if (label >= remaining - 1) {
            PRINT(" ?");
            break;
        }
        PRINT("%.*s", int(label), reinterpret_cast<const char *>(get_span(p + 1, label)));
        p += label + 1;
        remaining -= label + 1;
        if (get_u8(p) != 0)
            PRINT(".");
    }
}

// The value of one option (code, n bytes at v); prints its closing text.
// Returns false when the options at this level must end ("[|dhcp6ext]").
bool print_option_value(dissect_context *ctx, unsigned code, const uint8_t *v, unsigned n)
{
    const uint8_t *ve = v + n;
    switch (code) {
    case 1: // client-ID
    case 2: // server-ID
        if (n < 2 || !print_duid(ctx, v, n))
            PRINT(" ?)");
        return true;

    case 3:  // IA_NA
    case 25: // IA_PD
        if (n < 12) {
            PRINT(" ?)");
            return true;
        }
        PRINT(" IAID:%u T1:%u T2:%u", get_be32(v), get_be32(v + 4), get_be32(v + 8));
        if (n > 12)
            print_dhcp6_options(ctx, v + 12, ve);
        break;

    case 4: // IA_TA
        if (n < 4) {
            PRINT(" ?)");
            return true;
        }
        PRINT(" IAID:%u", get_be32(v));
        if (n > 4)
            print_dhcp6_options(ctx, v + 4, ve);
        break;

    case 5: // IA_ADDR
        if (n < 24) {
            PRINT(" ?)");
            return true;
        }
        PRINT(" %s", address_name(ctx, v));
        PRINT(" pltime:%u vltime:%u", get_be32(v + 16), get_be32(v + 20));
        if (n > 24)
            print_dhcp6_options(ctx, v + 24, ve);
        break;

    case 6:  // option-request
    case 43: // Echo-request-option
        if (n % 2 != 0) {
            PRINT(" ?)");
            return true;
        }
        for (unsigned i = 0; i < n; i += 2)
            PRINT(" %s", value_name(dhcp6_option_names, "opt_%u", get_be16(v + i)));
        break;

    case 7: // preference
        if (n != 1) {
            PRINT(" ?)");
            return true;
        }
        PRINT(" %d)", int(get_u8(v)));
        return true;

    case 8: // elapsed-time
        if (n != 2) {
            PRINT(" ?)");
            return true;
        }
        PRINT(" %d)", int(get_be16(v)));
        return true;

    case 9: // relay-message
        PRINT(" (");
        print_dhcp6(ctx, v, n);
        break;

    case 11: // authentication
        if (n < 11) {
            PRINT(" ?)");
            return true;
        }
        print_authentication(ctx, v, n);
        break;

    case 13: // status-code
        if (n < 2) {
            PRINT(" ?)");
            return true;
        } else {
            unsigned status = get_be16(v);
            PRINT(" %s)", status > 255 ? "INVALID code" : value_name(dhcp6_status_names, "code%u", status));
        }
        return true;

    case 18: // interface-ID
    case 38: // Subscriber-ID
        PRINT(" ");
        print_hex_prefix(ctx, v, n);
        return true;

    case 19: // reconfigure-message
        if (n < 1) {
            PRINT(" ?)");
            return true;
        }
        switch (get_u8(v)) {
        case 5:
            PRINT(" for renew)");
            break;
        case 11:
            PRINT(" for inf-req)");
            break;
        default:
            PRINT(" for ?\?\?(%02x))", get_u8(v));
            break;
        }
        return true;

    case 21: // SIP-servers-domain
    case 24: // DNS-search-list
        for (const uint8_t *p = v; p != nullptr && p < ve;) {
            PRINT(" ");
            p = print_option_name(ctx, p, ve);
            if (p == nullptr) {
                PRINT("[|dhcp6ext]");
                return false;
            }
        }
        break;

    case 22: // SIP-servers-address
    case 23: // DNS-server
    case 27: // NIS-server
    case 28: // NIS+-server
    case 31: // SNTP-servers
    case 34: // BCMCS-server
    case 40: // PANA-agent
    case 48: // LQ-client-link
        if (n % 16 != 0) {
            PRINT(" ?)");
            return true;
        }
        for (unsigned i = 0; i < n; i += 16)
            PRINT(" %s", address_name(ctx, v + i));
        break;

    case 26: // IA_PD-prefix
        if (n < 25) {
            PRINT(" ?)");
            return true;
        }
        PRINT(" %s/%d", address_name(ctx, v + 9), int(get_u8(v + 8)));
        PRINT(" pltime:%u vltime:%u", get_be32(v), get_be32(v + 4));
        if (n > 25)
            print_dhcp6_options(ctx, v + 25, ve);
        break;

    case 32: // lifetime
    case 46: // Clt-time
        if (n != 4) {
            PRINT(" ?)");
            return true;
        }
        PRINT(" %d)", int(get_be32(v)));
        return true;

    case 37: // Remote-ID
        if (n < 4) {
            PRINT(" ?)");
            return true;
        }
        PRINT(" %d ", int(get_be32(v)));
        print_hex_prefix(ctx, v + 4, n - 4);
        return true;

    case 44: // Lease-query
        if (n < 17) {
            PRINT(" ?)");
            return true;
        }
        switch (get_u8(v)) {
        case 1:
            PRINT(" by-address");
            break;
        case 2:
            PRINT(" by-clientID");
            break;
        default:
            PRINT(" type_%d", int(get_u8(v)));
            break;
        }
        PRINT(" %s", address_name(ctx, v + 1));
        if (n > 17)
            print_dhcp6_options(ctx, v + 17, ve);
        break;

    case 45: // LQ-client-data
        if (n > 0)
            print_dhcp6_options(ctx, v, ve);
        break;

    case 47: // LQ-relay-data
        if (n < 16) {
            PRINT(" ?)");
            return true;
        }
        PRINT(" %s ", address_name(ctx, v));
        print_hex_prefix(ctx, v + 16, n - 16);
        return true;

    case 56: // NTP-server
        if (n < 4) {
            PRINT(" ?)");
            return true;
        }
        if (!print_ntp_server(ctx, v, n))
            return false;
        break;

    case 64: // AFTR-Name
        if (n < 3) {
            PRINT(" ?)");
            return true;
        }
        PRINT(" ");
        print_aftr_name(ctx, v, n);
        break;

    default:
        break;
    }
    PRINT(")");
    return true;
}

} // namespace

void print_dhcp6_options(dissect_context *ctx, const uint8_t *cp, const uint8_t *ep)
{
    while (cp < ep) {
        size_t left = size_t(ep - cp);
        if (left < 4 || !bytes_available(ctx, cp, 4)) {
            PRINT("[|dhcp6ext]");
            return;
        }
        unsigned code = get_be16(cp);
        unsigned n = get_be16(cp + 2);
        if (n > left - 4 || !bytes_available(ctx, cp + 4, n)) {
            PRINT("[|dhcp6ext]");
            return;
        }
        PRINT(" (%s", value_name(dhcp6_option_names, "opt_%u", code));
        if (!print_option_value(ctx, code, cp + 4, n))
            return;
        cp += 4 + n;
    }
}

void print_dhcp6(dissect_context *ctx, const uint8_t *msg, unsigned length)
{
    PRINT("dhcp6");
    if (mark_truncated(ctx, msg, message_header_length, "dhcp6", marker_tight))
        return;
    unsigned type = get_u8(msg);
    const char *name = value_name(dhcp6_msgtype_names, "msgtype-%u", type);
    if (ctx->verbose == 0) {
        PRINT(" %s", name);
        return;
    }
    PRINT(" %s (", name);
    const uint8_t *options;
    if (type == DH6_RELAY_FORW || type == DH6_RELAY_REPLY) {
        if (mark_truncated(ctx, msg, relay_header_length, "dhcp6", marker_tight))
            return;
        PRINT("linkaddr=%s", address_name(ctx, msg + 2));
        PRINT(" peeraddr=%s", address_name(ctx, msg + 18));
        options = msg + relay_header_length;
    } else {
        PRINT("xid=%x", get_be24(msg + 1));
        options = msg + message_header_length;
    }
    size_t captured = bytes_left(ctx, msg);
    const uint8_t *ep = msg + (length < captured ? length : captured);
    print_dhcp6_options(ctx, options, ep);
    PRINT(")");
}
