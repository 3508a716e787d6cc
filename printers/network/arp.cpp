// ARP (RFC 826), reverse ARP (RFC 903), inverse ARP (RFC 2390) and ATM ARP
// (RFC 2225).
//
// Ordinary header: hardware type (2), protocol type (2), hardware address
// length (1), protocol address length (1), operation (2), then the sender
// hardware and protocol addresses and the target hardware and protocol
// addresses.
// ATM ARP header (hardware type 19), 12 bytes: hardware type (2), protocol
// type (2), source ATM number type/length (1), source ATM subaddress
// type/length (1), operation (2), source protocol address length (1),
// target ATM number type/length (1), target ATM subaddress type/length (1),
// target protocol address length (1); the length is the low 6 bits of each
// type/length byte.  Then: source number, source subaddress, source
// protocol address, target number, target subaddress, target protocol
// address.
#include "printers/printers.h"

#include "names/names.h"

namespace {

constexpr uint16_t hardware_frame_relay = 15;
constexpr uint16_t hardware_atm = 19;

constexpr uint16_t op_request = 1;
constexpr uint16_t op_reply = 2;
constexpr uint16_t op_reverse_request = 3;
constexpr uint16_t op_reverse_reply = 4;
constexpr uint16_t op_inverse_request = 8;
constexpr uint16_t op_inverse_reply = 9;
constexpr uint16_t op_nack = 10;

constexpr value_name_table arp_hardware_names[] = {
    {1, "Ethernet"},
    {6, "TokenRing"},
    {7, "ArcNet"},
    {15, "FrameRelay"},
    {23, "Strip"},
    {24, "IEEE 1394"},
    {19, "ATM"},
    {0, nullptr},
};

constexpr value_name_table arp_operation_names[] = {
    {1, "Request"},
    {2, "Reply"},
    {3, "Reverse Request"},
    {4, "Reverse Reply"},
    {8, "Inverse Request"},
    {9, "Inverse Reply"},
    {10, "NACK Reply"},
    {0, nullptr},
};

// Protocol addresses are decoded only for IPv4 and trailer encapsulation.
bool is_ipv4_protocol(uint16_t pro)
{
    return pro == 0x0800 || pro == 0x1000;
}

// The captured bytes of the packet at p: at most caplen.
size_t arp_captured(const dissect_context *ctx, const uint8_t *p, unsigned caplen)
{
    size_t left = bytes_left(ctx, p);
    return caplen < left ? caplen : left;
}

// A protocol address is printed as IPv4 whatever its length field says, so
// its 4 bytes must be captured; false (and the marker) when they are not.
bool print_protocol_address(dissect_context *ctx, const char *fmt, const uint8_t *p, size_t at, size_t captured)
{
    if (at + 4 > captured) {
        PRINT("[|ARP]");
        return false;
    }
    PRINT(fmt, ipv4_to_name(ctx, get_span(p + at, 4)));
    return true;
}

bool all_zero(const uint8_t *p, unsigned n)
{
    for (unsigned i = 0; i < n; ++i)
        if (get_u8(p + i) != 0)
            return false;
    return true;
}

// An ATM address: the number, and ",subaddress" when there is one.
void print_atm_address(dissect_context *ctx, const uint8_t *number, unsigned number_length,
                       const uint8_t *subaddress, unsigned subaddress_length)
{
    if (number_length == 0) {
        PRINT("<No address>");
        return;
    }
    PRINT("%s", linkaddr_string(ctx, get_span(number, number_length), LINKADDR_ATM, number_length));
    if (subaddress_length != 0)
        PRINT(",%s", linkaddr_string(ctx, get_span(subaddress, subaddress_length), LINKADDR_ATM,
                                     subaddress_length));
}

void print_atm_arp(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen)
{
    const size_t captured = arp_captured(ctx, p, caplen);
    if (captured < 12) {
        PRINT("[|ARP]");
        return;
    }
    const uint16_t pro = get_be16(p + 2);
    const unsigned src_number_len = get_u8(p + 4) & 0x3f;
    const unsigned src_sub_len = get_u8(p + 5) & 0x3f;
    const uint16_t op = get_be16(p + 6);
    const unsigned src_proto_len = get_u8(p + 8);
    const unsigned tgt_number_len = get_u8(p + 9) & 0x3f;
    const unsigned tgt_sub_len = get_u8(p + 10) & 0x3f;
    const unsigned tgt_proto_len = get_u8(p + 11);

    const size_t src_number = 12;
    const size_t src_sub = src_number + src_number_len;
    const size_t src_proto = src_sub + src_sub_len;
    const size_t tgt_number = src_proto + src_proto_len;
    const size_t tgt_sub = tgt_number + tgt_number_len;
    const size_t tgt_proto = tgt_sub + tgt_sub_len;
    if (tgt_proto + tgt_proto_len > captured) {
        PRINT("[|ARP]");
        ctx->default_print(ctx, p, length);
        return;
    }

    if (!ctx->link_header)
        PRINT("ARP, ");
    if (!is_ipv4_protocol(pro) || src_proto_len != 4 || tgt_proto_len != 4 || ctx->verbose) {
        PRINT("%s, %s (len %u/%u)", value_name(arp_hardware_names, "Unknown Hardware (%u)", hardware_atm),
              value_name(ethertype_names, "Unknown Protocol (0x%04x)", pro), src_proto_len, tgt_proto_len);
        if (!ctx->verbose) {
            PRINT(", length %u", length);
            return;
        }
    }
    PRINT("%s%s ", ctx->verbose ? ", " : "", value_name(arp_operation_names, "Unknown (%u)", op));

    switch (op) {
    case op_request:
        if (!print_protocol_address(ctx, "who-has %s", p, tgt_proto, captured))
            return;
        if (tgt_number_len != 0) {
            PRINT(" (");
            print_atm_address(ctx, p + tgt_number, tgt_number_len, p + tgt_sub, tgt_sub_len);
            PRINT(")");
        }
        if (!print_protocol_address(ctx, " tell %s", p, src_proto, captured))
            return;
        break;
    case op_reply:
        if (!print_protocol_address(ctx, "%s is-at ", p, src_proto, captured))
            return;
        print_atm_address(ctx, p + src_number, src_number_len, p + src_sub, src_sub_len);
        break;
    case op_inverse_request:
        PRINT("who-is ");
        print_atm_address(ctx, p + tgt_number, tgt_number_len, p + tgt_sub, tgt_sub_len);
        PRINT(" tell ");
        print_atm_address(ctx, p + src_number, src_number_len, p + src_sub, src_sub_len);
        break;
    case op_inverse_reply:
        print_atm_address(ctx, p + src_number, src_number_len, p + src_sub, src_sub_len);
        if (!print_protocol_address(ctx, " at %s", p, src_proto, captured))
            return;
        break;
    case op_nack:
        if (!print_protocol_address(ctx, "for %s", p, src_proto, captured))
            return;
        break;
    default:
        ctx->default_print(ctx, p, caplen);
        return;
    }
    PRINT(", length %u", length);
}

} // namespace

void print_arp(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen)
{
    const size_t captured = arp_captured(ctx, p, caplen);
    if (captured < 8) {
        PRINT("%s", "[|ARP]");
        return;
    }
    const uint16_t hrd = get_be16(p);
    if (hrd == hardware_atm) {
        print_atm_arp(ctx, p, length, caplen);
        return;
    }
    const uint16_t pro = get_be16(p + 2);
    const unsigned hln = get_u8(p + 4);
    const unsigned pln = get_u8(p + 5);
    const uint16_t op = get_be16(p + 6);

    const size_t sha = 8;
    const size_t spa = sha + hln;
    const size_t tha = spa + pln;
    const size_t tpa = tha + hln;
    if (tpa + pln > captured) {
        PRINT("%s", "[|ARP]");
        ctx->default_print(ctx, p, length);
        return;
    }

    if (!ctx->link_header)
        PRINT("ARP, ");
    if (!is_ipv4_protocol(pro) || pln != 4 || hln == 0 || ctx->verbose) {
        PRINT("%s (len %u), %s (len %u)", value_name(arp_hardware_names, "Unknown Hardware (%u)", hrd), hln,
              value_name(ethertype_names, "Unknown Protocol (0x%04x)", pro), pln);
        if (!ctx->verbose) {
            PRINT(", length %u", length);
            return;
        }
    }
    PRINT("%s%s ", ctx->verbose ? ", " : "", value_name(arp_operation_names, "Unknown (%u)", op));

    const int kind = hrd == hardware_frame_relay ? LINKADDR_FRELAY : LINKADDR_ETHER;
    auto hardware = [&](size_t at) { return linkaddr_string(ctx, get_span(p + at, hln), kind, hln); };

    switch (op) {
    case op_request:
        if (!print_protocol_address(ctx, "who-has %s", p, tpa, captured))
            return;
        if (!all_zero(p + tha, hln))
            PRINT(" (%s)", hardware(tha));
        if (!print_protocol_address(ctx, " tell %s", p, spa, captured))
            return;
        break;
    case op_reply:
        if (!print_protocol_address(ctx, "%s", p, spa, captured))
            return;
        PRINT(" is-at %s", hardware(sha));
        break;
    case op_reverse_request:
    case op_inverse_request:
        PRINT("who-is %s", hardware(tha));
        PRINT(" tell %s", hardware(sha));
        break;
    case op_reverse_reply:
        PRINT("%s", hardware(tha));
        if (!print_protocol_address(ctx, " at %s", p, tpa, captured))
            return;
        break;
    case op_inverse_reply:
        PRINT("%s", hardware(sha));
        if (!print_protocol_address(ctx, " at %s", p, spa, captured))
            return;
        break;
    default:
        ctx->default_print(ctx, p, caplen);
        return;
    }
    PRINT(", length %u", length);
}
