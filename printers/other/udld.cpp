// Cisco unidirectional link detection (RFC 5171; SNAP OUI 0x00000c, pid
// 0x0111).
//
// Header: version (bits 7-5) and opcode (bits 4-0), flags (1), checksum
// (2); then TLVs of type (2), length (2, counting the 4 header bytes) and
// value: device id, port id and device name (text), echo (a 32-bit count
// of pairs, each a device id and a port id with 16-bit lengths), message
// and timeout intervals (1 byte of seconds), sequence number (4).
#include "printers/other/udld.h"

#include "printers/other/l2_text.h"

namespace {

constexpr value_name_table udld_code_names[] = {
    {0, "Reserved"},
    {1, "Probe"},
    {2, "Echo"},
    {3, "Flush"},
    {0, nullptr},
};

constexpr value_name_table udld_flag_names[] = {
    {0x01, "RT"},
    {0x02, "RSY"},
    {0, nullptr},
};

enum udld_tlv : uint16_t {
    udld_device_id = 1,
    udld_port_id = 2,
    udld_echo = 3,
    udld_message_interval = 4,
    udld_timeout_interval = 5,
    udld_device_name = 6,
    udld_sequence = 7,
};

constexpr value_name_table udld_tlv_names[] = {
    {udld_device_id, "Device-ID"},
    {udld_port_id, "Port-ID"},
    {udld_echo, "Echo"},
    {udld_message_interval, "Message Interval"},
    {udld_timeout_interval, "Timeout Interval"},
    {udld_device_name, "Device Name"},
    {udld_sequence, "Sequence Number"},
    {0, nullptr},
};

constexpr const char *indent1 = "\n\t  ";

// An echo TLV's pairs.
void print_echo(dissect_context *ctx, cursor &v)
{
    uint32_t count = v.be32();
    if (!v.ok())
        return;
    PRINT(": %u pair%s", count, count == 1 ? "" : "s");
    for (uint32_t i = 0; i < count && v.ok(); ++i) {
        unsigned n = v.be16();
        if (!v.ok())
            return;
        PRINT("%sdevice ", indent1);
        if (!print_cursor_text(ctx, v, n))
            return;
        n = v.be16();
        if (!v.ok())
            return;
        PRINT(", port ");
        print_cursor_text(ctx, v, n);
    }
}

} // namespace

void print_udld(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    cursor c = make_cursor(ctx, p, length);
    unsigned first = c.u8();
    unsigned flags = c.u8();
    unsigned checksum = c.be16();
    if (print_truncated(ctx, c, "udld"))
        return;
    PRINT("UDLDv%u, %s, flags [%s] (0x%02x)", first >> 5, value_name(udld_code_names, "Unknown (%u)", first & 0x1f),
          flag_names(udld_flag_names, "none", flags), flags);
    // The summary: device and port id.
    cursor s = c;
    while (s.declared_left() >= 4) {
        unsigned type = s.be16();
        unsigned n = s.be16();
        if (!s.ok() || n < 4)
            break;
        cursor v = s.sub(n - 4);
        if ((type == udld_device_id || type == udld_port_id) && v.has(v.declared_left())) {
            PRINT(type == udld_device_id ? ", device " : ", port ");
            print_cursor_text_rest(ctx, v);
        }
    }
    PRINT(", length %u", length);
    if (ctx->verbose == 0)
        return;
    PRINT("\n\tchecksum 0x%04x", checksum);
    while (!c.empty()) {
        unsigned type = c.be16();
        unsigned n = c.be16();
        if (print_truncated(ctx, c, "udld"))
            return;
        PRINT("\n\t%s (0x%04x), length %u", value_name(udld_tlv_names, "Unknown", type), type, n);
        if (n < 4 || n - 4 > c.declared_left()) {
            PRINT(" [bad length %u]", n);
            return;
        }
        cursor v = c.sub(n - 4);
        switch (type) {
        case udld_device_id:
        case udld_port_id:
        case udld_device_name:
            PRINT(": ");
            print_cursor_text_rest(ctx, v);
            break;
        case udld_echo:
            print_echo(ctx, v);
            break;
        case udld_message_interval:
        case udld_timeout_interval: {
            unsigned seconds = v.u8();
            if (v.ok())
                PRINT(": %us", seconds);
            break;
        }
        case udld_sequence: {
            uint32_t sequence = v.be32();
            if (v.ok())
                PRINT(": %u", sequence);
            break;
        }
        default:
            print_undecoded(ctx, v, indent1);
            break;
        }
        if (v.truncated()) {
            print_truncated(ctx, v, "udld");
            return;
        }
        if (v.bad_length() || !v.empty())
            PRINT(" [bad length %u]", n);
    }
}
