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
#include "dissect/cursor.h"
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
// behind commas.
void print_vrrp_addresses(dissect_context *ctx, cursor &c, unsigned count)
{
    for (unsigned i = 0; i < count; ++i) {
        const uint8_t *addr = c.span(4);
        if (addr == nullptr)
            return;
        PRINT("%c%s", i == 0 ? ' ' : ',', ipv4_to_name(ctx, addr));
    }
}

} // namespace

void print_vrrp(dissect_context *ctx, const uint8_t *p, unsigned length, const uint8_t *ip_header, unsigned ttl)
{
    cursor c = make_cursor(ctx, p, length);
    const cursor whole = c;
    unsigned first = c.u8();
    if (print_truncated(ctx, c, "vrrp", marker_tight))
        return;
    unsigned version = first >> 4;
    unsigned type = first & 0x0f;
    PRINT("VRRPv%u, %s", version, value_name(vrrp_type_names, "unknown type (%u)", type));
    if (ttl != 255)
        PRINT(", (ttl %u)", ttl);
    if ((version != 2 && version != 3) || type != 1)
        return;
    unsigned vrid = c.u8();
    unsigned priority = c.u8();
    if (print_truncated(ctx, c, "vrrp", marker_tight))
        return;
    PRINT(", vrid %u, prio %u", vrid, priority);
    unsigned count = c.u8();
    unsigned auth_type = c.u8();
    unsigned interval = c.u8();
    if (print_truncated(ctx, c, "vrrp", marker_tight))
        return;
    if (version == 2) {
        PRINT(", authtype %s", value_name(vrrp_auth_names, "#%d", auth_type));
        PRINT(", intvl %us, length %u", interval, length);
    } else {
        interval |= (auth_type & 0x0f) << 8;
        PRINT(", intvl %ucs, length %u", interval, length);
    }
    if (ctx->verbose == 0)
        return;
    // The checksum field itself must lie in the captured message too.
    unsigned checksum = c.be16();
    if (c.ok() && whole.has(length) && vrrp_checksum_bad(ctx, p, length, ip_header, version))
        PRINT(", (bad vrrp cksum %x)", checksum);
    PRINT(", addrs");
    if (count > 1)
        PRINT("(%d)", int(count));
    PRINT(":");
    print_vrrp_addresses(ctx, c, count);
    if (print_truncated(ctx, c, "vrrp", marker_tight))
        return;
    if (version != 2 || auth_type != 1)
        return;
    if (!c.need(1)) {
        print_truncated(ctx, c, "vrrp", marker_tight);
        return;
    }
    PRINT(" auth \"");
    int cut = print_counted_string(ctx, c.pos(), 8, ctx->snapend);
    PRINT("\"");
    if (cut)
        PRINT("[|vrrp]");
}

void print_carp(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned ttl)
{
    cursor c = make_cursor(ctx, p, length);
    const cursor whole = c;
    unsigned first = c.u8();
    if (print_truncated(ctx, c, "carp", marker_tight))
        return;
    PRINT("CARPv%d-%s %d: ", int(first >> 4), (first & 0x0f) == 1 ? "advertise" : "unknown", int(length));
    if (ttl != 255)
        PRINT("[ttl=%d!] ", int(ttl));
    if (first != 0x21)
        return;
    unsigned vhid = c.u8();
    unsigned skew = c.u8();
    unsigned authlen = c.u8();
    c.skip(1);
    unsigned base = c.u8();
    if (print_truncated(ctx, c, "carp", marker_tight))
        return;
    PRINT("vhid=%d advbase=%d advskew=%d authlen=%d ", int(vhid), int(base), int(skew), int(authlen));
    unsigned checksum = c.be16();
    if (ctx->verbose && c.ok() && whole.has(length)) {
        checksum_vector range = {get_span(p, length), int32_t(length)};
        if (internet_checksum(&range, 1) != 0)
            PRINT(" (bad carp cksum %x!)", checksum);
    }
    uint64_t counter = c.be64();
    if (print_truncated(ctx, c, "carp", marker_tight))
        return;
    PRINT("counter=%llu", static_cast<unsigned long long>(counter));
}
