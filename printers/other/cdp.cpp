// Cisco Discovery Protocol (SNAP OUI 0x00000c, pid 0x2000).
//
// Header: version (1), time to live in seconds (1), checksum (2).  Then
// type-length-value fields up to the end of the frame: type (2), length (2,
// counting these 4 bytes), value.  An address list value holds a 32-bit
// count, then per address: protocol type (1), protocol length (1), the
// protocol bytes, address length (2), the address.
#include "printers/other/cdp.h"

#include "names/names.h"

#include <cstring>

namespace {

// Types 15 and 21 have a name here but no value in cdp_field, so with -v their contents go to the
// hex dump, like those of unlisted types.
constexpr value_name_table cdp_field_names[] = {
    {1, "Device-ID"},
    {2, "Address"},
    {3, "Port-ID"},
    {4, "Capability"},
    {5, "Version String"},
    {6, "Platform"},
    {7, "Prefixes"},
    {8, "Protocol-Hello option"},
    {9, "VTP Management Domain"},
    {10, "Native VLAN ID"},
    {11, "Duplex"},
    {14, "ATA-186 VoIP VLAN request"},
    {15, "ATA-186 VoIP VLAN assignment"},
    {16, "power consumption"},
    {17, "MTU"},
    {18, "AVVID trust bitmap"},
    {19, "AVVID untrusted ports CoS"},
    {20, "System Name"},
    {21, "System Object ID (not decoded)"},
    {22, "Management Addresses"},
    {23, "Physical Location"},
    {0, nullptr},
};

// Each key is a single bit and several may be set: 0x29 is Router, L2 Switch and IGMP snooping
// together.
constexpr value_name_table cdp_capability_names[] = {
    {0x01, "Router"},
    {0x02, "Transparent Bridge"},
    {0x04, "Source Route Bridge"},
    {0x08, "L2 Switch"},
    {0x10, "L3 capable"},
    {0x20, "IGMP snooping"},
    {0x40, "L1 capable"},
    {0, nullptr},
};

enum cdp_field : uint16_t {
    cdp_device_id = 1,
    cdp_address = 2,
    cdp_port_id = 3,
    cdp_capability = 4,
    cdp_version = 5,
    cdp_platform = 6,
    cdp_prefixes = 7,
    cdp_protocol_hello = 8,
    cdp_vtp_domain = 9,
    cdp_native_vlan = 10,
    cdp_duplex = 11,
    cdp_voip_vlan_request = 14,
    cdp_power = 16,
    cdp_mtu = 17,
    cdp_trust_bitmap = 18,
    cdp_untrusted_cos = 19,
    cdp_system_name = 20,
    cdp_management_addresses = 22,
    cdp_location = 23,
};

// Compared as a whole with the protocol bytes of an address entry, which is why the protocol
// length must be found to be 8 first.
constexpr uint8_t ipv6_protocol[8] = {0xaa, 0xaa, 0x03, 0x00, 0x00, 0x00, 0x86, 0xdd};

// Zero takes the plural as well, giving "0 bytes".
const char *plural(unsigned n)
{
    return n == 1 ? "" : "s";
}

// The caller must have checked the n bytes; v + n is passed as the end of the text. An empty value
// prints as a pair of quotes.
void print_quoted(dissect_context *ctx, const uint8_t *v, unsigned n)
{
    PRINT("'");
    print_counted_string(ctx, v, n, v + n);
    PRINT("'");
}

// The version text, line by line, each line indented; the caller has
// checked the n bytes.
void print_version_text(dissect_context *ctx, const uint8_t *v, unsigned n)
{
    PRINT("\n\t  ");
    unsigned start = 0;
    for (unsigned i = 0; i < n; ++i) {
        if (get_u8(v + i) != '\n')
            continue;
        print_counted_string(ctx, v + start, i - start, v + i);
        PRINT("\n\t  ");
        // The next line begins after the newline, which is never printed itself. For "ab\ncd" the
        // loop prints two bytes and sets start to 3, and the call after the loop prints the other
        // two.
        start = i + 1;
    }
    print_counted_string(ctx, v + start, n - start, v + n);
}

// The value of a field at -v; false when it is shorter than its type needs.
bool print_field_value(dissect_context *ctx, uint16_t type, const uint8_t *v, unsigned n)
{
    // A false result ends the whole walk: print_fields passes it on and print_cdp prints the
    // truncation marker. Each fixed-size case therefore tests n before its first read, while
    // print_fields has already made sure that the n bytes were captured.
    switch (type) {
    case cdp_device_id:
    case cdp_port_id:
    case cdp_platform:
    case cdp_vtp_domain:
    case cdp_system_name:
        print_quoted(ctx, v, n);
        return true;
    case cdp_address:
    case cdp_management_addresses:
        return print_cdp_addresses(ctx, v, n) == 0;
    case cdp_capability:
        if (n < 4)
            return false;
        PRINT("(0x%08x): %s", get_be32(v), flag_names(cdp_capability_names, "none", get_be32(v)));
        return true;
    case cdp_version:
        print_version_text(ctx, v, n);
        return true;
    case cdp_prefixes:
        // An entry is four address bytes and one prefix length, so 10 bytes hold two prefixes and
        // 7 bytes are refused.
        if (n % 5 != 0)
            return false;
        PRINT(" IPv4 Prefixes (%d):", int(n / 5));
        for (unsigned i = 0; i < n; i += 5)
            PRINT(" %u.%u.%u.%u/%u", get_u8(v + i), get_u8(v + i + 1), get_u8(v + i + 2), get_u8(v + i + 3),
                  get_u8(v + i + 4));
        return true;
    case cdp_protocol_hello:
        // Nothing is decoded, but the result must be true so that the walk goes on; the name and
        // length are already printed.
        return true;
    case cdp_native_vlan:
        if (n < 2)
            return false;
        PRINT("%d", get_be16(v));
        return true;
    case cdp_duplex:
        if (n < 1)
            return false;
        PRINT("%s", get_u8(v) != 0 ? "full" : "half");
        return true;
    case cdp_voip_vlan_request:
        if (n < 3)
            return false;
        PRINT("app %d, vlan %d", get_u8(v), get_be16(v + 1));
        return true;
    case cdp_power: {
        uint32_t milliwatts = 0;
        // The number is built big-endian from however many bytes the field has: 0x3c 0x8c gives
        // 15500, printed as 15.50W. An empty value prints 0.00W.
        for (unsigned i = 0; i < n; ++i)
            milliwatts = milliwatts << 8 | get_u8(v + i);
        PRINT("%1.2fW", milliwatts / 1000.0);
        return true;
    }
    case cdp_mtu:
        if (n < 4)
            return false;
        PRINT("%u bytes", get_be32(v));
        return true;
    case cdp_trust_bitmap:
    case cdp_untrusted_cos:
        if (n < 1)
            return false;
        PRINT("0x%02x", get_u8(v));
        return true;
    case cdp_location:
        if (n < 1)
            return false;
        PRINT("0x%02x", get_u8(v));
        // The first byte is a number and any further bytes are text, so the slash appears only
        // when there is text to follow it.
        if (n > 1) {
            PRINT("/");
            print_counted_string(ctx, v + 1, n - 1, v + n);
        }
        return true;
    default:
        print_unknown_data(ctx, v, "\n\t  ", int(n));
        return true;
    }
}

void print_hex_bytes(dissect_context *ctx, const uint8_t *p, unsigned n)
{
    for (unsigned i = 0; i < n; ++i)
        PRINT(" %02x", get_u8(p + i));
}

// The walk over the fields; false when it stopped at a truncation.
bool print_fields(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    // The walk starts after the 4-byte header. The step is the field's own length, added at the
    // end of the body: a field of length 10 at offset 4 has a 6-byte value and is followed by one
    // at 14.
    for (unsigned at = 4; at < length;) {
        const uint8_t *f = p + at;
        if (!bytes_available(ctx, f, 4))
            return false;
        const uint16_t type = get_be16(f);
        const unsigned field_length = get_be16(f + 2);
        const char *name = value_name(cdp_field_names, "unknown field type", type);
        // A length below 4 would make the unsigned subtraction below wrap, and a length of 0 would
        // keep the loop in place. The start of the next field is unknown, so the walk ends; it
        // returns true because the message is already printed and this is no truncation.
        if (field_length < 4) {
            if (ctx->verbose)
                PRINT("\n\t%s (0x%02x), TLV length: %u byte%s (too short)", name, type, field_length,
                      plural(field_length));
            else
                PRINT(", %s TLV length %u too short", name, field_length);
            return true;
        }
        const unsigned n = field_length - 4;
        const uint8_t *v = f + 4;
        // The whole value must be captured before any of it is decoded, and this holds without -v
        // too, where most values are only stepped over.
        if (!bytes_available(ctx, v, n))
            return false;
        if (ctx->verbose) {
            PRINT("\n\t%s (0x%02x), value length: %u byte%s: ", name, type, n, plural(n));
            if (!print_field_value(ctx, type, v, n))
                return false;
        } else if (type == cdp_device_id) {
            PRINT(", Device-ID ");
            print_quoted(ctx, v, n);
        }
        at += field_length;
    }
    return true;
}

} // namespace

// Returns 0 when the list was printed and -1 when it runs past the value or the capture. It makes
// its own capture checks, so it does not depend on those in print_fields.
int print_cdp_addresses(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    // The n bytes at offset at lie within the value and were captured.
    auto have = [&](unsigned at, unsigned n) {
        // Comparing n with length - at avoids the wrap that at + n could have, and testing at <=
        // length first keeps the subtraction from going below zero.
        return at <= length && n <= length - at && bytes_available(ctx, p + at, n);
    };
    if (!have(0, 4))
        return -1;
    uint32_t count = get_be32(p);
    unsigned at = 4;
    // The list ends at whichever runs out first, so a count larger than the number of entries is
    // accepted when the value ends exactly after an entry.
    while (at < length && count > 0) {
        if (!have(at, 2))
            return -1;
        const uint8_t pt = get_u8(p + at);
        const uint8_t pl = get_u8(p + at + 1);
        const unsigned protocol = at + 2;
        // The two extra bytes are the address length read next. For a first IPv4 entry the
        // protocol byte is at 6, the address length at 7, the address at 9 and the next entry at
        // 13.
        if (!have(protocol, pl + 2u))
            return -1;
        const unsigned al = get_be16(p + protocol + pl);
        const unsigned address = protocol + pl + 2;
        if (!have(address, al))
            return -1;
        // The name lookups need exactly 4 or 16 address bytes, so an entry with the right protocol
        // but another length falls through to the raw form.
        if (pt == 1 && pl == 1 && get_u8(p + protocol) == 0xcc && al == 4) {
            PRINT("IPv4 (%u) %s", count, ipv4_to_name(ctx, get_span(p + address, 4)));
        } else if (pt == 2 && pl == 8 && al == 16 &&
                   memcmp(get_span(p + protocol, 8), ipv6_protocol, sizeof ipv6_protocol) == 0) {
            PRINT("IPv6 (%u) %s", count, ipv6_to_name(ctx, get_span(p + address, 16)));
        } else {
            PRINT("pt=0x%02x, pl=%d, pb=", pt, pl);
            print_hex_bytes(ctx, p + protocol, pl);
            PRINT(", al=%d, a=", int(al));
            print_hex_bytes(ctx, p + address, al);
        }
        at = address + al;
        // The count goes down as entries are printed, so the number in brackets is how many are
        // left, this one included: two addresses show (2), then (1). The space is put only between
        // entries.
        if (--count != 0)
            PRINT(" ");
    }
    return 0;
}

void print_cdp(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen)
{
    if (caplen < 4 || !bytes_available(ctx, p, 4)) {
        PRINT("%s", "[|cdp]");
        return;
    }
    PRINT("CDPv%u, ttl: %us", get_u8(p), get_u8(p + 1));
    if (ctx->verbose)
        PRINT(", checksum: 0x%04x (unverified), length %u", get_be16(p + 2), length);
    // Fields decoded before the failure stay in the output, and the marker follows them.
    if (!print_fields(ctx, p, length)) {
        PRINT("%s", "[|cdp]");
        return;
    }
    if (!ctx->verbose)
        PRINT(", length %u", caplen);
}
