// VRRP versions 2 and 3 (RFC 3768, RFC 5798) and CARP, both carried in IP
// protocol 112 with a time to live of 255.
//
// VRRP header: version (high 4 bits) and type (low 4 bits) in byte 0,
// virtual router id 1, priority 2, address count 3; version 2: auth type 4,
// advertisement interval in seconds 5; version 3: 12-bit interval in
// centiseconds in the low 4 bits of byte 4 and byte 5; checksum 6-7; IPv4
// addresses from byte 8; version 2 simple authentication: 8 bytes of
// password text after the addresses.  Version 3's checksum covers an IPv4
// pseudo-header, version 2's only the message.
//
// CARP header: version and type in byte 0, virtual host id 1, advertisement
// skew 2, authentication length 3, reserved 4, advertisement base 5,
// checksum 6-7, 64-bit counter 8-15.
#include "printers/other/vrrp.h"

#include "checksum/checksum.h"
#include "names/names.h"
#include "printers/printers.h"

namespace {

constexpr uint8_t IPPROTO_VRRP_NUMBER = 112;

constexpr value_name_table vrrp_type_names[] = {
    {1, "Advertisement"},
    {0, nullptr},
};

constexpr value_name_table vrrp_auth_names[] = {
    {0, "none"},
    {1, "simple"},
    {2, "ah"},
    {0, nullptr},
};

bool vrrp_checksum_bad(dissect_context *ctx, const uint8_t *p, unsigned length, const uint8_t *ip_header,
                       unsigned version)
{
    if (version == 2) {
        checksum_vector range = {get_span(p, length), int32_t(length)};
        return internet_checksum(&range, 1) != 0;
    }
    return ipv4_pseudo_checksum(ctx, ip_header, get_span(p, length), length, length, IPPROTO_VRRP_NUMBER) != 0;
}

// The address list after ", addrs": the first behind a blank, the others
// behind commas.  False when an address was not captured.
bool print_vrrp_addresses(dissect_context *ctx, const uint8_t *p, unsigned count)
{
    for (unsigned i = 0; i < count; ++i) {
        const uint8_t *addr = p + 8 + 4 * i;
        if (!bytes_available(ctx, addr, 4))
            return false;
        PRINT("%c%s", i == 0 ? ' ' : ',', ipv4_to_name(ctx, get_span(addr, 4)));
    }
    return true;
}

} // namespace

void print_vrrp(dissect_context *ctx, const uint8_t *p, unsigned length, const uint8_t *ip_header, unsigned ttl)
{
    if (!bytes_available(ctx, p, 1)) {
        PRINT("[|vrrp]");
        return;
    }
    unsigned version = get_u8(p) >> 4;
    unsigned type = get_u8(p) & 0x0f;
    PRINT("VRRPv%u, %s", version, value_name(vrrp_type_names, "unknown type (%u)", type));
    if (ttl != 255)
        PRINT(", (ttl %u)", ttl);
    if ((version != 2 && version != 3) || type != 1)
        return;
    if (!bytes_available(ctx, p, 3)) {
        PRINT("[|vrrp]");
        return;
    }
    PRINT(", vrid %u, prio %u", unsigned(get_u8(p + 1)), unsigned(get_u8(p + 2)));
    if (!bytes_available(ctx, p, 6)) {
        PRINT("[|vrrp]");
        return;
    }
    unsigned auth_type = get_u8(p + 4);
    if (version == 2) {
        PRINT(", authtype %s", value_name(vrrp_auth_names, "#%d", auth_type));
        PRINT(", intvl %us, length %u", unsigned(get_u8(p + 5)), length);
    } else {
        unsigned interval = unsigned(auth_type & 0x0f) << 8 | get_u8(p + 5);
        PRINT(", intvl %ucs, length %u", interval, length);
    }
    if (ctx->verbose == 0)
        return;
    // The checksum field itself must lie in the captured message too.
    if (bytes_available(ctx, p, length) && bytes_available(ctx, p + 6, 2) &&
        vrrp_checksum_bad(ctx, p, length, ip_header, version))
        PRINT(", (bad vrrp cksum %x)", unsigned(get_be16(p + 6)));
    unsigned count = get_u8(p + 3);
    PRINT(", addrs");
    if (count > 1)
        PRINT("(%d)", int(count));
    PRINT(":");
    if (!print_vrrp_addresses(ctx, p, count)) {
        PRINT("[|vrrp]");
        return;
    }
    if (version != 2 || auth_type != 1)
        return;
    const uint8_t *password = p + 8 + 4 * count;
    if (!bytes_available(ctx, password, 1)) {
        PRINT("[|vrrp]");
        return;
    }
    PRINT(" auth \"");
    int cut = print_counted_string(ctx, password, 8, ctx->snapend);
    PRINT("\"");
    if (cut)
        PRINT("[|vrrp]");
}

void print_carp(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned ttl)
{
    if (!bytes_available(ctx, p, 1)) {
        PRINT("[|carp]");
        return;
    }
    unsigned first = get_u8(p);
    PRINT("CARPv%d-%s %d: ", int(first >> 4), (first & 0x0f) == 1 ? "advertise" : "unknown", int(length));
    if (ttl != 255)
        PRINT("[ttl=%d!] ", int(ttl));
    if (first != 0x21)
        return;
    if (!bytes_available(ctx, p, 6)) {
        PRINT("[|carp]");
        return;
    }
    PRINT("vhid=%d advbase=%d advskew=%d authlen=%d ", int(get_u8(p + 1)), int(get_u8(p + 5)),
          int(get_u8(p + 2)), int(get_u8(p + 3)));
    if (ctx->verbose && bytes_available(ctx, p, length) && bytes_available(ctx, p + 6, 2)) {
        checksum_vector range = {get_span(p, length), int32_t(length)};
        if (internet_checksum(&range, 1) != 0)
            PRINT(" (bad carp cksum %x!)", unsigned(get_be16(p + 6)));
    }
    if (!bytes_available(ctx, p, 16)) {
        PRINT("[|carp]");
        return;
    }
    PRINT("counter=%llu", static_cast<unsigned long long>(get_be64(p + 8)));
}
