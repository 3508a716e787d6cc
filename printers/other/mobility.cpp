// IPv6 mobility header (RFC 6275), next header 135 (and 62 of old).
//
// Header: payload protocol (1, 59), header length in 8-byte units not
// counting the first 8 (1), MH type (1), reserved (1), checksum (2, the
// IPv6 upper-layer sum with next header 135); message data, then mobility
// options to the end of the header.
//
// Message data by type:
//   Binding Refresh Request (0): reserved (2).
//   Home / Care-of Test Init (1, 2): reserved (2), init cookie (8).
//   Home / Care-of Test (3, 4): nonce index (2), init cookie (8), keygen
//     token (8).
//   Binding Update (5): sequence (2), flags A H L K M R P (2 with the
//     reserved bits), lifetime in 4-second units (2).
//   Binding Acknowledgement (6): status (1), flags K R P (1), sequence
//     (2), lifetime in 4-second units (2).
//   Binding Error (7): status (1), reserved (1), home address (16).
// Options: type (1), then, but for Pad1 (type 0), length (1) and data.
#include "printers/other/mobility.h"

#include "checksum/checksum.h"
#include "dissect/cursor.h"
#include "names/names.h"
#include "printers/printers.h"

namespace {

constexpr uint8_t IPPROTO_MOBILITY_NUMBER = 135;

constexpr value_name_table mh_type_names[] = {
    {0, "Binding Refresh Request"},
    {1, "Home Test Init"},
    {2, "Care-of Test Init"},
    {3, "Home Test"},
    {4, "Care-of Test"},
    {5, "Binding Update"},
    {6, "Binding Acknowledgement"},
    {7, "Binding Error"},
    {8, "Fast Binding Update"},
    {9, "Fast Binding Acknowledgement"},
    {10, "Fast Neighbor Advertisement"},
    {11, "Experimental"},
    {12, "Home Agent Switch"},
    {13, "Heartbeat"},
    {14, "Handover Initiate"},
    {15, "Handover Acknowledge"},
    {16, "Binding Revocation"},
    {0, nullptr},
};

constexpr value_name_table bu_flag_names[] = {
    {0x8000, "A"}, // acknowledge
    {0x4000, "H"}, // home registration
    {0x2000, "L"}, // link-local address compatibility
    {0x1000, "K"}, // key management mobility capability
    {0x0800, "M"}, // MAP registration
    {0x0400, "R"}, // mobile router
    {0x0200, "P"}, // proxy registration
    {0, nullptr},
};

constexpr value_name_table ba_flag_names[] = {
    {0x80, "K"},
    {0x40, "R"},
    {0x20, "P"},
    {0, nullptr},
};

constexpr value_name_table ba_status_names[] = {
    {0, "Binding Update accepted"},
    {1, "Accepted but prefix discovery necessary"},
    {128, "Reason unspecified"},
    {129, "Administratively prohibited"},
    {130, "Insufficient resources"},
    {131, "Home registration not supported"},
    {132, "Not home subnet"},
    {133, "Not home agent for this mobile node"},
    {134, "Duplicate Address Detection failed"},
    {135, "Sequence number out of window"},
    {136, "Expired home nonce index"},
    {137, "Expired care-of nonce index"},
    {138, "Expired nonces"},
    {139, "Registration type change disallowed"},
    {0, nullptr},
};

constexpr value_name_table be_status_names[] = {
    {1, "Unknown binding for Home Address destination option"},
    {2, "Unrecognized MH Type value"},
    {0, nullptr},
};

constexpr value_name_table option_names[] = {
    {0, "Pad1"},
    {1, "PadN"},
    {2, "Binding Refresh Advice"},
    {3, "Alternate Care-of Address"},
    {4, "Nonce Indices"},
    {5, "Binding Authorization Data"},
    {6, "Mobile Network Prefix"},
    {7, "Link-Layer Address"},
    {8, "Mobile Node Identifier"},
    {9, "Mobility Message Authentication"},
    {10, "Mobility Message Replay Protection"},
    {0, nullptr},
};

enum : uint8_t {
    MH_BRR = 0,
    MH_HOTI = 1,
    MH_COTI = 2,
    MH_HOT = 3,
    MH_COT = 4,
    MH_BU = 5,
    MH_BA = 6,
    MH_BE = 7,
};

enum : uint8_t {
    OPT_PAD1 = 0,
    OPT_PADN = 1,
    OPT_REFRESH = 2,
    OPT_ALT_COA = 3,
    OPT_NONCES = 4,
    OPT_AUTH = 5,
    OPT_PREFIX = 6,
};

void print_hex_bytes(dissect_context *ctx, cursor &c)
{
    while (c.has(1))
        PRINT("%02x", unsigned(c.u8()));
}

// An option's value; false when its length does not fit its layout.
bool print_option_value(dissect_context *ctx, cursor &v, unsigned type, unsigned length)
{
    switch (type) {
    case OPT_PADN:
        return true;
    case OPT_REFRESH: {
        if (length != 2)
            return false;
        unsigned interval = v.be16();
        if (v.ok())
            PRINT(": refresh %us", interval * 4);
        return true;
    }
    case OPT_ALT_COA: {
        if (length != 16)
            return false;
        const uint8_t *addr = v.span(16);
        if (addr != nullptr)
            PRINT(": %s", ipv6_to_name(ctx, addr));
        return true;
    }
    case OPT_NONCES: {
        if (length != 4)
            return false;
        unsigned home = v.be16();
        unsigned care_of = v.be16();
        if (v.ok())
            PRINT(": home nonce index %u, care-of nonce index %u", home, care_of);
        return true;
    }
    case OPT_AUTH:
        PRINT(": authenticator ");
        print_hex_bytes(ctx, v);
        return true;
    case OPT_PREFIX: {
        if (length != 18)
            return false;
        v.skip(1);
        unsigned plen = v.u8();
        const uint8_t *prefix = v.span(16);
        if (prefix != nullptr)
            PRINT(": %s/%u", ipv6_to_name(ctx, prefix), plen);
        return true;
    }
    default:
        if (ctx->verbose > 1 && v.has(length))
            print_unknown_data(ctx, v.pos(), "\n\t    ", int(length));
        return true;
    }
}

// The options to the end of the header; false when the walk was cut.
bool print_options(dissect_context *ctx, cursor &c)
{
    while (!c.empty()) {
        unsigned type = c.u8();
        if (print_truncated(ctx, c, "mobility"))
            return false;
        const char *name = value_name(option_names, "Unknown", type);
        if (type == OPT_PAD1) {
            PRINT("\n\t  %s (0)", name);
            continue;
        }
        unsigned length = c.u8();
        if (print_truncated(ctx, c, "mobility"))
            return false;
        PRINT("\n\t  %s (%u), length %u", name, type, length);
        cursor v = c.sub(length);
        if (c.bad_length()) {
            PRINT(" [bad length %u]", length);
            return false;
        }
        if (!print_option_value(ctx, v, type, length)) {
            PRINT(" [bad length %u]", length);
            continue;
        }
        v.skip(v.declared_left());
        if (print_truncated(ctx, v, "mobility"))
            return false;
    }
    return true;
}

void print_cookie(dissect_context *ctx, const char *name, uint64_t value)
{
    PRINT(", %s 0x%016llx", name, static_cast<unsigned long long>(value));
}

// The message's fixed fields did not fit: out of captured bytes, or a
// header length too short for them.
bool fields_cut(dissect_context *ctx, const cursor &c, unsigned hlen)
{
    if (c.bad_length()) {
        PRINT(" [bad length %u]", hlen);
        return true;
    }
    return print_truncated(ctx, c, "mobility");
}

// The pseudo-header's addresses for the upper-layer checksum: the home
// address of a Home Address destination option (type 0xc9) in place of the
// source, and the final destination of a routing header with segments
// left in place of the destination.  The extension headers between the
// IPv6 header and the mobility header are walked for them.
void pseudo_addresses(dissect_context *ctx, const uint8_t *ip6_header, const uint8_t *p, const uint8_t **source,
                      const uint8_t **destination)
{
    *source = get_span(ip6_header + 8, 16);
    *destination = get_span(ip6_header + 24, 16);
    if (p < ip6_header + 40)
        return;
    unsigned next = get_u8(ip6_header + 6);
    cursor c = make_cursor(ctx, ip6_header + 40, size_t(p - (ip6_header + 40)));
    while (!c.empty() && c.ok()) {
        if (next != 0 && next != 43 && next != 44 && next != 60)
            return;
        unsigned following = c.peek_u8(0);
        unsigned hlen = next == 44 ? 8 : (unsigned(c.peek_u8(1)) + 1) * 8;
        cursor h = c.sub(hlen);
        if (next == 60) {
            h.skip(2);
            while (h.has(2)) {
                unsigned type = h.u8();
                if (type == 0)
                    continue;
                unsigned length = h.u8();
                cursor o = h.sub(length);
                if (type == 0xc9 && length >= 16 && o.has(16))
                    *source = o.span(16);
            }
        } else if (next == 43) {
            // Type 0 and type 2 carry 16-byte addresses after 8 bytes.
            h.skip(2);
            unsigned type = h.u8();
            unsigned segments_left = h.u8();
            h.skip(4);
            unsigned count = h.declared_left() / 16;
            if ((type == 0 || type == 2) && segments_left > 0 && count > 0) {
                h.skip(16 * (count - 1));
                if (h.has(16))
                    *destination = h.span(16);
            }
        }
        next = following;
    }
}

// The mobility header's checksum: 0 when it is right.
unsigned mobility_checksum(dissect_context *ctx, const uint8_t *ip6_header, const uint8_t *p, unsigned hlen)
{
    const uint8_t *source;
    const uint8_t *destination;
    pseudo_addresses(ctx, ip6_header, p, &source, &destination);
    uint8_t pseudo[40];
    get_bytes(pseudo, source, 16);
    get_bytes(pseudo + 16, destination, 16);
    pseudo[32] = uint8_t(hlen >> 24);
    pseudo[33] = uint8_t(hlen >> 16);
    pseudo[34] = uint8_t(hlen >> 8);
    pseudo[35] = uint8_t(hlen);
    pseudo[36] = pseudo[37] = pseudo[38] = 0;
    pseudo[39] = IPPROTO_MOBILITY_NUMBER;
    checksum_vector vec[2] = {
        {pseudo, 40},
        {get_span(p, hlen), int32_t(hlen)},
    };
    return internet_checksum(vec, 2);
}

} // namespace

int print_mobility(dissect_context *ctx, const uint8_t *p, unsigned length, const uint8_t *ip6_header)
{
    cursor c = make_cursor(ctx, p, length);
    const cursor whole = c;
    c.skip(1); // payload protocol
    unsigned hlen = (unsigned(c.u8()) + 1) * 8;
    unsigned type = c.u8();
    c.skip(1);
    unsigned checksum = c.be16();
    if (print_truncated(ctx, c, "MOBILITY"))
        return -1;
    PRINT("mobility: %s", value_name(mh_type_names, "Unknown (%u)", type));
    if (hlen > length) {
        PRINT(" [bad length %u]", hlen);
        return -1;
    }
    // The message and its options end with the header.
    c = make_cursor(ctx, p + 6, hlen - 6);
    bool bad_fields = false;
    const value_name_table *flag_table = nullptr;
    unsigned flag_set = 0;
    switch (type) {
    case MH_BRR:
        c.skip(2);
        PRINT(", length %u", hlen);
        break;
    case MH_HOTI:
    case MH_COTI: {
        c.skip(2);
        uint64_t cookie = c.be64();
        if (fields_cut(ctx, c, hlen))
            return -1;
        print_cookie(ctx, "init cookie", cookie);
        PRINT(", length %u", hlen);
        break;
    }
    case MH_HOT:
    case MH_COT: {
        unsigned index = c.be16();
        uint64_t cookie = c.be64();
        uint64_t token = c.be64();
        if (fields_cut(ctx, c, hlen))
            return -1;
        PRINT(", nonce index %u", index);
        print_cookie(ctx, "init cookie", cookie);
        print_cookie(ctx, "keygen token", token);
        PRINT(", length %u", hlen);
        break;
    }
    case MH_BU: {
        unsigned sequence = c.be16();
        unsigned flags = c.be16();
        unsigned lifetime = c.be16();
        if (fields_cut(ctx, c, hlen))
            return -1;
        PRINT(", seq %u, lifetime %us, length %u", sequence, lifetime * 4, hlen);
        flag_table = bu_flag_names;
        flag_set = flags & 0xfe00;
        break;
    }
    case MH_BA: {
        unsigned status = c.u8();
        unsigned flags = c.u8();
        unsigned sequence = c.be16();
        unsigned lifetime = c.be16();
        if (fields_cut(ctx, c, hlen))
            return -1;
        PRINT(", %s (%u), seq %u, lifetime %us, length %u", value_name(ba_status_names, "Unknown", status), status,
              sequence, lifetime * 4, hlen);
        flag_table = ba_flag_names;
        flag_set = flags & 0xe0;
        break;
    }
    case MH_BE: {
        unsigned status = c.u8();
        c.skip(1);
        const uint8_t *home = c.span(16);
        if (fields_cut(ctx, c, hlen))
            return -1;
        PRINT(", %s (%u), home %s, length %u", value_name(be_status_names, "Unknown", status), status,
              ipv6_to_name(ctx, home), hlen);
        break;
    }
    default:
        PRINT(", length %u", hlen);
        bad_fields = true;
        break;
    }
    if (fields_cut(ctx, c, hlen))
        return -1;
    if (ctx->verbose == 0)
        return int(hlen);
    PRINT("\n\tchecksum 0x%04x", checksum);
    if (ip6_header != nullptr && captured_ip_version(ctx, ip6_header) == 6 && whole.has(hlen))
        PRINT(mobility_checksum(ctx, ip6_header, p, hlen) == 0 ? " (correct)" : " (incorrect)");
    if (flag_table != nullptr)
        PRINT("\n\tFlags [%s]", flag_set == 0 ? "none" : flag_names(flag_table, "", flag_set));
    if (bad_fields) {
        // A message type this printer does not decode.
        if (ctx->verbose > 1 && c.has(c.declared_left()))
            print_unknown_data(ctx, c.pos(), "\n\t  ", int(c.declared_left()));
        return int(hlen);
    }
    if (!print_options(ctx, c))
        return -1;
    return int(hlen);
}
