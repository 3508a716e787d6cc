// RIPng, routing information for IPv6 (RFC 2080), on UDP port 521.
//
// Message: command 0 (1 request, 2 response), version 1, two reserved
// bytes, then route entries of 20 bytes: IPv6 prefix 0-15, route tag
// 16-17, prefix length 18, metric 19.
#include "printers/application/ripng.h"

#include "names/names.h"

namespace {

constexpr unsigned ripng_header_length = 4;
constexpr unsigned ripng_entry_length = 20;
constexpr unsigned ripng_infinity = 16;

enum ripng_command : uint8_t { RIPNG_REQUEST = 1, RIPNG_RESPONSE = 2 };

// A request for the whole table: one entry, prefix ::, metric infinity.
bool is_table_request(dissect_context *ctx, const uint8_t *entry)
{
    if (!bytes_available(ctx, entry, ripng_entry_length) || get_u8(entry + 19) != ripng_infinity)
        return false;
    for (unsigned i = 0; i < 16; ++i)
        if (get_u8(entry + i) != 0)
            return false;
    return true;
}

// Every whole captured entry of the message; with_metric takes each
// entry's own metric (responses), else none is shown (requests).
void print_ripng_entries(dissect_context *ctx, const uint8_t *p, unsigned usable, bool with_metric)
{
    const char *separator = ctx->verbose >= 2 ? "\n\t" : " ";
    for (unsigned at = ripng_header_length; usable - at >= ripng_entry_length; at += ripng_entry_length) {
        const uint8_t *entry = p + at;
        PRINT("%s", separator);
        print_ripng_entry(ctx, entry, with_metric ? get_u8(entry + 19) : 0);
    }
}

} // namespace

void print_ripng_entry(dissect_context *ctx, const uint8_t *entry, unsigned metric)
{
    PRINT("%s/%d", ipv6_to_name(ctx, get_span(entry, 16)), int(get_u8(entry + 18)));
    unsigned tag = get_be16(entry + 16);
    if (tag != 0)
        PRINT(" [%d]", int(tag));
    if (metric != 0)
        PRINT(" (%d)", int(metric));
}

void print_ripng(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    size_t captured = bytes_left(ctx, p);
    unsigned usable = captured < length ? unsigned(captured) : length;
    if (usable <= 3)
        return;
    unsigned command = get_u8(p);
    unsigned version = get_u8(p + 1);
    unsigned entries = length / ripng_entry_length;
    bool exact = length - ripng_header_length == entries * ripng_entry_length;
    switch (command) {
    case RIPNG_REQUEST:
        if (entries == 1 && is_table_request(ctx, p + ripng_header_length)) {
            PRINT(" ripng-req dump");
            break;
        }
        if (exact)
            PRINT(" ripng-req %d:", int(entries));
        else
            PRINT(" ripng-req %d[%u]:", int(entries), length);
        print_ripng_entries(ctx, p, usable, false);
        break;
    case RIPNG_RESPONSE:
        if (exact)
            PRINT(" ripng-resp %d:", int(entries));
        else
            PRINT(" ripng-resp %d[%u]:", int(entries), length);
        print_ripng_entries(ctx, p, usable, true);
        if ((usable - ripng_header_length) % ripng_entry_length != 0)
            PRINT("[|ripng]");
        break;
    default:
        PRINT(" ripng-%d ?? %u", int(command), length);
        break;
    }
    if (version != 1)
        PRINT(" [vers %d]", int(version));
}
