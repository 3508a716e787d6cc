// MSDP, the Multicast Source Discovery Protocol (RFC 3618, TCP port 639):
// a stream of TLVs, each a type (1) and a length (2) that counts the
// 3-byte header.
//   1 IPv4 Source-Active: entry count (1), RP address (4), entries of
//     reserved (3), source prefix length (1), group (4), source (4); an
//     encapsulated data packet may follow the entries.
//   2 SA Request: reserved (1), group (4).
//   3 SA Response: as Source-Active.
//   4 Keepalive: no value.
//   5 Notification: O bit and error code (1), subcode (1), data.
#include "printers/other/msdp.h"

#include "dissect/cursor.h"
#include "names/names.h"
#include "printers/printers.h"

#include <cstring>

namespace {

constexpr value_name_table msdp_type_names[] = {
    {1, "Source-Active"},
    {2, "SA Request"},
    {3, "SA Response"},
    {4, "Keepalive"},
    {5, "Notification"},
    {0, nullptr},
};

constexpr value_name_table msdp_error_names[] = {
    {1, "Message Header Error"},
    {2, "SA-Request Error"},
    {3, "SA-Message/SA-Response Error"},
    {4, "Hold Timer Expired"},
    {5, "Finite State Machine Error"},
    {6, "Notification"},
    {7, "Cease"},
    {0, nullptr},
};

constexpr const char *trunc_name = "msdp";

bool print_source_active(dissect_context *ctx, cursor &v, const uint8_t *tlv_end)
{
    unsigned count = v.u8();
    const uint8_t *rp = v.span(4);
    if (print_truncated(ctx, v, trunc_name))
        return false;
    const char *rp_text = ipv4_to_name(ctx, rp);
    print_literal(ctx, ": RP ");
    print_text(ctx, rp_text, strlen(rp_text));
    PRINT(", %u entr%s", count, count == 1 ? "y" : "ies");
    if (ctx->verbose == 0) {
        v.skip_rest();
        return true;
    }
    for (unsigned i = 0; i < count; ++i) {
        v.skip(3);
        unsigned plen = v.u8();
        const uint8_t *group = v.span(4);
        const uint8_t *source = v.span(4);
        if (print_truncated(ctx, v, trunc_name))
            return false;
        PRINT("\n\t    (%s/%u, ", ipv4_to_name(ctx, source), plen);
        PRINT("%s)", ipv4_to_name(ctx, group));
    }
    if (!v.empty()) {
        // The data packet the first source sent.
        PRINT("\n\t    ");
        snapend_scope scope(ctx, tlv_end);
        print_ip_by_version(ctx, v.pos(), v.declared_left());
        v.skip_rest();
    }
    return true;
}

} // namespace

void print_msdp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    PRINT(": MSDP");
    cursor c = make_cursor(ctx, p, length);
    bool first = true;
    while (!c.empty()) {
        unsigned type = c.u8();
        unsigned tlv_length = c.be16();
        if (print_truncated(ctx, c, trunc_name))
            return;
        if (ctx->verbose)
            PRINT("\n\t  %s (%u), length %u", value_name(msdp_type_names, "Unknown", type), type, tlv_length);
        else {
            // The summary names each TLV; the names go out as they are.
            const char *name = value_name(msdp_type_names, "Unknown (%u)", type);
            print_text(ctx, first ? " " : ", ", first ? 1 : 2);
            print_text(ctx, name, strlen(name));
        }
        first = false;
        if (tlv_length < 3) {
            PRINT(" [bad length %u]", tlv_length);
            return;
        }
        const uint8_t *value_at = c.pos();
        cursor v = c.sub(tlv_length - 3);
        switch (type) {
        case 1:
        case 3:
            if (!print_source_active(ctx, v, value_at + (tlv_length - 3)))
                return;
            break;
        case 2: {
            v.skip(1);
            const uint8_t *group = v.span(4);
            if (print_truncated(ctx, v, trunc_name))
                return;
            PRINT(": group %s", ipv4_to_name(ctx, group));
            break;
        }
        case 5: {
            unsigned code = v.u8();
            unsigned subcode = v.u8();
            if (print_truncated(ctx, v, trunc_name))
                return;
            PRINT(": %s (%u), subcode %u%s", value_name(msdp_error_names, "Unknown", code & 0x7f), code & 0x7f, subcode,
                  (code & 0x80) ? ", open bit" : "");
            v.skip_rest();
            break;
        }
        default:
            if (ctx->verbose > 1)
                print_unknown_data(ctx, v.pos(), "\n\t    ", int(v.remaining()));
            v.skip_rest();
            break;
        }
        if (print_truncated(ctx, v, trunc_name) || print_truncated(ctx, c, trunc_name))
            return;
    }
}
