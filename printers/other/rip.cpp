// RIP, the Routing Information Protocol, versions 1 and 2 (RFC 1058,
// RFC 2453) on UDP port 520, with the version-2 authentication entries:
// simple password (RFC 2453) and the keyed-MD5 header and trailer
// (RFC 2082).
//
// Message: command 0, version 1, two unused bytes, then 20-byte entries:
// address family 0-1, route tag 2-3, address 4-7, netmask 8-11, next hop
// 12-15, metric 16-19 (version 1 leaves tag, netmask and next hop zero).
// A version-2 entry of family 0xffff authenticates the message: bytes 2-3
// give the authentication type, bytes 4-19 its data.
#include "printers/other/rip.h"

#include "names/names.h"

namespace {

constexpr unsigned rip_header_length = 4;
constexpr unsigned rip_entry_length = 20;
constexpr uint16_t rip_auth_family = 0xffff;

enum rip_command : uint8_t {
    RIP_REQUEST = 1, RIP_RESPONSE = 2, RIP_TRACE_ON = 3, RIP_TRACE_OFF = 4, RIP_POLL = 5, RIP_POLL_ENTRY = 6,
};

enum rip_auth_type : uint16_t { RIP_AUTH_TRAILER = 1, RIP_AUTH_SIMPLE = 2, RIP_AUTH_MD5 = 3 };

constexpr value_name_table rip_command_names[] = {
    {RIP_REQUEST, "Request"},
    {RIP_RESPONSE, "Response"},
    {RIP_TRACE_ON, "Trace on"},
    {RIP_TRACE_OFF, "Trace off"},
    {RIP_POLL, "Poll"},
    {RIP_POLL_ENTRY, "Poll Entry"},
    {0, nullptr},
};

// BSD address families as the loopback link types number them.
constexpr value_name_table bsd_af_names[] = {
    {2, "IPv4"},
    {6, "NS"},
    {7, "ISO"},
    {16, "Appletalk"},
    {23, "IPX"},
    {24, "IPv6"},
    {28, "IPv6"},
    {30, "IPv6"},
    {0, nullptr},
};

// A version-1 entry; only families 0 and 2 with zero tag, netmask and next
// hop are routes, anything else is shown as bytes.
void print_rip_v1_entry(dissect_context *ctx, const uint8_t *e)
{
    unsigned family = get_be16(e);
    if (family != 0 && family != 2) {
        PRINT("\n\t AFI %s, ", value_name(bsd_af_names, "Unknown (%u)", family));
        print_unknown_data(ctx, e, "\n\t  ", int(rip_entry_length));
        return;
    }
    if (get_be16(e + 2) != 0 || get_be32(e + 8) != 0 || get_be32(e + 12) != 0) {
        print_unknown_data(ctx, e, "\n\t  ", int(rip_entry_length));
        return;
    }
    const char *address = ipv4_to_name(ctx, get_span(e + 4, 4));
    if (family == 0)
        PRINT("\n\t  AFI 0, %s, metric: %u", address, get_be32(e + 16));
    else
        PRINT("\n\t  %s, metric: %u", address, get_be32(e + 16));
}

// A version-2 authentication entry.  Returns false when it ends the walk
// (the MD5 trailer runs to the end of the message).
bool print_rip_auth_entry(dissect_context *ctx, const uint8_t *e, unsigned left)
{
    unsigned type = get_be16(e + 2);
    switch (type) {
    case RIP_AUTH_SIMPLE: {
        char text[17];
        for (unsigned i = 0; i < 16; ++i) {
            uint8_t c = get_u8(e + 4 + i);
            text[i] = c >= 0x20 && c <= 0x7e ? char(c) : '.';
        }
        text[16] = '\0';
        PRINT("\n\t  Simple Text Authentication data: %s", text);
        return true;
    }
    case RIP_AUTH_MD5:
        PRINT("\n\t  Auth header:");
        PRINT(" Packet Len %u,", unsigned(get_be16(e + 4)));
        PRINT(" Key-ID %u,", unsigned(get_u8(e + 6)));
        PRINT(" Auth Data Len %u,", unsigned(get_u8(e + 7)));
        PRINT(" SeqNo %u,", get_be32(e + 8));
        PRINT(" MBZ %u,", get_be32(e + 12));
        PRINT(" MBZ %u", get_be32(e + 16));
        return true;
    case RIP_AUTH_TRAILER:
        PRINT("\n\t  Auth trailer:");
        print_unknown_data(ctx, e + 4, "\n\t  ", int(left));
        return false;
    default:
        PRINT("\n\t  Unknown (%u) Authentication data:", type);
        print_unknown_data(ctx, e + 4, "\n\t  ", int(left));
        return true;
    }
}

// A version-2 entry other than authentication.
void print_rip_v2_entry(dissect_context *ctx, const uint8_t *e)
{
    unsigned family = get_be16(e);
    if (family != 0 && family != 2) {
        PRINT("\n\t  AFI %s", value_name(bsd_af_names, "Unknown (%u)", family));
        print_unknown_data(ctx, e + 2, "\n\t  ", int(rip_entry_length - 2));
        return;
    }
    PRINT("\n\t  AFI %s, %15s/%-2d, tag 0x%04x, metric: %u, next-hop: ", value_name(bsd_af_names, "%u", family),
          ipv4_to_name(ctx, get_span(e + 4, 4)), mask_to_prefix_len(get_be32(e + 8)), unsigned(get_be16(e + 2)),
          get_be32(e + 16));
    if (get_be32(e + 12) != 0)
        PRINT("%s", ipv4_to_name(ctx, get_span(e + 12, 4)));
    else
        PRINT("self");
}

// The entries of a request or response, over the usable bytes only.
void print_rip_entries(dissect_context *ctx, const uint8_t *p, unsigned usable, unsigned version)
{
    unsigned at = rip_header_length;
    while (usable - at >= rip_entry_length) {
        const uint8_t *e = p + at;
        if (version == 1) {
            print_rip_v1_entry(ctx, e);
        } else if (version == 2) {
            if (get_be16(e) == rip_auth_family) {
                if (!print_rip_auth_entry(ctx, e, usable - at)) {
                    at = usable;
                    break;
                }
            } else {
                print_rip_v2_entry(ctx, e);
            }
        } else {
            break;
        }
        at += rip_entry_length;
    }
    if (at < usable)
        PRINT("[|rip]");
}

} // namespace

void print_rip(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    size_t captured = bytes_left(ctx, p);
    unsigned usable = captured < length ? unsigned(captured) : length;
    if (usable < rip_header_length) {
        PRINT(" %s", "[|rip]");
        return;
    }
    unsigned command = get_u8(p);
    unsigned version = get_u8(p + 1);
    PRINT("%sRIPv%u", ctx->verbose > 0 ? "\n\t" : "", version);
    if (version == 0) {
        print_unknown_data(ctx, p, "\n\t", int(length));
        return;
    }
    PRINT(", %s, length: %u", value_name(rip_command_names, "unknown command (%u)", command), length);
    if (ctx->verbose == 0)
        return;
    switch (command) {
    case RIP_REQUEST:
    case RIP_RESPONSE:
        PRINT(", routes: %u%s", length / rip_entry_length, version == 2 ? " or less" : "");
        print_rip_entries(ctx, p, usable, version);
        break;
    case RIP_TRACE_OFF:
    case RIP_POLL:
    case RIP_POLL_ENTRY:
        break;
    default:
        if (ctx->verbose == 1)
            print_unknown_data(ctx, p, "\n\t", int(length));
        break;
    }
    if (ctx->verbose > 1)
        print_unknown_data(ctx, p, "\n\t", int(length));
}
