// Spanning-tree BPDUs: IEEE 802.1D configuration and topology-change BPDUs,
// 802.1w rapid spanning tree BPDUs, 802.1s multiple spanning tree BPDUs with
// their MSTI configuration messages and the 802.1aq shortest path bridging
// extension.
//
// Layout (big-endian, offsets from the first BPDU byte): protocol id (2),
// version (1), type (1), flags (1), root id (8), root path cost (4), bridge
// id (8), port id (2), message age, max age, hello time, forward delay (2
// each, 1/256 s), version 1 length (1); MST: version 3 length (2), format
// selector (1), configuration name (32), revision (2), digest (16), CIST
// internal root path cost (4), CIST bridge id (8), remaining hops (1), then
// 16-byte MSTI records; SPB: behind the version 3 part, version 4 length (2)
// and the auxiliary configuration and agreement fields.
#include "printers/link/stp.h"

#include <cstdio>

namespace {

constexpr value_name_table stp_protocol_names[] = {
    {0, "802.1d"},
    {2, "802.1w"},
    {3, "802.1s"},
    {4, "802.1aq"},
    {0, nullptr},
};

constexpr value_name_table stp_bpdu_type_names[] = {
    {0x00, "Config"},
    {0x02, "Rapid STP"},
    {0x80, "Topology Change"},
    {0, nullptr},
};

constexpr value_name_table stp_flag_names[] = {
    {0x01, "Topology change"},
    {0x02, "Proposal"},
    {0x10, "Learn"},
    {0x20, "Forward"},
    {0x40, "Agreement"},
    {0x80, "Topology change ACK"},
    {0, nullptr},
};

constexpr value_name_table stp_port_role_names[] = {
    {0, "Unknown"},
    {1, "Alternate"},
    {2, "Root"},
    {3, "Designated"},
    {0, nullptr},
};

constexpr uint8_t bpdu_config = 0x00;
constexpr uint8_t bpdu_rstp = 0x02;

constexpr uint8_t proto_stp = 0;
constexpr uint8_t proto_rstp = 2;
constexpr uint8_t proto_mstp = 3;
constexpr uint8_t proto_spb = 4;

// Fixed part of a configuration BPDU (through the forward delay) and of an
// RST BPDU (through the version 1 length, which is not read).
constexpr unsigned config_bpdu_length = 35;
constexpr unsigned rstp_bpdu_length = 36;
// Through the CIST remaining hops.
constexpr unsigned mst_fixed_length = 102;
constexpr unsigned msti_length = 16;
constexpr unsigned v3len_offset = 36;
constexpr unsigned mst_names_offset = 38;
// Through the agreement digest, from the version 4 length.
constexpr unsigned spb_fixed_length = 87;

const char *flags_text(uint8_t flags)
{
    return flag_names(stp_flag_names, "none", flags);
}

const char *port_role(uint8_t flags)
{
    return value_name(stp_port_role_names, "Unknown", (flags >> 2) & 3);
}

double seconds(const uint8_t *p)
{
    return get_be16(p) / 256.0;
}

void print_truncated(dissect_context *ctx, unsigned length)
{
    PRINT("[|stp %d]", int(length));
}

// Up to 32 characters of a NUL-padded configuration name.
void print_config_name(dissect_context *ctx, const uint8_t *p)
{
    print_counted_nul_string(ctx, p, 32, p + 32);
}

void print_digest(dissect_context *ctx, const uint8_t *p, int words)
{
    for (int i = 0; i < words; ++i)
        PRINT("%08x", get_be32(p + 4 * i));
}

void print_timers(dissect_context *ctx, const uint8_t *p)
{
    PRINT("\n\tmessage-age %.2fs, max-age %.2fs, hello-time %.2fs, forwarding-delay %.2fs", seconds(p + 27),
          seconds(p + 29), seconds(p + 31), seconds(p + 33));
}

// Configuration and RST BPDUs; the caller has checked the bytes.
void print_config_bpdu(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    const uint8_t flags = get_u8(p + 4);
    PRINT(", Flags [%s]", flags_text(flags));
    PRINT(", bridge-id %s.%04x, length %u", stp_bridge_id_string(p + 17), get_be16(p + 25), length);
    if (!ctx->verbose)
        return;
    print_timers(ctx, p);
    PRINT("\n\troot-id %s, root-pathcost %u", stp_bridge_id_string(p + 5), get_be32(p + 13));
    if (get_u8(p + 2) == proto_rstp)
        PRINT(", port-role %s", port_role(flags));
}

// One MSTI configuration message; the caller has checked its 16 bytes.
void print_msti(dissect_context *ctx, const uint8_t *m)
{
    const uint8_t flags = get_u8(m);
    PRINT("\n\tMSTI %d, Flags [%s], port-role %s", get_be16(m + 1) & 0x0fff, flags_text(flags), port_role(flags));
    PRINT("\n\t\tMSTI regional-root-id %s, pathcost %u", stp_bridge_id_string(m + 1), get_be32(m + 9));
    PRINT("\n\t\tMSTI bridge-prio %d, port-prio %d, hops %d", get_u8(m + 13) >> 4, get_u8(m + 14) >> 4,
          get_u8(m + 15));
}

// The SPB extension at s; false when it is too short or not captured.
bool print_spb(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned s)
{
    if (!bytes_available(ctx, p + s, 2))
        return false;
    const unsigned v4len = get_be16(p + s);
    if (length < s + 2 + v4len || v4len <= 84)
        return false;
    if (!ctx->verbose)
        return true;
    const uint8_t *x = p + s;
    if (!bytes_available(ctx, x, spb_fixed_length))
        return false;
    PRINT("\n\tv4len %d AUXMCID Name ", int(v4len));
    print_config_name(ctx, x + 3);
    PRINT(", Rev %u, \n\t\tdigest ", get_be16(x + 35));
    print_digest(ctx, x + 37, 4);
    const uint8_t agreement = get_u8(x + 53);
    const uint8_t format = get_u8(x + 55);
    const uint8_t convention = get_u8(x + 56);
    PRINT("\n\tAgreement num %d, Discarded Agreement num %d, Agreement valid-flag %d, "
          "\n\tRestricted role-flag: %d, Format id %d cap %d, Convention id %d cap %d, "
          "\n\tEdge count %d, Agreement digest ",
          agreement >> 6, (agreement >> 4) & 3, (agreement >> 3) & 1, (agreement >> 2) & 1, format >> 4, format,
          convention >> 4, convention, get_be16(x + 57));
    print_digest(ctx, x + 67, 5);
    PRINT("\n");
    return true;
}

// MST and SPB BPDUs; false when the BPDU is too short or not captured.
bool print_mst_bpdu(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (length < mst_fixed_length || !bytes_available(ctx, p, mst_fixed_length) || get_u8(p + 35) != 0)
        return false;
    const unsigned v3len = get_be16(p + v3len_offset);
    if (length < v3len + mst_names_offset)
        return false;
    const uint8_t flags = get_u8(p + 4);
    PRINT(", CIST Flags [%s], length %u", flags_text(flags), length);
    if (ctx->verbose) {
        PRINT("\n\tport-role %s, ", port_role(flags));
        PRINT("CIST root-id %s, CIST ext-pathcost %u ", stp_bridge_id_string(p + 5), get_be32(p + 13));
        PRINT("\n\tCIST regional-root-id %s, ", stp_bridge_id_string(p + 17));
        PRINT("CIST port-id %04x, ", get_be16(p + 25));
        print_timers(ctx, p);
        PRINT("\n\tv3len %d, ", int(v3len));
        PRINT("MCID Name ");
        print_config_name(ctx, p + 39);
        PRINT(", rev %u, \n\t\tdigest ", get_be16(p + 71));
        print_digest(ctx, p + 73, 4);
        PRINT(", CIST int-root-pathcost %u, ", get_be32(p + 89));
        PRINT("\n\tCIST bridge-id %s, ", stp_bridge_id_string(p + 93));
        PRINT("CIST remaining-hops %d", get_u8(p + 101));
        if (v3len >= 80) {
            const unsigned records = (v3len - 64) / msti_length;
            for (unsigned k = 0; k < records; ++k) {
                const uint8_t *m = p + mst_fixed_length + msti_length * k;
                if (!bytes_available(ctx, m, msti_length))
                    return false;
                print_msti(ctx, m);
            }
        }
    }
    if (get_u8(p + 2) == proto_mstp)
        return true;
    return print_spb(ctx, p, length, mst_names_offset + v3len);
}

} // namespace

const char *stp_bridge_id_string(const uint8_t *p)
{
    static char text[23];
    const uint8_t *id = get_span(p, 8);
    snprintf(text, sizeof text, "%.2x%.2x.%.2x:%.2x:%.2x:%.2x:%.2x:%.2x", id[0], id[1], id[2], id[3], id[4], id[5],
             id[6], id[7]);
    return text;
}

void print_stp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (length < 4 || !bytes_available(ctx, p, 4)) {
        print_truncated(ctx, length);
        return;
    }
    if (get_be16(p) != 0) {
        PRINT("unknown STP version, length %u", length);
        return;
    }
    const uint8_t version = get_u8(p + 2);
    const uint8_t type = get_u8(p + 3);
    PRINT("STP %s", value_name(stp_protocol_names, "Unknown STP protocol (0x%02x)", version));
    if (version != proto_stp && version != proto_rstp && version != proto_mstp && version != proto_spb)
        return;
    PRINT(", %s", value_name(stp_bpdu_type_names, "Unknown BPDU Type (0x%02x)", type));

    if (type == bpdu_config) {
        if (length >= config_bpdu_length && bytes_available(ctx, p, config_bpdu_length)) {
            print_config_bpdu(ctx, p, length);
            return;
        }
    } else if (type == bpdu_rstp && version == proto_rstp) {
        if (length >= rstp_bpdu_length && bytes_available(ctx, p, config_bpdu_length)) {
            print_config_bpdu(ctx, p, length);
            return;
        }
    } else if (type == bpdu_rstp && (version == proto_mstp || version == proto_spb)) {
        if (print_mst_bpdu(ctx, p, length))
            return;
    } else {
        return;
    }
    print_truncated(ctx, length);
}
