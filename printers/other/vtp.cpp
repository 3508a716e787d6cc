// Cisco VLAN trunking protocol (SNAP OUI 0x00000c, pid 0x2003).
//
// Header: version (1), message code (1), then by code.  Summary
// advertisement: followers (1), domain name length (1), domain name (32,
// padded), configuration revision (4), updater identity (IPv4, 4), update
// timestamp (12 characters yymmddhhmmss), MD5 digest (16).  Subset
// advertisement: sequence number (1), domain length and name, revision,
// then VLAN records: record length (1), status (1), VLAN type (1), name
// length (1), ISL VLAN id (2), MTU (2), 802.10 index (4), name padded to 4
// bytes, TLVs of type (1) and length (1, in 2-byte words).  Advertisement
// request: reserved (1), domain length and name, start value (2).  Join:
// reserved (1), domain length and name, first and last VLAN id (2 each),
// then the bits of the VLANs in use.
#include "printers/other/vtp.h"

#include "names/names.h"
#include "printers/other/l2_text.h"

namespace {

enum vtp_code : uint8_t {
    vtp_summary = 1,
    vtp_subset = 2,
    vtp_request = 3,
    vtp_join = 4,
};

constexpr value_name_table vtp_message_names[] = {
    {vtp_summary, "Summary advertisement"},
    {vtp_subset, "Subset advertisement"},
    {vtp_request, "Advertisement request"},
    {vtp_join, "Join message"},
    {0, nullptr},
};

constexpr value_name_table vtp_vlan_type_names[] = {
    {1, "Ethernet"},
    {2, "FDDI"},
    {3, "TrCRF"},
    {4, "FDDI-net"},
    {5, "TrBRF"},
    {0, nullptr},
};

constexpr value_name_table vtp_vlan_tlv_names[] = {
    {1, "Source-Routing Ring Number"},
    {2, "Source-Routing Bridge Number"},
    {3, "Spanning-Tree Protocol Type"},
    {4, "Parent VLAN"},
    {5, "Translationally Bridged VLANs"},
    {6, "Pruning"},
    {7, "Bridge Type"},
    {8, "Max ARE Hop Count"},
    {9, "Max STE Hop Count"},
    {10, "Backup CRF Mode"},
    {0, nullptr},
};

constexpr const char *indent0 = "\n\t";
constexpr const char *indent1 = "\n\t  ";

// The domain name: its length byte and the 32-byte padded field.
bool read_domain(cursor &c, const uint8_t *&name, unsigned &n)
{
    n = c.u8();
    name = c.span(32);
    if (n > 32)
        n = 32;
    return c.ok();
}

void print_domain(dissect_context *ctx, const uint8_t *name, unsigned n)
{
    PRINT(", domain \"");
    print_counted_nul_string(ctx, name, n, name + n);
    PRINT("\"");
}

void print_vlan_record(dissect_context *ctx, cursor &c)
{
    unsigned n = c.u8();
    if (!c.ok())
        return;
    if (n < 12) {
        PRINT("%sVLAN record, length %u [bad length %u]", indent0, n, n);
        c.skip_rest();
        return;
    }
    cursor r = c.sub(n - 1);
    unsigned status = r.u8();
    unsigned type = r.u8();
    unsigned name_length = r.u8();
    unsigned vlan = r.be16();
    unsigned mtu = r.be16();
    uint32_t index = r.be32();
    if (r.ok()) {
        PRINT("%sVLAN %u, name ", indent0, vlan);
        print_cursor_text(ctx, r, name_length);
        r.skip(((name_length + 3) & ~3u) - name_length);
        if (r.ok())
            PRINT(", type %s (%u), status %s (0x%02x), MTU %u, 802.10 index 0x%08x",
                  value_name(vtp_vlan_type_names, "Unknown", type), type, status & 1 ? "suspended" : "active",
                  status, mtu, index);
    }
    while (r.ok() && !r.empty()) {
        unsigned t = r.u8();
        unsigned words = r.u8();
        if (!r.ok())
            break;
        PRINT("%s%s (%u), length %u", indent1, value_name(vtp_vlan_tlv_names, "Unknown", t), t, words * 2);
        cursor v = r.sub(words * 2);
        if (words == 1) {
            unsigned value = v.be16();
            if (v.ok())
                PRINT(": %u", value);
        } else {
            print_undecoded(ctx, v, indent1);
        }
        carry_fault(ctx, r, v, words * 2);
    }
    carry_fault(ctx, c, r, n);
}

} // namespace

void print_vtp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    cursor c = make_cursor(ctx, p, length);
    unsigned version = c.u8();
    unsigned code = c.u8();
    if (print_truncated(ctx, c, "vtp"))
        return;
    PRINT("VTPv%u, %s", version, value_name(vtp_message_names, "Unknown message type (%u)", code));
    if (code < vtp_summary || code > vtp_join) {
        PRINT(", length %u", length);
        print_undecoded(ctx, c, indent1);
        print_truncated(ctx, c, "vtp");
        return;
    }
    unsigned first = c.u8();
    const uint8_t *domain = nullptr;
    unsigned domain_length = 0;
    if (!read_domain(c, domain, domain_length)) {
        PRINT(", length %u", length);
        print_truncated(ctx, c, "vtp");
        return;
    }
    print_domain(ctx, domain, domain_length);
    switch (code) {
    case vtp_summary: {
        uint32_t revision = c.be32();
        const uint8_t *updater = c.span(4);
        const uint8_t *stamp = c.span(12);
        const uint8_t *digest = c.span(16);
        if (c.ok())
            PRINT(", revision %u", revision);
        PRINT(", length %u", length);
        if (print_truncated(ctx, c, "vtp") || ctx->verbose == 0)
            return;
        PRINT("%sfollowers %u, updater %s, update time ", indent0, first, ipv4_to_name(ctx, updater));
        print_counted_string(ctx, stamp, 12, stamp + 12);
        PRINT("%sMD5 digest ", indent0);
        for (unsigned i = 0; i < 16; ++i)
            PRINT("%02x", get_u8(digest + i));
        if (!c.empty()) {
            PRINT("%sTLVs, length %u", indent0, c.declared_left());
            print_undecoded(ctx, c, indent1);
        }
        break;
    }
    case vtp_subset: {
        uint32_t revision = c.be32();
        if (c.ok())
            PRINT(", revision %u, seq %u", revision, first);
        PRINT(", length %u", length);
        if (print_truncated(ctx, c, "vtp") || ctx->verbose == 0)
            return;
        while (c.ok() && !c.empty())
            print_vlan_record(ctx, c);
        break;
    }
    case vtp_request: {
        unsigned start = c.be16();
        if (c.ok())
            PRINT(", start value %u", start);
        PRINT(", length %u", length);
        break;
    }
    case vtp_join: {
        unsigned first_vlan = c.be16();
        unsigned last_vlan = c.be16();
        if (c.ok())
            PRINT(", VLANs %u-%u", first_vlan, last_vlan);
        PRINT(", length %u", length);
        if (print_truncated(ctx, c, "vtp") || ctx->verbose == 0)
            return;
        // One bit a VLAN from the first, most significant bit first.
        PRINT("%sactive", indent0);
        unsigned shown = 0;
        for (unsigned vlan = first_vlan; vlan <= last_vlan && !c.empty(); vlan += 8) {
            unsigned bits = c.u8();
            if (!c.ok())
                break;
            for (unsigned b = 0; b < 8 && vlan + b <= last_vlan; ++b)
                if (bits & (0x80 >> b)) {
                    PRINT(" %u", vlan + b);
                    ++shown;
                }
        }
        if (shown == 0)
            PRINT(" none");
        break;
    }
    }
    print_truncated(ctx, c, "vtp");
}
