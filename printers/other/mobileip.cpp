// Mobile IPv4 (RFC 5944): registration messages on UDP port 434, and the
// minimal encapsulation within IP (RFC 2004), IP protocol 55.
//
// Registration Request: type 1 (1), flags S B D M G r T x (1), lifetime in
// seconds (2), home address (4), home agent (4), care-of address (4),
// identification (8), extensions.
// Registration Reply: type 3 (1), code (1), lifetime (2), home address (4),
// home agent (4), identification (8), extensions.
// Extensions: type (1), then, but for the one-byte pad (type 0), a length
// (1) and the data.  The generalized authentication extension (RFC 3012,
// type 36) has a subtype (1) and a 16-bit length instead.  Authentication
// extensions carry an SPI (4) and the authenticator.
//
// Minimal forwarding header: protocol (1), S bit and reserved (1),
// checksum over the header (2), original destination (4), original source
// (4, only with the S bit); the original datagram's payload follows.
#include "printers/other/mobileip.h"

#include "checksum/checksum.h"
#include "dissect/cursor.h"
#include "names/names.h"

namespace {

constexpr value_name_table registration_type_names[] = {
    {1, "Registration Request"},
    {3, "Registration Reply"},
    {0, nullptr},
};

constexpr value_name_table request_flag_names[] = {
    {0x80, "S"}, // simultaneous bindings
    {0x40, "B"}, // broadcast datagrams
    {0x20, "D"}, // decapsulation by the mobile node
    {0x10, "M"}, // minimal encapsulation
    {0x08, "G"}, // GRE encapsulation
    {0x04, "r"}, // reserved
    {0x02, "T"}, // reverse tunnelling
    {0x01, "x"}, // reserved
    {0, nullptr},
};

constexpr value_name_table reply_code_names[] = {
    {0, "registration accepted"},
    {1, "registration accepted, simultaneous bindings unsupported"},
    {64, "FA: reason unspecified"},
    {65, "FA: administratively prohibited"},
    {66, "FA: insufficient resources"},
    {67, "FA: mobile node failed authentication"},
    {68, "FA: home agent failed authentication"},
    {69, "FA: requested lifetime too long"},
    {70, "FA: poorly formed request"},
    {71, "FA: poorly formed reply"},
    {72, "FA: requested encapsulation unavailable"},
    {73, "FA: reserved and unavailable"},
    {77, "FA: invalid care-of address"},
    {78, "FA: registration timeout"},
    {80, "FA: home network unreachable"},
    {81, "FA: home agent host unreachable"},
    {82, "FA: home agent port unreachable"},
    {88, "FA: home agent unreachable"},
    {128, "HA: reason unspecified"},
    {129, "HA: administratively prohibited"},
    {130, "HA: insufficient resources"},
    {131, "HA: mobile node failed authentication"},
    {132, "HA: foreign agent failed authentication"},
    {133, "HA: registration identification mismatch"},
    {134, "HA: poorly formed request"},
    {135, "HA: too many simultaneous bindings"},
    {136, "HA: unknown home agent address"},
    {0, nullptr},
};

constexpr value_name_table extension_names[] = {
    {0, "Pad"},
    {32, "Mobile-Home Authentication"},
    {33, "Mobile-Foreign Authentication"},
    {34, "Foreign-Home Authentication"},
    {36, "Generalized Authentication"},
    {131, "Mobile Node NAI"},
    {132, "MN-FA Challenge"},
    {0, nullptr},
};

constexpr uint8_t EXT_PAD = 0;
constexpr uint8_t EXT_GENERALIZED_AUTH = 36;
constexpr uint8_t EXT_NAI = 131;
constexpr uint8_t EXT_CHALLENGE = 132;

void print_hex_bytes(dissect_context *ctx, cursor &c)
{
    while (c.has(1))
        PRINT("%02x", unsigned(c.u8()));
}

// An authentication extension's value: the SPI, then the authenticator.
void print_authentication(dissect_context *ctx, cursor &v)
{
    uint32_t spi = v.be32();
    if (!v.ok())
        return;
    PRINT(": SPI 0x%08x, authenticator ", spi);
    print_hex_bytes(ctx, v);
}

// Returns false when the walk must stop.
bool print_extension(dissect_context *ctx, cursor &c)
{
    unsigned type = c.u8();
    if (print_truncated(ctx, c, "mobileip"))
        return false;
    const char *name = value_name(extension_names, "Unknown", type);
    if (type == EXT_PAD) {
        PRINT("\n\t  %s (0)", name);
        return true;
    }
    unsigned subtype = 0;
    unsigned length;
    if (type == EXT_GENERALIZED_AUTH) {
        subtype = c.u8();
        length = c.be16();
    } else {
        length = c.u8();
    }
    if (print_truncated(ctx, c, "mobileip"))
        return false;
    PRINT("\n\t  %s (%u), length %u", name, type, length);
    if (type == EXT_GENERALIZED_AUTH)
        PRINT(", subtype %u", subtype);
    cursor v = c.sub(length);
    if (c.bad_length()) {
        PRINT(" [bad length %u]", length);
        return false;
    }
    if (type == EXT_GENERALIZED_AUTH || (type >= 32 && type <= 34)) {
        print_authentication(ctx, v);
    } else if (type == EXT_NAI) {
        if (v.has(length)) {
            PRINT(": \"");
            print_counted_string(ctx, v.pos(), length, ctx->snapend);
            PRINT("\"");
        }
        v.skip(length);
    } else if (type == EXT_CHALLENGE) {
        PRINT(": challenge ");
        print_hex_bytes(ctx, v);
    } else if (ctx->verbose > 1 && v.has(length)) {
        print_unknown_data(ctx, v.pos(), "\n\t    ", int(length));
    }
    v.skip(v.declared_left());
    if (print_truncated(ctx, v, "mobileip"))
        return false;
    return true;
}

} // namespace

void print_mobile_ip_registration(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    cursor c = make_cursor(ctx, p, length);
    unsigned type = c.u8();
    unsigned second = c.u8();
    unsigned lifetime = c.be16();
    if (print_truncated(ctx, c, "mobileip"))
        return;
    PRINT("Mobile IP, %s", value_name(registration_type_names, "Unknown (%u)", type));
    if (type != 1 && type != 3) {
        PRINT(", length %u", length);
        return;
    }
    const uint8_t *home = c.span(4);
    const uint8_t *agent = c.span(4);
    const uint8_t *care_of = type == 1 ? c.span(4) : nullptr;
    uint64_t id = c.be64();
    if (print_truncated(ctx, c, "mobileip"))
        return;
    if (type == 3)
        PRINT(", %s (%u)", value_name(reply_code_names, "Unknown", second), second);
    PRINT(", home %s, agent %s", ipv4_to_name(ctx, home), ipv4_to_name(ctx, agent));
    if (care_of != nullptr)
        PRINT(", care-of %s", ipv4_to_name(ctx, care_of));
    PRINT(", id 0x%016llx, lifetime %u, length %u", static_cast<unsigned long long>(id), lifetime, length);
    if (ctx->verbose == 0)
        return;
    if (type == 1)
        PRINT("\n\tFlags [%s]", second == 0 ? "none" : flag_names(request_flag_names, "", second));
    while (!c.empty()) {
        if (!print_extension(ctx, c))
            return;
    }
}

void print_mobile_ip(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    cursor c = make_cursor(ctx, p, length);
    unsigned proto = c.u8();
    bool has_source = (c.u8() & 0x80) != 0;
    unsigned checksum = c.be16();
    const uint8_t *destination = c.span(4);
    if (print_truncated(ctx, c, "mobile"))
        return;
    PRINT("mobile: proto %u", proto);
    unsigned hlen = 8;
    if (has_source) {
        const uint8_t *source = c.span(4);
        if (print_truncated(ctx, c, "mobile"))
            return;
        PRINT(", %s", ipv4_to_name(ctx, source));
        hlen = 12;
    }
    PRINT(" > %s, length %u", ipv4_to_name(ctx, destination), length);
    if (ctx->verbose > 0) {
        checksum_vector range = {get_span(p, hlen), int32_t(hlen)};
        if (internet_checksum(&range, 1) != 0)
            PRINT(" (bad cksum 0x%04x)", checksum);
    }
    if (length > hlen)
        print_default_dump(ctx, p + hlen, length - hlen);
}
