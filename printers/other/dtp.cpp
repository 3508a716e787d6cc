// Cisco dynamic trunking protocol (SNAP OUI 0x00000c, pid 0x2004).
//
// Version (1), then TLVs of type (2), length (2, counting the 4 header
// bytes) and value: domain (text), trunk status (operating status in bit
// 7, administrative status in bits 2-0), trunk type (operating type in
// bits 7-5, administrative type in bits 2-0), neighbour (MAC address).
#include "printers/other/dtp.h"

#include "names/names.h"
#include "printers/other/l2_text.h"

namespace {

constexpr value_name_table dtp_tlv_names[] = {
    {1, "Domain"},
    {2, "Status"},
    {3, "DTP type"},
    {4, "Neighbor"},
    {0, nullptr},
};

constexpr value_name_table dtp_admin_status_names[] = {
    {1, "on"},
    {2, "off"},
    {3, "desirable"},
    {4, "auto"},
    {0, nullptr},
};

constexpr value_name_table dtp_operating_type_names[] = {
    {1, "native"},
    {2, "ISL"},
    {5, "802.1Q"},
    {0, nullptr},
};

constexpr value_name_table dtp_admin_type_names[] = {
    {0, "negotiated"},
    {1, "native"},
    {2, "ISL"},
    {5, "802.1Q"},
    {0, nullptr},
};

} // namespace

void print_dtp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    cursor c = make_cursor(ctx, p, length);
    unsigned version = c.u8();
    if (print_truncated(ctx, c, "dtp"))
        return;
    PRINT("DTPv%u", version);
    // The summary: domain and neighbour.
    cursor s = c;
    while (s.declared_left() >= 4) {
        unsigned type = s.be16();
        unsigned n = s.be16();
        if (!s.ok() || n < 4)
            break;
        cursor v = s.sub(n - 4);
        if (type == 1 && v.has(v.declared_left())) {
            PRINT(", domain \"");
            print_counted_nul_string(ctx, v.pos(), v.declared_left(), v.pos() + v.remaining());
            PRINT("\"");
        } else if (type == 4 && v.declared_left() == 6) {
            if (const uint8_t *mac = v.span(6))
                PRINT(", neighbor %s", mac48_to_name(ctx, mac));
        }
    }
    PRINT(", length %u", length);
    if (ctx->verbose == 0)
        return;
    while (!c.empty()) {
        unsigned type = c.be16();
        unsigned n = c.be16();
        if (print_truncated(ctx, c, "dtp"))
            return;
        PRINT("\n\t%s (0x%04x), length %u", value_name(dtp_tlv_names, "Unknown", type), type, n);
        if (n < 4 || n - 4 > c.declared_left()) {
            PRINT(" [bad length %u]", n);
            return;
        }
        cursor v = c.sub(n - 4);
        switch (type) {
        case 1:
            PRINT(": ");
            print_counted_nul_string(ctx, v.pos(), v.declared_left(), v.pos() + v.remaining());
            v.skip(v.declared_left());
            break;
        case 2: {
            unsigned status = v.u8();
            if (v.ok())
                PRINT(": %s/%s (0x%02x)", status & 0x80 ? "trunk" : "access",
                      value_name(dtp_admin_status_names, "Unknown", status & 7), status);
            break;
        }
        case 3: {
            unsigned t = v.u8();
            if (v.ok())
                PRINT(": %s/%s (0x%02x)", value_name(dtp_operating_type_names, "Unknown", t >> 5),
                      value_name(dtp_admin_type_names, "Unknown", t & 7), t);
            break;
        }
        case 4: {
            const uint8_t *mac = v.span(6);
            if (v.ok())
                PRINT(": %s", mac48_to_name(ctx, mac));
            break;
        }
        default:
            print_undecoded(ctx, v, "\n\t  ");
            break;
        }
        if (v.truncated()) {
            print_truncated(ctx, v, "dtp");
            return;
        }
        if (v.bad_length())
            PRINT(" [bad length %u]", n);
    }
}
