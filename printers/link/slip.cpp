// SLIP (RFC 1055) captures with Van Jacobson TCP/IP header compression
// (RFC 1144).
//
// Pseudo-header (16 bytes): byte 0 direction (0 received, else sent);
// bytes 1-15 the first bytes of the link-level header as sent, which for
// compressed SLIP is the compressed header; the IP packet starts at byte 16.
//
// Van Jacobson type byte (byte 1): 0x40-0x4f uncompressed IP; 0x70-0x7f
// uncompressed TCP with the connection number in the IP protocol byte
// (byte 10); 0x80-0xff compressed TCP, whose low bits are change flags:
// 0x40 connection number (1 byte), then the 2-byte TCP checksum, then the
// deltas urgent 0x01, window 0x02, acknowledgement 0x04, sequence 0x08,
// IP identifier 0x20.  Low nibble 0x0b: sequence and acknowledgement
// advance by the last data length; 0x0f: only the sequence does.  A delta
// is one non-zero byte, or a 0 byte and a 2-byte big-endian value.
#include "printers/link/slip.h"

#include "dissect/cursor.h"
#include "printers/printers.h"

namespace {

constexpr unsigned slip_header_length = 16;
constexpr unsigned slip_direction = 0;
constexpr unsigned slip_vj_type = 1;
constexpr unsigned slip_utcp_connection = 10;

enum : uint8_t {
    vj_new_c = 0x40,
    vj_new_i = 0x20,
    vj_new_s = 0x08,
    vj_new_a = 0x04,
    vj_new_w = 0x02,
    vj_new_u = 0x01,
    vj_special_mask = 0x0f,
    vj_special_data = 0x0b,     // sequence and acknowledgement advance
    vj_special_data_s = 0x0f,   // only the sequence advances
};

// Connection state of the compressed TCP headers, kept for the whole run.
uint8_t vj_last_connection;
int vj_last_length[2][256];

// TCP payload length of the IP packet behind the pseudo-header, or -1 when
// its header length fields were not captured.
bool vj_payload_length(dissect_context *ctx, const uint8_t *ip, unsigned length, int *out)
{
    if (!bytes_available(ctx, ip, 1))
        return false;
    const unsigned ip_header = (get_u8(ip) & 0x0f) * 4u;
    if (!bytes_available(ctx, ip + ip_header + 12, 1))
        return false;
    const unsigned tcp_header = (get_u8(ip + ip_header + 12) >> 4) * 4u;
    *out = int(length) - int(slip_header_length) - int(ip_header + tcp_header);
    return true;
}

// Reads one delta at *cursor; false when it was not captured.
bool vj_delta(dissect_context *ctx, const uint8_t **cursor, unsigned *value)
{
    const uint8_t *cp = *cursor;
    if (!bytes_available(ctx, cp, 1))
        return false;
    if (get_u8(cp) != 0) {
        *value = get_u8(cp);
        *cursor = cp + 1;
        return true;
    }
    if (!bytes_available(ctx, cp + 1, 2))
        return false;
    *value = get_be16(cp + 1);
    *cursor = cp + 3;
    return true;
}

bool print_vj_delta(dissect_context *ctx, const uint8_t **cursor, const char *prefix)
{
    unsigned value;
    if (!vj_delta(ctx, cursor, &value))
        return false;
    PRINT(" %s%d", prefix, int(value));
    return true;
}

// The compressed TCP header; false when it ran past the captured bytes.
bool print_vj_compressed(dissect_context *ctx, const uint8_t *p, unsigned length, uint8_t type, int direction)
{
    const uint8_t *cp = p + slip_vj_type + 1;
    if (type & vj_new_c) {
        if (!bytes_available(ctx, cp, 1))
            return false;
        vj_last_connection = get_u8(cp);
        PRINT("ctcp %d", int(vj_last_connection));
        ++cp;
    } else {
        PRINT("ctcp *");
    }
    cp += 2; // TCP checksum
    switch (type & vj_special_mask) {
    case vj_special_data:
        PRINT(" *SA+%d", vj_last_length[direction][vj_last_connection]);
        break;
    case vj_special_data_s:
        PRINT(" *S+%d", vj_last_length[direction][vj_last_connection]);
        break;
    default:
        if ((type & vj_new_u) && !print_vj_delta(ctx, &cp, "U="))
            return false;
        if (type & vj_new_w) {
            unsigned value;
            if (!vj_delta(ctx, &cp, &value))
                return false;
            const int window = int16_t(uint16_t(value));
            if (window < 0)
                PRINT(" W%d", window);
            else
                PRINT(" W+%d", window);
        }
        if ((type & vj_new_a) && !print_vj_delta(ctx, &cp, "A+"))
            return false;
        if ((type & vj_new_s) && !print_vj_delta(ctx, &cp, "S+"))
            return false;
        break;
    }
    if ((type & vj_new_i) && !print_vj_delta(ctx, &cp, "I+"))
        return false;
    int payload;
    if (!vj_payload_length(ctx, p + slip_header_length, length, &payload))
        return false;
    vj_last_length[direction][vj_last_connection] = payload;
    PRINT(" %d (%ld)", payload, long(cp - (p + slip_vj_type)));
    PRINT(": ");
    return true;
}

// The -e text of the pseudo-header; false when it ran past the captured
// bytes.
bool print_slip_header(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    const uint8_t dir = get_u8(p + slip_direction);
    const int direction = dir == 0 ? 0 : 1;
    PRINT("%s", dir == 0 ? "I " : "O ");
    if (ctx->numeric) {
        for (unsigned i = 1; i < slip_header_length - 1; ++i)
            PRINT("%02x.", get_u8(p + i));
        PRINT("%02x: ", get_u8(p + slip_header_length - 1));
        return true;
    }
    const uint8_t type = get_u8(p + slip_vj_type);
    if (type >= 0x40 && type <= 0x4f) {
        PRINT("ip %d: ", int(length));
    } else if (type >= 0x70 && type <= 0x7f) {
        const uint8_t connection = get_u8(p + slip_utcp_connection);
        vj_last_connection = connection;
        int payload;
        if (!vj_payload_length(ctx, p + slip_header_length, length, &payload))
            return false;
        vj_last_length[direction][connection] = payload;
        PRINT("utcp %d: ", int(connection));
    } else if (type >= 0x80) {
        return print_vj_compressed(ctx, p, length, type, direction);
    } else {
        PRINT("slip-%d!: ", int(type));
    }
    return true;
}

} // namespace

unsigned print_slip_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    if (h->caplen < slip_header_length || h->len < slip_header_length ||
        !bytes_available(ctx, p, slip_header_length)) {
        PRINT("%s", "[|slip]");
        return h->caplen;
    }
    if (ctx->link_header && !print_slip_header(ctx, p, h->len)) {
        PRINT("[|slip]");
        return slip_header_length;
    }
    const uint8_t *ip = p + slip_header_length;
    const unsigned ip_length = h->len - slip_header_length;
    if (mark_truncated(ctx, ip, 1, "slip", marker_tight))
        return slip_header_length;
    switch (get_u8(ip) >> 4) {
    case 4:
        print_ipv4(ctx, ip, ip_length);
        break;
    case 6:
        print_ipv6(ctx, ip, ip_length);
        break;
    default:
        PRINT("ip v%d", int(get_u8(ip) >> 4));
        break;
    }
    return slip_header_length;
}

unsigned print_slip_bsdos_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    if (h->caplen < slip_header_length || h->len < slip_header_length) {
        PRINT("%s", "[|slip]");
        return h->caplen;
    }
    print_ipv4(ctx, p + slip_header_length, h->len - slip_header_length);
    return slip_header_length;
}
