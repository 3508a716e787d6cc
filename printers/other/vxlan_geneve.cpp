// VXLAN (RFC 7348, UDP port 4789) and Geneve (RFC 8926, UDP port 6081):
// UDP tunnels carrying an inner frame.
//
// VXLAN header, 8 bytes: flags (0, 0x08 = identifier valid), reserved (1-3),
// network identifier (4-6), reserved (7); an Ethernet frame follows.
//
// Geneve header, 8 bytes: version (top 2 bits of 0) and option length in
// 4-byte words (low 6 bits of 0), flags (1), protocol type as an ethertype
// (2-3), network identifier (4-6), reserved (7); then the options, each a
// 16-bit class, an 8-bit type (0x80 = critical), a length byte whose low 5
// bits count the 4-byte data words, and the data; then the inner packet.
#include "printers/other/vxlan_geneve.h"

#include "dissect/cursor.h"
#include "names/names.h"
#include "printers/printers.h"

namespace {

constexpr unsigned vxlan_header_length = 8;
constexpr unsigned geneve_header_length = 8;
constexpr uint8_t vxlan_flag_vni_valid = 0x08;
constexpr uint8_t geneve_option_critical = 0x80;
constexpr uint16_t ethertype_transparent_bridging = 0x6558;

constexpr value_name_table geneve_flag_names[] = {
    {0x80, "O"},  {0x40, "C"},  {0x20, "R1"}, {0x10, "R2"}, {0x08, "R3"},
    {0x04, "R4"}, {0x02, "R5"}, {0x01, "R6"}, {0, nullptr},
};

const char *geneve_class_name(uint16_t option_class)
{
    if (option_class <= 0xff)
        return "Standard";
    if (option_class == 0xffff)
        return "Experimental";
    return "Unknown";
}

// The option list; every byte of it was tested to be captured.
void print_geneve_options(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    const char *separator = "";
    while (length > 0) {
        uint16_t option_class = get_be16(p);
        uint8_t type = get_u8(p + 2);
        unsigned size = ((get_u8(p + 3) & 0x1f) + 1u) * 4;
        PRINT("%sclass %s (0x%x) type 0x%x%s len %u", separator, geneve_class_name(option_class), option_class,
              type, (type & geneve_option_critical) ? "(C)" : "", size);
        separator = ", ";
        if (size > length) {
            PRINT(" [bad length]");
            return;
        }
        if (ctx->verbose >= 2 && size > 4) {
            PRINT(" data");
            for (unsigned at = 4; at < size; at += 4)
                PRINT(" %08x", get_be32(p + at));
        }
        p += size;
        length -= size;
    }
}

} // namespace

void print_vxlan(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (length < vxlan_header_length || !bytes_available(ctx, p, vxlan_header_length)) {
        PRINT("[|VXLAN]");
        return;
    }
    uint8_t flags = get_u8(p);
    PRINT("VXLAN, flags [%s] (0x%02x), vni %u\n", (flags & vxlan_flag_vni_valid) ? "I" : ".", flags,
          get_be24(p + 4));
    unsigned inner_length = length - vxlan_header_length;
    print_ethernet(ctx, p + vxlan_header_length, inner_length, inner_length, nullptr, nullptr);
}

void print_geneve(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    PRINT("Geneve");
    if (mark_truncated(ctx, p, geneve_header_length, "geneve"))
        return;
    uint8_t first = get_u8(p);
    unsigned version = first >> 6;
    if (version != 0) {
        PRINT(" ERROR: unknown-version %u", version);
        return;
    }
    uint8_t flags = get_u8(p + 1);
    uint16_t protocol = get_be16(p + 2);
    PRINT(", Flags [%s], vni 0x%x", flag_names_nosep(geneve_flag_names, "none", flags), get_be24(p + 4));
    uint8_t reserved = get_u8(p + 7);
    if (reserved != 0)
        PRINT(", rsvd 0x%x", reserved);
    if (ctx->link_header)
        PRINT(", proto %s (0x%04x)", value_name(ethertype_names, "unknown", protocol), protocol);

    // A length below the header's own counts the header's missing bytes too,
    // rather than wrapping round.
    unsigned option_length = (first & 0x3fu) * 4;
    if (length < geneve_header_length + option_length) {
        PRINT(" truncated-geneve - %u bytes missing", geneve_header_length + option_length - length);
        return;
    }
    unsigned remaining = length - geneve_header_length;
    const uint8_t *options = p + geneve_header_length;
    if (mark_truncated(ctx, options, option_length, "geneve"))
        return;

    if (option_length > 0) {
        PRINT(", options [");
        if (ctx->verbose == 0)
            PRINT("%u bytes", option_length);
        else
            print_geneve_options(ctx, options, option_length);
        PRINT("]");
    }
    PRINT(ctx->verbose == 0 ? ": " : "\n\t");

    const uint8_t *inner = options + option_length;
    unsigned inner_length = remaining - option_length;
    size_t captured = bytes_left(ctx, inner);
    unsigned inner_caplen = captured < inner_length ? unsigned(captured) : inner_length;
    if (dispatch_ethertype(ctx, protocol, inner, inner_length, inner_caplen) != 0)
        return;
    if (protocol == ethertype_transparent_bridging)
        print_ethernet(ctx, inner, inner_length, inner_length, nullptr, nullptr);
    else
        PRINT("geneve-proto-0x%x", protocol);
}
