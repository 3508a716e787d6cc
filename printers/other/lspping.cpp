// MPLS LSP ping and traceroute (RFC 8029), UDP port 3503.
//
// Header, 32 bytes: version (2), global flags (2: V, T, R), message type
// (1), reply mode (1), return code (1), return subcode (1), sender's
// handle (4), sequence number (4), time stamps sent and received (8 each,
// NTP seconds and fraction).  TLVs follow: type (2), length of the value
// (2), value, zero-padded to a 4-byte boundary.
//
// Target FEC Stack (1) holds FEC sub-TLVs in the same form: LDP IPv4 and
// IPv6 prefixes (address, prefix length, 3 bytes padding), RSVP IPv4 and
// IPv6 LSPs (tunnel end point, 2 zero, tunnel id, extended tunnel id,
// sender, 2 zero, LSP id), VPN IPv4 prefixes (route distinguisher, prefix,
// prefix length, padding), the Nil FEC (label, 20 bits).  Downstream
// Detailed Mapping (20): MTU (2), address type (1), flags (1), downstream
// address and interface (4 + 4 or 16 + 16 by address type), return code
// (1), return subcode (1), sub-TLV length (2), sub-TLVs (Label Stack: 4
// bytes a label entry: label (20 bits), traffic class (3), bottom of
// stack (1), protocol (8)).
#include "printers/other/lspping.h"

#include "dissect/cursor.h"
#include "names/names.h"

namespace {

constexpr value_name_table lspping_message_names[] = {
    {1, "MPLS Echo Request"},
    {2, "MPLS Echo Reply"},
    {0, nullptr},
};

constexpr value_name_table global_flag_names[] = {
    {0x0001, "V"},
    {0x0002, "T"},
    {0x0004, "R"},
    {0, nullptr},
};

constexpr value_name_table reply_mode_names[] = {
    {1, "Do not reply"},
    {2, "Reply via an IPv4/IPv6 UDP packet"},
    {3, "Reply via an IPv4/IPv6 UDP packet with Router Alert"},
    {4, "Reply via application level control channel"},
    {0, nullptr},
};

constexpr value_name_table return_code_names[] = {
    {0, "No return code"},
    {1, "Malformed echo request received"},
    {2, "One or more of the TLVs was not understood"},
    {3, "Replying router is an egress for the FEC at stack-depth"},
    {4, "Replying router has no mapping for the FEC at stack-depth"},
    {5, "Downstream Mapping Mismatch"},
    {6, "Upstream Interface Index Unknown"},
    {8, "Label switched at stack-depth"},
    {9, "Label switched but no MPLS forwarding at stack-depth"},
    {10, "Mapping for this FEC is not the given label at stack-depth"},
    {11, "No label entry at stack-depth"},
    {12, "Protocol not associated with interface at FEC stack-depth"},
    {13, "Premature termination of ping due to label stack shrinking to a single label"},
    {14, "See DDMAP TLV for meaning of Return Code and Return Subcode"},
    {15, "Label switched with FEC change"},
    {0, nullptr},
};

constexpr value_name_table tlv_names[] = {
    {1, "Target FEC Stack"},
    {2, "Downstream Mapping"},
    {3, "Pad"},
    {5, "Vendor Enterprise Number"},
    {7, "Interface and Label Stack"},
    {9, "Errored TLVs"},
    {10, "Reply TOS Byte"},
    {20, "Downstream Detailed Mapping"},
    {0, nullptr},
};

constexpr value_name_table fec_names[] = {
    {1, "LDP IPv4 prefix"},
    {2, "LDP IPv6 prefix"},
    {3, "RSVP IPv4 LSP"},
    {4, "RSVP IPv6 LSP"},
    {6, "VPN IPv4 prefix"},
    {7, "VPN IPv6 prefix"},
    {8, "L2 VPN endpoint"},
    {16, "Nil FEC"},
    {0, nullptr},
};

constexpr value_name_table ddmap_sub_names[] = {
    {1, "Multipath data"},
    {2, "Label stack"},
    {3, "FEC stack change"},
    {0, nullptr},
};

constexpr value_name_table address_type_names[] = {
    {1, "IPv4 Numbered"},
    {2, "IPv4 Unnumbered"},
    {3, "IPv6 Numbered"},
    {4, "IPv6 Unnumbered"},
    {5, "Non IP"},
    {0, nullptr},
};

constexpr value_name_table ds_flag_names[] = {
    {0x01, "B"},
    {0x02, "I"},
    {0, nullptr},
};

enum : uint16_t {
    TLV_FEC_STACK = 1,
    TLV_PAD = 3,
    TLV_VENDOR = 5,
    TLV_REPLY_TOS = 10,
    TLV_DDMAP = 20,
};

void print_ntp_time(dissect_context *ctx, const char *name, uint32_t seconds, uint32_t fraction)
{
    PRINT("%s %u.%06us", name, seconds, unsigned((uint64_t(fraction) * 1000000) >> 32));
}

// One FEC sub-TLV's value; false when its length does not fit its layout.
bool print_fec(dissect_context *ctx, cursor &v, unsigned type, unsigned length)
{
    switch (type) {
    case 1:
    case 2: {
        unsigned size = type == 1 ? 4 : 16;
        if (length != size + 4)
            return false;
        const uint8_t *prefix = v.span(size);
        unsigned plen = v.u8();
        if (v.ok())
            PRINT(": %s/%u", type == 1 ? ipv4_to_name(ctx, prefix) : ipv6_to_name(ctx, prefix), plen);
        return true;
    }
    case 3:
    case 4: {
        unsigned size = type == 3 ? 4 : 16;
        if (length != 3 * size + 8)
            return false;
        const uint8_t *end_point = v.span(size);
        v.skip(2);
        unsigned tunnel = v.be16();
        const uint8_t *extended = v.span(size);
        const uint8_t *sender = v.span(size);
        v.skip(2);
        unsigned lsp = v.be16();
        if (!v.ok())
            return true;
        auto name = [&](const uint8_t *a) { return size == 4 ? ipv4_to_name(ctx, a) : ipv6_to_name(ctx, a); };
        PRINT(": tunnel end-point %s, tunnel-id 0x%04x", name(end_point), tunnel);
        PRINT(", extended tunnel-id %s", name(extended));
        PRINT(", sender %s, lsp-id 0x%04x", name(sender), lsp);
        return true;
    }
    case 6: {
        if (length != 16)
            return false;
        uint64_t rd = v.be64();
        const uint8_t *prefix = v.span(4);
        unsigned plen = v.u8();
        if (v.ok())
            PRINT(": RD 0x%016llx, %s/%u", static_cast<unsigned long long>(rd), ipv4_to_name(ctx, prefix), plen);
        return true;
    }
    case 16: {
        if (length != 4)
            return false;
        uint32_t label = v.be32();
        if (v.ok())
            PRINT(": label %u", label >> 12);
        return true;
    }
    default:
        if (ctx->verbose > 1 && v.has(length))
            print_unknown_data(ctx, v.pos(), "\n\t      ", int(length));
        return true;
    }
}

// The sub-TLVs of a TLV, each padded to 4 bytes; false when cut.
template <bool (*Value)(dissect_context *, cursor &, unsigned, unsigned)>
bool print_sub_tlvs(dissect_context *ctx, cursor &c, const value_name_table *names)
{
    while (!c.empty()) {
        unsigned type = c.be16();
        unsigned length = c.be16();
        if (print_truncated(ctx, c, "LSP-PING"))
            return false;
        PRINT("\n\t    %s (%u), length %u", value_name(names, "Unknown", type), type, length);
        cursor v = c.sub(length);
        if (c.bad_length()) {
            PRINT(" [bad length %u]", length);
            return false;
        }
        if (!Value(ctx, v, type, length))
            PRINT(" [bad length %u]", length);
        v.skip(v.declared_left());
        if (print_truncated(ctx, v, "LSP-PING"))
            return false;
        unsigned pad = (4 - length % 4) % 4;
        if (pad <= c.declared_left())
            c.skip(pad);
    }
    return true;
}

bool print_ddmap_sub(dissect_context *ctx, cursor &v, unsigned type, unsigned length)
{
    if (type != 2) {
        if (ctx->verbose > 1 && v.has(length))
            print_unknown_data(ctx, v.pos(), "\n\t      ", int(length));
        return true;
    }
    if (length % 4 != 0)
        return false;
    PRINT(":");
    const char *sep = " ";
    while (v.has(4)) {
        uint32_t entry = v.be32();
        PRINT("%slabel %u, tc %u%s, protocol %u", sep, entry >> 12, (entry >> 9) & 7,
              (entry & 0x100) != 0 ? ", bottom" : "", entry & 0xff);
        sep = "; ";
    }
    return true;
}

// Downstream Detailed Mapping's fixed fields and sub-TLVs.
bool print_ddmap(dissect_context *ctx, cursor &v)
{
    unsigned mtu = v.be16();
    unsigned type = v.u8();
    unsigned flags = v.u8();
    if (print_truncated(ctx, v, "LSP-PING"))
        return false;
    unsigned size = type == 3 || type == 4 ? 16 : 4;
    const uint8_t *address = v.span(size);
    const uint8_t *interface = v.span(size);
    unsigned code = v.u8();
    unsigned subcode = v.u8();
    unsigned sub_length = v.be16();
    if (print_truncated(ctx, v, "LSP-PING"))
        return false;
    PRINT(": MTU %u, %s (%u), Flags [%s]", mtu, value_name(address_type_names, "Unknown", type), type,
          (flags & 3) == 0 ? "none" : flag_names(ds_flag_names, "", flags & 3));
    if (size == 4) {
        PRINT(", downstream %s, interface ", ipv4_to_name(ctx, address));
        if (type == 2)
            PRINT("%u", get_be32(interface));
        else
            PRINT("%s", ipv4_to_name(ctx, interface));
    } else {
        PRINT(", downstream %s, interface ", ipv6_to_name(ctx, address));
        if (type == 4)
            PRINT("%u", get_be32(interface + 12));
        else
            PRINT("%s", ipv6_to_name(ctx, interface));
    }
    PRINT(", return code %u, subcode %u", code, subcode);
    cursor subs = v.sub(sub_length);
    if (v.bad_length()) {
        PRINT(" [bad length %u]", sub_length);
        return false;
    }
    return print_sub_tlvs<print_ddmap_sub>(ctx, subs, ddmap_sub_names);
}

// A top-level TLV's value; false when the walk must stop.
bool print_tlv_value(dissect_context *ctx, cursor &v, unsigned type, unsigned length)
{
    switch (type) {
    case TLV_FEC_STACK:
        return print_sub_tlvs<print_fec>(ctx, v, fec_names);
    case TLV_DDMAP:
        return print_ddmap(ctx, v);
    case TLV_PAD: {
        unsigned action = v.u8();
        if (v.ok())
            PRINT(": %s", action == 1 ? "drop" : action == 2 ? "copy" : "unknown action");
        return true;
    }
    case TLV_VENDOR: {
        uint32_t number = v.be32();
        if (v.ok())
            PRINT(": enterprise %u", number);
        return true;
    }
    case TLV_REPLY_TOS: {
        unsigned tos = v.u8();
        if (v.ok())
            PRINT(": tos 0x%02x", tos);
        return true;
    }
    default:
        if (ctx->verbose > 1 && v.has(length))
            print_unknown_data(ctx, v.pos(), "\n\t    ", int(length));
        return true;
    }
}

} // namespace

void print_lspping(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    cursor c = make_cursor(ctx, p, length);
    unsigned version = c.be16();
    unsigned flags = c.be16();
    unsigned type = c.u8();
    unsigned mode = c.u8();
    unsigned code = c.u8();
    unsigned subcode = c.u8();
    uint32_t handle = c.be32();
    uint32_t sequence = c.be32();
    uint32_t sent_seconds = c.be32();
    uint32_t sent_fraction = c.be32();
    uint32_t received_seconds = c.be32();
    uint32_t received_fraction = c.be32();
    if (print_truncated(ctx, c, "LSP-PING"))
        return;
    PRINT("LSP-PINGv%u, %s, handle 0x%08x, seq %u, length %u", version,
          value_name(lspping_message_names, "Unknown (%u)", type), handle, sequence, length);
    if (ctx->verbose == 0)
        return;
    PRINT("\n\tFlags [%s], reply mode %s (%u)", (flags & 7) == 0 ? "none" : flag_names(global_flag_names, "", flags & 7),
          value_name(reply_mode_names, "Unknown", mode), mode);
    PRINT("\n\treturn code %s (%u), subcode %u", value_name(return_code_names, "Unknown", code), code, subcode);
    print_ntp_time(ctx, "\n\tsent", sent_seconds, sent_fraction);
    print_ntp_time(ctx, ", received", received_seconds, received_fraction);
    while (!c.empty()) {
        unsigned tlv = c.be16();
        unsigned tlv_length = c.be16();
        if (print_truncated(ctx, c, "LSP-PING"))
            return;
        PRINT("\n\t  %s (%u), length %u", value_name(tlv_names, "Unknown", tlv), tlv, tlv_length);
        cursor v = c.sub(tlv_length);
        if (c.bad_length()) {
            PRINT(" [bad length %u]", tlv_length);
            return;
        }
        if (!print_tlv_value(ctx, v, tlv, tlv_length))
            return;
        v.skip(v.declared_left());
        if (print_truncated(ctx, v, "LSP-PING"))
            return;
        unsigned pad = (4 - tlv_length % 4) % 4;
        if (pad <= c.declared_left())
            c.skip(pad);
    }
}
