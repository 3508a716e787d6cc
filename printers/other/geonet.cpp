// ETSI EN 302 636-4-1 GeoNetworking (ethertypes 0x8947 and the old 0x0707).
//
// Basic header, 4 bytes: version (bits 7-4) and next header (bits 3-0: 1
// common header, 2 secured packet), reserved, lifetime (multiplier in bits
// 7-2, base in bits 1-0: 50 ms, 1 s, 10 s, 100 s), remaining hop limit.
// Common header, 8 bytes: next header (bits 7-4: BTP-A, BTP-B, IPv6),
// header type and subtype (4 bits each), traffic class, flags (bit 7
// mobile), payload length (2), maximum hop limit, reserved.  Then by header
// type: a sequence number and 2 reserved bytes for the forwarded types,
// the source long position vector (GN address 8, timestamp 4, latitude and
// longitude 4 each in 1/10 micro degrees, position accuracy bit and speed
// 2 in 0.01 m/s, heading 2 in 0.1 degree), and a destination short
// position vector (unicast) or geographical area (anycast, broadcast).
#include "printers/other/geonet.h"

#include "names/names.h"
#include "printers/other/l2_text.h"

namespace {

constexpr value_name_table basic_next_header_names[] = {
    {0, "Any"},
    {1, "Common"},
    {2, "Secured"},
    {0, nullptr},
};

constexpr value_name_table common_next_header_names[] = {
    {0, "Any"},
    {1, "BTP-A"},
    {2, "BTP-B"},
    {3, "IPv6"},
    {0, nullptr},
};

// Header type and subtype as one byte.
constexpr value_name_table header_type_names[] = {
    {0x00, "Any"},
    {0x10, "Beacon"},
    {0x20, "GeoUnicast"},
    {0x30, "GeoAnycast circle"},
    {0x31, "GeoAnycast rectangle"},
    {0x32, "GeoAnycast ellipse"},
    {0x40, "GeoBroadcast circle"},
    {0x41, "GeoBroadcast rectangle"},
    {0x42, "GeoBroadcast ellipse"},
    {0x50, "Single-hop broadcast"},
    {0x51, "Topologically-scoped broadcast"},
    {0x60, "Location service request"},
    {0x61, "Location service reply"},
    {0, nullptr},
};

constexpr unsigned lifetime_base_ms[] = {50, 1000, 10000, 100000};

constexpr const char *indent0 = "\n\t";

// A signed 32-bit angle in tenths of a micro degree.
void print_angle(dissect_context *ctx, const char *label, uint32_t raw)
{
    int64_t v = int32_t(raw);
    uint64_t a = uint64_t(v < 0 ? -v : v);
    PRINT("%s %s%llu.%07llu", label, v < 0 ? "-" : "", static_cast<unsigned long long>(a / 10000000),
          static_cast<unsigned long long>(a % 10000000));
}

void print_gn_address(dissect_context *ctx, const uint8_t *a)
{
    unsigned head = get_be16(a);
    PRINT("%s, station type %u%s", mac48_to_name(ctx, a + 2), (head >> 10) & 0x1f, head & 0x8000 ? ", manual" : "");
}

// A long position vector (24 bytes).
bool print_long_position(dissect_context *ctx, cursor &c, const char *label)
{
    const uint8_t *address = c.span(8);
    uint32_t timestamp = c.be32();
    uint32_t latitude = c.be32();
    uint32_t longitude = c.be32();
    unsigned speed = c.be16();
    unsigned heading = c.be16();
    if (!c.ok())
        return false;
    PRINT("%s%s ", indent0, label);
    print_gn_address(ctx, address);
    PRINT("%s  timestamp %ums, ", indent0, timestamp);
    print_angle(ctx, "latitude", latitude);
    print_angle(ctx, ", longitude", longitude);
    int sp = int(speed & 0x7fff);
    if (sp & 0x4000)
        sp -= 0x8000;
    unsigned magnitude = unsigned(sp < 0 ? -sp : sp);
    PRINT(", speed %s%u.%02u m/s, heading %u.%u, accuracy %s", sp < 0 ? "-" : "", magnitude / 100, magnitude % 100,
          heading / 10, heading % 10, speed & 0x8000 ? "within bounds" : "unknown");
    return true;
}

} // namespace

void print_geonet(dissect_context *ctx, const uint8_t *eth, const uint8_t *p, unsigned length)
{
    (void)eth;
    cursor c = make_cursor(ctx, p, length);
    unsigned first = c.u8();
    c.skip(1);
    unsigned lifetime = c.u8();
    unsigned hops = c.u8();
    if (print_truncated(ctx, c, "geonet"))
        return;
    unsigned next = first & 0x0f;
    unsigned life_ms = (lifetime >> 2) * lifetime_base_ms[lifetime & 3];
    PRINT("GeoNetv%u", first >> 4);
    cursor s = c;
    unsigned common_first = s.u8();
    unsigned type = s.u8();
    if (next == 1 && s.ok())
        PRINT(", %s", value_name(header_type_names, "header type 0x%02x", type));
    else if (next != 1)
        PRINT(", %s", value_name(basic_next_header_names, "next header %u", next));
    PRINT(", lifetime %u.%03us, RHL %u, length %u", life_ms / 1000, life_ms % 1000, hops, length);
    if (next == 1 && !s.ok()) {
        print_truncated(ctx, s, "geonet");
        return;
    }
    if (ctx->verbose == 0 || next != 1)
        return;
    c.skip(2);
    unsigned traffic = c.u8();
    unsigned flags = c.u8();
    unsigned payload = c.be16();
    unsigned max_hops = c.u8();
    c.skip(1);
    if (print_truncated(ctx, c, "geonet"))
        return;
    PRINT("%snext header %s (%u), traffic class %u%s%s, %s, payload length %u, max hop limit %u", indent0,
          value_name(common_next_header_names, "Unknown", common_first >> 4), common_first >> 4, traffic & 0x3f,
          traffic & 0x80 ? ", store-carry-forward" : "", traffic & 0x40 ? ", channel offload" : "",
          flags & 0x80 ? "mobile" : "stationary", payload, max_hops);
    unsigned ht = type >> 4;
    bool has_sequence = (ht >= 2 && ht <= 4) || type == 0x51 || ht == 6;
    if (has_sequence) {
        unsigned sequence = c.be16();
        c.skip(2);
        if (c.ok())
            PRINT("%ssequence number %u", indent0, sequence);
    }
    if (ht >= 1 && ht <= 6 && !print_long_position(ctx, c, "source")) {
        print_truncated(ctx, c, "geonet");
        return;
    }
    if (type == 0x50) {
        c.skip(4); // media-dependent data
    } else if (ht == 2 || type == 0x61) {
        const uint8_t *address = c.span(8);
        uint32_t timestamp = c.be32();
        uint32_t latitude = c.be32();
        uint32_t longitude = c.be32();
        if (c.ok()) {
            PRINT("%sdestination ", indent0);
            print_gn_address(ctx, address);
            PRINT("%s  timestamp %ums, ", indent0, timestamp);
            print_angle(ctx, "latitude", latitude);
            print_angle(ctx, ", longitude", longitude);
        }
    } else if (ht == 3 || ht == 4) {
        uint32_t latitude = c.be32();
        uint32_t longitude = c.be32();
        unsigned a = c.be16();
        unsigned b = c.be16();
        unsigned angle = c.be16();
        c.skip(2);
        if (c.ok()) {
            PRINT("%sarea ", indent0);
            print_angle(ctx, "latitude", latitude);
            print_angle(ctx, ", longitude", longitude);
            PRINT(", distance a %um, b %um, angle %u", a, b, angle);
        }
    } else if (type == 0x60) {
        const uint8_t *address = c.span(8);
        if (c.ok()) {
            PRINT("%srequested ", indent0);
            print_gn_address(ctx, address);
        }
    }
    if (print_truncated(ctx, c, "geonet"))
        return;
    if (!c.empty()) {
        PRINT("%s%s payload, length %u", indent0, value_name(common_next_header_names, "Unknown", common_first >> 4),
              c.declared_left());
        print_undecoded(ctx, c, "\n\t  ");
        print_truncated(ctx, c, "geonet");
    }
}
