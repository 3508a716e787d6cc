// ICMP for IPv4 (RFC 792; router discovery RFC 1256, address mask RFC 950),
// the multi-part extension structure of RFC 4884 and its MPLS label stack
// object (RFC 4950).
//
// Message, big-endian, offsets from the ICMP header: type (0), code (1),
// checksum (2-3), then by type: identifier (4-5) and sequence (6-7) of echo
// and time stamp; pointer (4) of parameter problem; gateway (4-7) of
// redirect; address count (4), entry size (5) and lifetime (6-7) of router
// advertisement; RFC 4884 length in words (5) and next-hop MTU (6-7) of
// unreachable.  From offset 8: the quoted IPv4 header of error messages,
// the three time stamps of a time stamp reply, the mask of a mask reply,
// or the 8-byte address/preference entries of a router advertisement.
// An RFC 4884 extension structure starts at offset 136: version (high
// nibble of byte 0), checksum (2-3), then objects of length (2), class (1)
// and class type (1) followed by their data.
#include "printers/printers.h"

#include "checksum/checksum.h"
#include "dissect/cursor.h"
#include "dissect/digits.h"
#include "names/names.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint8_t ICMP_ECHOREPLY = 0;
constexpr uint8_t ICMP_UNREACH = 3;
constexpr uint8_t ICMP_SOURCEQUENCH = 4;
constexpr uint8_t ICMP_REDIRECT = 5;
constexpr uint8_t ICMP_ECHO = 8;
constexpr uint8_t ICMP_ROUTERADVERT = 9;
constexpr uint8_t ICMP_TIMXCEED = 11;
constexpr uint8_t ICMP_PARAMPROB = 12;
constexpr uint8_t ICMP_TSTAMP = 13;
constexpr uint8_t ICMP_TSTAMPREPLY = 14;
constexpr uint8_t ICMP_MASKREPLY = 18;

constexpr uint8_t ICMP_UNREACH_PROTOCOL = 2;
constexpr uint8_t ICMP_UNREACH_PORT = 3;
constexpr uint8_t ICMP_UNREACH_NEEDFRAG = 4;

// Offset of the RFC 4884 extension structure and the bytes of it that must
// be captured before it is looked at (its header and one object header).
constexpr unsigned ICMP_EXTD_OFFSET = 136;
constexpr unsigned ICMP_EXTD_MINLEN = ICMP_EXTD_OFFSET + 5;

// The message text is built here; longer text is cut off.
constexpr size_t ICMP_TEXT_SIZE = 164;

constexpr value_name_table icmp_type_names[] = {
    {4, "source quench"},
    {10, "router solicitation"},
    {15, "information request"},
    {16, "information reply"},
    {17, "address mask request"},
    {0, nullptr},
};

// Each format takes the quoted datagram's destination.
constexpr value_name_table icmp_unreach_formats[] = {
    {0, "net %s unreachable"},
    {1, "host %s unreachable"},
    {5, "%s unreachable - source route failed"},
    {6, "net %s unreachable - unknown"},
    {7, "host %s unreachable - unknown"},
    {8, "%s unreachable - source host isolated"},
    {9, "net %s unreachable - admin prohibited"},
    {10, "host %s unreachable - admin prohibited"},
    {11, "net %s unreachable - tos prohibited"},
    {12, "host %s unreachable - tos prohibited"},
    {13, "host %s unreachable - admin prohibited filter"},
    {14, "host %s unreachable - host precedence violation"},
    {15, "host %s unreachable - precedence cutoff"},
    {0, nullptr},
};

// Each format takes the quoted datagram's destination, then the gateway.
constexpr value_name_table icmp_redirect_formats[] = {
    {0, "redirect %s to net %s"},
    {1, "redirect %s to host %s"},
    {2, "redirect-tos %s to net %s"},
    {3, "redirect-tos %s to host %s"},
    {0, nullptr},
};

constexpr value_name_table icmp_ext_object_names[] = {
    {1, "MPLS Stack Entry"},
    {2, "Extended Payload"},
    {0, nullptr},
};

// Types that quote the offending datagram.
bool is_error_type(uint8_t type)
{
    return type == ICMP_UNREACH || type == ICMP_SOURCEQUENCH || type == ICMP_REDIRECT || type == ICMP_TIMXCEED ||
           type == ICMP_PARAMPROB;
}

// Types that may carry an RFC 4884 extension structure.
bool is_multipart_type(uint8_t type)
{
    return type == ICMP_UNREACH || type == ICMP_TIMXCEED || type == ICMP_PARAMPROB;
}

// Milliseconds since midnight as hh:mm:ss.mmm; hours are not reduced.
const char *format_icmp_timestamp(uint32_t ms, char *buf, size_t size)
{
    snprintf(buf, size, "%02u:%02u:%02u.%03u", ms / 3600000, (ms / 60000) % 60, (ms / 1000) % 60, ms % 1000);
    return buf;
}

// Appends formatted text to the message buffer; text past its end is lost.
struct icmp_text {
    char buf[ICMP_TEXT_SIZE];
    size_t used = 0;

    void add(const char *fmt, ...) PACSIFT_PRINTF(2, 3);
    void put(const char *text, size_t n);
};

// Appends n bytes, cut like add() at the buffer's end.
void icmp_text::put(const char *text, size_t n)
{
    if (used >= sizeof buf - 1)
        return;
    if (n > sizeof buf - 1 - used)
        n = sizeof buf - 1 - used;
    memcpy(buf + used, text, n);
    used += n;
    buf[used] = '\0';
}

void icmp_text::add(const char *fmt, ...)
{
    if (used >= sizeof buf - 1)
        return;
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(buf + used, sizeof buf - used, fmt, ap);
    va_end(ap);
    if (n > 0)
        used += size_t(n) < sizeof buf - used ? size_t(n) : sizeof buf - 1 - used;
}

// The quoted datagram's destination address.
const char *quoted_destination(dissect_context *ctx, const uint8_t *p)
{
    return ipv4_to_name(ctx, get_span(p + 24, 4));
}

// Destination unreachable; false when a needed byte is not captured.
bool describe_unreachable(dissect_context *ctx, const uint8_t *p, icmp_text &text)
{
    if (!bytes_available(ctx, p, 28))
        return false;
    const uint8_t code = get_u8(p + 1);
    const uint8_t protocol = get_u8(p + 17);
    switch (code) {
    case ICMP_UNREACH_PROTOCOL:
        text.add("%s protocol %d unreachable", quoted_destination(ctx, p), protocol);
        return true;
    case ICMP_UNREACH_PORT: {
        // The quoted transport header follows the quoted IP header, whose
        // length is taken from its own header-length nibble.
        const uint8_t *transport = p + 8 + (get_u8(p + 8) & 0x0f) * 4;
        if (!bytes_available(ctx, transport + 2, 2))
            return false;
        const uint16_t port = get_be16(transport + 2);
        if (protocol == 6)
            text.add("%s tcp port %s unreachable", quoted_destination(ctx, p), tcp_port_to_name(port));
        else if (protocol == 17)
            text.add("%s udp port %s unreachable", quoted_destination(ctx, p), udp_port_to_name(port));
        else
            text.add("%s protocol %d port %d unreachable", quoted_destination(ctx, p), protocol, port);
        return true;
    }
    case ICMP_UNREACH_NEEDFRAG: {
        const uint16_t mtu = get_be16(p + 6);
        if (mtu != 0)
            text.add("%s unreachable - need to frag (mtu %d)", quoted_destination(ctx, p), mtu);
        else
            text.add("%s unreachable - need to frag", quoted_destination(ctx, p));
        return true;
    }
    default:
        if (const char *fmt = value_name_or_null(icmp_unreach_formats, code))
            text.add(fmt, quoted_destination(ctx, p));
        else
            text.add("#%d %s unreachable", code, quoted_destination(ctx, p));
        return true;
    }
}

bool describe_redirect(dissect_context *ctx, const uint8_t *p, icmp_text &text)
{
    if (!bytes_available(ctx, p, 28))
        return false;
    const uint8_t code = get_u8(p + 1);
    const char *dst = quoted_destination(ctx, p);
    const char *gateway = ipv4_to_name(ctx, get_span(p + 4, 4));
    if (const char *fmt = value_name_or_null(icmp_redirect_formats, code))
        text.add(fmt, dst, gateway);
    else
        text.add("redirect-#%d %s to net %s", code, dst, gateway);
    return true;
}

bool describe_router_advertisement(dissect_context *ctx, const uint8_t *p, icmp_text &text)
{
    if (!bytes_available(ctx, p + 4, 4))
        return false;
    const unsigned count = get_u8(p + 4);
    const unsigned entry_size = get_u8(p + 5);
    const unsigned lifetime = get_be16(p + 6);
    text.add("router advertisement");
    text.add(" lifetime ");
    if (lifetime < 60)
        text.add("%u", lifetime);
    else if (lifetime < 3600)
        text.add("%u:%02u", lifetime / 60, lifetime % 60);
    else
        text.add("%u:%02u:%02u", lifetime / 3600, (lifetime % 3600) / 60, lifetime % 60);
    text.add(" %d:", count);
    if (entry_size != 2) {
        text.add(" [size %d]", entry_size);
        return true;
    }
    const uint8_t *entry = p + 8;
    for (unsigned i = 0; i < count; ++i, entry += 8) {
        if (!bytes_available(ctx, entry, 8))
            return false;
        text.add(" {%s %u}", ipv4_to_name(ctx, get_span(entry, 4)), get_be32(entry + 4));
    }
    return true;
}

bool describe_timestamp_reply(dissect_context *ctx, const uint8_t *p, icmp_text &text)
{
    if (!bytes_available(ctx, p, 20))
        return false;
    char time_text[24];
    text.add("time stamp reply id %u seq %u: org %s", get_be16(p + 4), get_be16(p + 6),
             format_icmp_timestamp(get_be32(p + 8), time_text, sizeof time_text));
    text.add(", recv %s", format_icmp_timestamp(get_be32(p + 12), time_text, sizeof time_text));
    text.add(", xmit %s", format_icmp_timestamp(get_be32(p + 16), time_text, sizeof time_text));
    return true;
}

// The one-line description of the message; false when a byte it needs is
// not captured.
bool describe_message(dissect_context *ctx, const uint8_t *p, icmp_text &text)
{
    const uint8_t type = get_u8(p);
    const uint8_t code = get_u8(p + 1);
    switch (type) {
    case ICMP_ECHOREPLY:
    case ICMP_ECHO:
    {
        if (!bytes_available(ctx, p, 8))
            return false;
        // "echo %s, id %u, seq %u", the commonest message, written directly.
        static constexpr char request[] = "echo request, id ", reply[] = "echo reply, id ";
        char line[48];
        char *d = line;
        if (type == ICMP_ECHO) {
            memcpy(d, request, sizeof request - 1);
            d += sizeof request - 1;
        } else {
            memcpy(d, reply, sizeof reply - 1);
            d += sizeof reply - 1;
        }
        d = write_decimal(d, get_be16(p + 4), 0);
        memcpy(d, ", seq ", 6);
        d = write_decimal(d + 6, get_be16(p + 6), 0);
        text.put(line, size_t(d - line));
        return true;
    }
    case ICMP_UNREACH:
        return describe_unreachable(ctx, p, text);
    case ICMP_REDIRECT:
        return describe_redirect(ctx, p, text);
    case ICMP_ROUTERADVERT:
        return describe_router_advertisement(ctx, p, text);
    case ICMP_TIMXCEED:
        if (!bytes_available(ctx, p, 28))
            return false;
        if (code == 0)
            text.add("time exceeded in-transit");
        else if (code == 1)
            text.add("ip reassembly time exceeded");
        else
            text.add("time exceeded-#%d", code);
        return true;
    case ICMP_PARAMPROB:
        if (code != 0) {
            text.add("parameter problem - code %d", code);
            return true;
        }
        if (!bytes_available(ctx, p + 4, 1))
            return false;
        text.add("parameter problem - octet %d", get_u8(p + 4));
        return true;
    case ICMP_TSTAMP:
        if (!bytes_available(ctx, p, 8))
            return false;
        text.add("time stamp query id %u seq %u", get_be16(p + 4), get_be16(p + 6));
        return true;
    case ICMP_TSTAMPREPLY:
        return describe_timestamp_reply(ctx, p, text);
    case ICMP_MASKREPLY:
        if (!bytes_available(ctx, p, 12))
            return false;
        text.add("address mask is 0x%08x", get_be32(p + 8));
        return true;
    default:
        text.add("%s", value_name(icmp_type_names, "type-#%d", type));
        return true;
    }
}

// The quoted datagram, printed by the IPv4 printer with its own total
// length.  The inner printers may lower snapend, and the snapshot length
// is that of the quoted bytes while they print; both are put back after.
bool print_quoted_datagram(dissect_context *ctx, const uint8_t *p)
{
    const uint8_t *ip = p + 8;
    PRINT("\n\t");
    if (!bytes_available(ctx, ip + 2, 2))
        return false;
    snapend_scope quoted(ctx, ctx->snapend);
    const int32_t snaplen_save = ctx->snaplen;
    ctx->snaplen = int32_t(bytes_left(ctx, ip));
    print_ipv4(ctx, ip, get_be16(ip + 2));
    ctx->snaplen = snaplen_save;
    return true;
}

// The RFC 4884 extension structure; false when a needed byte is not
// captured.
bool print_extension(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (!bytes_available(ctx, p, ICMP_EXTD_MINLEN))
        return false;
    const uint8_t *ext = p + ICMP_EXTD_OFFSET;
    const unsigned ext_length = length - ICMP_EXTD_OFFSET;
    if (!bytes_available(ctx, ext, ext_length))
        return false;
    checksum_vector vec = {get_span(ext, ext_length), int32_t(ext_length)};
    const bool checksum_ok = internet_checksum(&vec, 1) == 0;

    // Senders that leave the length byte 0 are taken to carry an extension
    // only when its checksum holds.
    if (get_u8(p + 5) == 0 && !checksum_ok)
        return true;

    const unsigned version = get_u8(ext) >> 4;
    PRINT("\n\tMPLS extension v%u", version);
    if (version != 2) {
        PRINT(" packet not supported");
        return true;
    }
    PRINT(", checksum 0x%04x (%scorrect), length %u", get_be16(ext + 2), checksum_ok ? "" : "in", ext_length);

    const uint8_t *obj = ext + 4;
    unsigned left = ext_length - 4;
    while (left > 4) {
        if (!bytes_available(ctx, obj, 4))
            return false;
        const unsigned obj_length = get_be16(obj);
        const unsigned obj_class = get_u8(obj + 2);
        const unsigned obj_ctype = get_u8(obj + 3);
        PRINT("\n\t  %s Object (%u), Class-Type: %u, length %u", value_name(icmp_ext_object_names, "unknown", obj_class),
              obj_class, obj_ctype, obj_length);
        left -= 4;
        if (obj_class == 0 || obj_length < 4)
            return true;
        const uint8_t *data = obj + 4;
        const unsigned data_length = obj_length - 4;
        if (obj_class == 1 && obj_ctype == 1) {
            if (!bytes_available(ctx, data, 4))
                return false;
            const uint32_t entry = get_be32(data);
            PRINT("\n\t    label %u, exp %u", entry >> 12, (entry >> 9) & 7);
            if (entry & 0x100)
                PRINT(", [S]");
            PRINT(", ttl %u", entry & 0xff);
        } else {
            print_unknown_data(ctx, data, "\n\t    ", int(data_length));
        }
        if (left < data_length)
            return true;
        left -= data_length;
        obj = data + data_length;
    }
    return true;
}

} // namespace

void print_icmp(dissect_context *ctx, const uint8_t *p, unsigned length, const uint8_t * /*ip_header*/,
                int fragmented)
{
    if (mark_truncated(ctx, p, 2, "icmp", marker_tight))
        return;
    icmp_text text;
    text.buf[0] = '\0';
    if (!describe_message(ctx, p, text)) {
        PRINT("[|icmp]");
        return;
    }
    PRINT("ICMP %s, length %u", text.buf, length);
    if (ctx->verbose == 0)
        return;

    const uint8_t type = get_u8(p);
    if (!fragmented && bytes_available(ctx, p, length)) {
        checksum_vector vec = {get_span(p, length), int32_t(length)};
        const uint16_t sum = internet_checksum(&vec, 1);
        if (sum != 0) {
            // A message of fewer than 4 bytes has no checksum field to show.
            const uint16_t field = length >= 4 ? get_be16(p + 2) : 0;
            PRINT(" (wrong icmp cksum %x (->%x)!)", unsigned(field), unsigned(checksum_should_be(field, sum)));
        }
    }

    if (is_error_type(type) && !print_quoted_datagram(ctx, p)) {
        PRINT("[|icmp]");
        return;
    }

    if (is_multipart_type(type) && length > ICMP_EXTD_OFFSET && !print_extension(ctx, p, length))
        PRINT("[|icmp]");
}
