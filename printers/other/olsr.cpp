// OLSR, optimized link state routing (RFC 3626), UDP port 698; over IPv6
// addresses are 16 bytes.
//
// Packet header: length (2), packet sequence number (2); messages follow.
// Message header: type (1), validity time (1, mantissa and exponent),
// message size with its header (2), originator address, time to live (1),
// hop count (1), message sequence number (2); the body.
//   HELLO (1): reserved (2), hello interval (1), willingness (1), then link
//     message blocks: link code (1), reserved (1), block size with its
//     header (2), neighbour interface addresses.
//   TC (2): advertised neighbour sequence number (2), reserved (2),
//     advertised neighbour addresses.
//   MID (3): interface addresses.
//   HNA (4): network address and netmask pairs.
// Times are C * (1 + a/16) * 2^b seconds, C = 1/16, a the high and b the
// low nibble.
#include "printers/other/olsr.h"

#include "dissect/cursor.h"
#include "names/names.h"

namespace {

constexpr value_name_table olsr_message_names[] = {
    {1, "Hello"},
    {2, "TC"},
    {3, "MID"},
    {4, "HNA"},
    {201, "Hello-LQ"},
    {202, "TC-LQ"},
    {0, nullptr},
};

constexpr value_name_table link_type_names[] = {
    {0, "Unspecified"},
    {1, "Asymmetric"},
    {2, "Symmetric"},
    {3, "Lost"},
    {0, nullptr},
};

constexpr value_name_table neighbor_type_names[] = {
    {0, "Not a neighbor"},
    {1, "Symmetric neighbor"},
    {2, "MPR neighbor"},
    {0, nullptr},
};

enum : uint8_t { OLSR_HELLO = 1, OLSR_TC = 2, OLSR_MID = 3, OLSR_HNA = 4 };

// The encoded time in milliseconds.
unsigned olsr_time_ms(unsigned v)
{
    unsigned a = v >> 4;
    unsigned b = v & 0x0f;
    // (16 + a) * 2^b / 256 seconds.
    return unsigned((uint64_t(16 + a) << b) * 1000 / 256);
}

void print_time(dissect_context *ctx, const char *name, unsigned v)
{
    unsigned ms = olsr_time_ms(v);
    PRINT("%s %u.%03us", name, ms / 1000, ms % 1000);
}

struct olsr_addresses {
    dissect_context *ctx;
    bool ipv6;
    unsigned size() const { return ipv6 ? 16 : 4; }
    const char *read(cursor &c) const
    {
        const uint8_t *a = c.span(size());
        if (a == nullptr)
            return "";
        return ipv6 ? ipv6_to_name(ctx, a) : ipv4_to_name(ctx, a);
    }
};

// Addresses to the end of v, after ": ", separated by ", ".
void print_address_list(dissect_context *ctx, cursor &v, const olsr_addresses &addr)
{
    const char *sep = ": ";
    while (v.has(addr.size())) {
        PRINT("%s%s", sep, addr.read(v));
        sep = ", ";
    }
}

// A message body; false when the walk must stop.
bool print_body(dissect_context *ctx, cursor &v, unsigned type, const olsr_addresses &addr)
{
    switch (type) {
    case OLSR_HELLO: {
        v.skip(2);
        unsigned htime = v.u8();
        unsigned willingness = v.u8();
        if (print_truncated(ctx, v, "olsr"))
            return false;
        print_time(ctx, "\n\t    hello interval", htime);
        PRINT(", willingness %u", willingness);
        while (!v.empty()) {
            unsigned code = v.u8();
            v.skip(1);
            unsigned size = v.be16();
            if (print_truncated(ctx, v, "olsr"))
                return false;
            PRINT("\n\t    link %s, neighbor %s, size %u", value_name(link_type_names, "Unknown (%u)", code & 3),
                  value_name(neighbor_type_names, "Unknown (%u)", (code >> 2) & 3), size);
            if (size < 4) {
                PRINT(" [bad length %u]", size);
                return false;
            }
            cursor block = v.sub(size - 4);
            if (v.bad_length()) {
                PRINT(" [bad length %u]", size);
                return false;
            }
            print_address_list(ctx, block, addr);
            block.skip(block.declared_left());
            if (print_truncated(ctx, block, "olsr"))
                return false;
        }
        return true;
    }
    case OLSR_TC: {
        unsigned ansn = v.be16();
        v.skip(2);
        if (print_truncated(ctx, v, "olsr"))
            return false;
        PRINT("\n\t    advertised neighbor seq %u", ansn);
        if (!v.empty())
            PRINT(", neighbors");
        print_address_list(ctx, v, addr);
        break;
    }
    case OLSR_MID:
        PRINT("\n\t    interfaces");
        print_address_list(ctx, v, addr);
        break;
    case OLSR_HNA:
        while (v.has(2 * addr.size())) {
            const uint8_t *network = v.span(addr.size());
            const uint8_t *mask = v.span(addr.size());
            if (addr.ipv6)
                PRINT("\n\t    %s/%s", ipv6_to_name(ctx, network), ipv6_to_name(ctx, mask));
            else
                PRINT("\n\t    %s/%s", ipv4_to_name(ctx, network), ipv4_to_name(ctx, mask));
        }
        break;
    default:
        if (ctx->verbose > 1 && v.has(v.declared_left()))
            print_unknown_data(ctx, v.pos(), "\n\t    ", int(v.declared_left()));
        v.skip_rest();
        return true;
    }
    v.skip(v.declared_left());
    return !print_truncated(ctx, v, "olsr");
}

} // namespace

void print_olsr(dissect_context *ctx, const uint8_t *p, unsigned length, int is_ipv6)
{
    cursor c = make_cursor(ctx, p, length);
    olsr_addresses addr{ctx, is_ipv6 != 0};
    unsigned packet_length = c.be16();
    unsigned sequence = c.be16();
    if (print_truncated(ctx, c, "olsr"))
        return;
    PRINT("OLSRv%u, seq 0x%04x", is_ipv6 ? 6 : 4, sequence);
    if (packet_length > length || packet_length < 4) {
        PRINT(", length %u [bad length %u]", packet_length, packet_length);
        return;
    }
    // The summary names the messages that were captured.
    cursor names = make_cursor(ctx, p + 4, packet_length - 4);
    while (!names.empty()) {
        unsigned type = names.u8();
        names.skip(1);
        unsigned size = names.be16();
        if (!names.ok() || size < 4)
            break;
        PRINT(", %s", value_name(olsr_message_names, "Unknown (%u)", type));
        names.skip(size - 4);
    }
    PRINT(", length %u", packet_length);
    if (ctx->verbose == 0)
        return;
    c = make_cursor(ctx, p + 4, packet_length - 4);
    while (!c.empty()) {
        unsigned type = c.u8();
        unsigned vtime = c.u8();
        unsigned size = c.be16();
        const char *originator = addr.read(c);
        unsigned ttl = c.u8();
        unsigned hops = c.u8();
        unsigned msg_seq = c.be16();
        if (print_truncated(ctx, c, "olsr"))
            return;
        unsigned header = 8 + addr.size();
        PRINT("\n\t  %s (%u), originator %s, ttl %u, hops %u, seq 0x%04x, size %u",
              value_name(olsr_message_names, "Unknown", type), type, originator, ttl, hops, msg_seq, size);
        print_time(ctx, ", vtime", vtime);
        if (size < header) {
            PRINT(" [bad length %u]", size);
            return;
        }
        cursor v = c.sub(size - header);
        if (c.bad_length()) {
            PRINT(" [bad length %u]", size);
            return;
        }
        if (!print_body(ctx, v, type, addr))
            return;
    }
}
