// Cisco NetFlow export datagrams, versions 1, 5 and 6 (Cisco's published
// export formats; versions 9 and 10, the template-based ones, are decoded
// in flow_export.cpp).  Reached from UDP only with -T cnfp.
//
// Header, big-endian: version (0-1), record count (2-3), router uptime in
// milliseconds (4-7), export time in seconds (8-11) and nanoseconds
// (12-15); versions 5 and 6 add the flow sequence number (16-19) and 4
// further bytes: 16 bytes for version 1, 24 for 5 and 6.
//
// Flow record: source, destination and next-hop addresses (0-11), input and
// output interface (12-15), packets (16-19), bytes (20-23), first and last
// packet in uptime milliseconds (24-31), source and destination port
// (32-35), then per version: version 1 has the protocol (38), type of
// service (39) and TCP flags (40) in a 48-byte record; version 5 the TCP
// flags (37), protocol (38), type of service (39), source and destination
// AS (40-43) and prefix lengths (44, 45) in a 48-byte record; version 6 adds
// the input and output encapsulation sizes (46, 47) and the peer's next hop
// (48-51) in a 52-byte record.
#include "printers/application/netflow.h"

#include <netdb.h>

#include <cstdio>
#include <cstring>

namespace {

const char tstr[] = "[|cnfp]";

constexpr unsigned netflow_v1_header_length = 16;
constexpr unsigned netflow_v56_header_length = 24;
constexpr unsigned netflow_v1_record_length = 48;
constexpr unsigned netflow_v5_record_length = 48;
constexpr unsigned netflow_v6_record_length = 52;
constexpr unsigned IPPROTO_TCP_NUMBER = 6;

// The layout of one export version.
struct netflow_version_row {
    unsigned version;
    unsigned header_length;
    unsigned record_length;
    unsigned tcp_flags_offset;
};

constexpr netflow_version_row netflow_versions[] = {
    {1, netflow_v1_header_length, netflow_v1_record_length, 40},
    {5, netflow_v56_header_length, netflow_v5_record_length, 37},
    {6, netflow_v56_header_length, netflow_v6_record_length, 37},
};

constexpr value_name_table netflow_tcp_flag_letters[] = {
    {0x01, "F"}, {0x02, "S"}, {0x04, "R"}, {0x08, "P"}, {0x10, "A"}, {0x20, "U"}, {0, nullptr},
};

// The system's protocol database, asked once per number with
// getprotobynumber and remembered for the whole run.
const char *netflow_protocol_name(unsigned protocol)
{
    static bool asked[256];
    static const char *names[256];
    if (protocol > 255)
        return nullptr;
    if (!asked[protocol]) {
        asked[protocol] = true;
        if (const protoent *pe = getprotobynumber(int(protocol)); pe != nullptr && pe->p_name != nullptr) {
            char *copy = strdup(pe->p_name);
            if (copy == nullptr)
                report_error("netflow_protocol_name: strdup");
            names[protocol] = copy;
        }
    }
    return names[protocol];
}

// The dotted form of the address at p (4 bytes captured), never a name.
const char *netflow_address(const uint8_t *p, char *buffer, size_t size)
{
    snprintf(buffer, size, "%u.%u.%u.%u", get_u8(p), get_u8(p + 1), get_u8(p + 2), get_u8(p + 3));
    return buffer;
}

// One flow record at r, captured whole.
void print_netflow_record(dissect_context *ctx, const netflow_version_row *row, const uint8_t *r)
{
    char address[16];
    char prefix[8];
    char as_number[8];
    bool extended = row->version != 1;

    uint32_t first = get_be32(r + 24);
    uint32_t last = get_be32(r + 28);
    PRINT("\n  started %u.%03u, last %u.%03u", first / 1000, first % 1000, last / 1000, last % 1000);

    prefix[0] = as_number[0] = '\0';
    if (extended) {
        snprintf(prefix, sizeof prefix, "/%u", unsigned(get_u8(r + 44)));
        snprintf(as_number, sizeof as_number, ":%u", unsigned(get_be16(r + 40)));
    }
    PRINT("\n    %s%s%s:%u ", netflow_address(r, address, sizeof address), prefix, as_number,
          unsigned(get_be16(r + 32)));
    if (extended) {
        snprintf(prefix, sizeof prefix, "/%d", int(get_u8(r + 45)));
        snprintf(as_number, sizeof as_number, ":%u", unsigned(get_be16(r + 42)));
    }
    PRINT("> %s%s%s:%u ", netflow_address(r + 4, address, sizeof address), prefix, as_number,
          unsigned(get_be16(r + 34)));
    PRINT(">> %s\n    ", netflow_address(r + 8, address, sizeof address));

    unsigned protocol = get_u8(r + 38);
    const char *name = netflow_protocol_name(protocol);
    if (name != nullptr && !ctx->numeric)
        PRINT("%s ", name);
    else
        PRINT("%u ", protocol);
    if (name != nullptr && protocol == IPPROTO_TCP_NUMBER) {
        unsigned flags = get_u8(r + row->tcp_flags_offset);
        for (const value_name_table *f = netflow_tcp_flag_letters; f->name != nullptr; ++f)
            if (flags & f->value)
                PRINT("%s", f->name);
        if (flags != 0)
            PRINT(" ");
    }

    char encaps[24] = "";
    if (row->version == 6)
        snprintf(encaps, sizeof encaps, "(%u<>%u encaps)", unsigned(get_u8(r + 46)), unsigned(get_u8(r + 47)));
    PRINT("tos %u, %u (%u octets) %s", unsigned(get_u8(r + 39)), get_be32(r + 16), get_be32(r + 20), encaps);
}

} // namespace

void print_netflow(dissect_context *ctx, const uint8_t *p)
{
    if (!bytes_available(ctx, p, 2)) {
        PRINT("%s", tstr);
        return;
    }
    unsigned version = get_be16(p);
    const netflow_version_row *row = nullptr;
    for (const netflow_version_row &v : netflow_versions)
        if (v.version == version)
            row = &v;
    if (row == nullptr) {
        PRINT("NetFlow v%x", version);
        return;
    }
    if (!bytes_available(ctx, p, row->header_length)) {
        PRINT("%s", tstr);
        return;
    }
    unsigned count = get_be16(p + 2);
    uint32_t uptime = get_be32(p + 4);
    PRINT("NetFlow v%x, %u.%03u uptime, %u.%09u, ", version, uptime / 1000, uptime % 1000, get_be32(p + 8),
          get_be32(p + 12));
    if (row->version != 1)
        PRINT("#%u, ", get_be32(p + 16));
    PRINT("%2u recs", count);

    const uint8_t *r = p + row->header_length;
    for (unsigned i = 0; i < count; ++i) {
        if (!bytes_available(ctx, r, row->record_length)) {
            PRINT("%s", tstr);
            return;
        }
        print_netflow_record(ctx, row, r);
        r += row->record_length;
    }
}
