// PPP over Ethernet (RFC 2516), ethertypes 0x8863 (discovery) and 0x8864
// (session) and the older 0x3c12 and 0x3c13, and data-link type PPP_ETHER.
//
// Header: version (4 bits), type (4 bits), code (1), session id (2), payload
// length (2).  Discovery payload: tags of type (2), length (2) and data.
// Session payload: a PPP frame from its protocol field.
#include "printers/other/pppoe.h"

#include "dissect/cursor.h"
#include "printers/link/ppp.h"

namespace {

constexpr value_name_table pppoe_code_names[] = {
    {0x09, "PADI"},
    {0x07, "PADO"},
    {0x19, "PADR"},
    {0x65, "PADS"},
    {0xa7, "PADT"},
    {0x00, ""},
    {0, nullptr},
};

constexpr value_name_table pppoe_tag_names[] = {
    {0x0000, "EOL"},
    {0x0101, "Service-Name"},
    {0x0102, "AC-Name"},
    {0x0103, "Host-Uniq"},
    {0x0104, "AC-Cookie"},
    {0x0105, "Vendor-Specific"},
    {0x0110, "Relay-Session-ID"},
    {0x0120, "PPP-Max-Payload"},
    {0x0201, "Service-Name-Error"},
    {0x0202, "AC-System-Error"},
    {0x0203, "Generic-Error"},
    {0, nullptr},
};

constexpr unsigned pppoe_header_length = 6;
constexpr uint8_t pppoe_padi = 0x09;
constexpr unsigned padi_max_payload = 1478;
constexpr unsigned tag_text_max = 79;

// One tag's data (all captured): quoted text when mostly printable, else
// every byte in hex.
void print_tag_data(dissect_context *ctx, const char *name, const uint8_t *data, unsigned n)
{
    char text[tag_text_max + 1];
    unsigned shown = n < tag_text_max ? n : tag_text_max;
    unsigned printable = 0, other = 0;
    for (unsigned i = 0; i < shown; ++i) {
        uint8_t c = get_u8(data + i);
        if (c >= 0x20 && c <= 0x7e) {
            ++printable;
            text[i] = char(c);
        } else {
            ++other;
            text[i] = '.';
        }
    }
    text[shown] = '\0';
    if (printable > other) {
        PRINT(" [%s \"%*.*s\"]", name, int(shown), int(shown), text);
        return;
    }
    PRINT(" [%s 0x", name);
    char hex[2 * 32 + 1];
    unsigned i = 0;
    while (i < n) {
        unsigned k = 0;
        for (; k < 32 && i < n; ++k, ++i) {
            static constexpr char digits[] = "0123456789ABCDEF";
            uint8_t c = get_u8(data + i);
            hex[2 * k] = digits[c >> 4];
            hex[2 * k + 1] = digits[c & 0x0f];
        }
        hex[2 * k] = '\0';
        PRINT("%s", hex);
    }
    PRINT("]");
}

} // namespace

unsigned print_pppoe(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (length < pppoe_header_length) {
        PRINT("truncated-pppoe %u", length);
        return length;
    }
    if (mark_truncated(ctx, p, pppoe_header_length, "pppoe", marker_tight))
        return pppoe_header_length;
    unsigned version = get_u8(p) >> 4;
    unsigned type = get_u8(p) & 0x0f;
    uint8_t code = get_u8(p + 1);
    unsigned session = get_be16(p + 2);
    unsigned payload_length = get_be16(p + 4);

    if (version != 1)
        PRINT(" [ver %d]", int(version));
    if (type != 1)
        PRINT(" [type %d]", int(type));
    PRINT("PPPoE %s", value_name(pppoe_code_names, "PAD-%x", code));
    if (code == pppoe_padi && payload_length > padi_max_payload)
        PRINT(" [len %u!]", payload_length);
    if (payload_length > length - pppoe_header_length) {
        PRINT(" [len %u > %u!]", payload_length, length - pppoe_header_length);
        payload_length = length - pppoe_header_length;
    }
    if (session != 0)
        PRINT(" [ses 0x%x]", session);

    const uint8_t *payload = p + pppoe_header_length;
    if (code == 0) {
        PRINT(" ");
        return print_ppp(ctx, payload, payload_length) + pppoe_header_length;
    }

    unsigned offset = 0;
    while (offset < payload_length) {
        const uint8_t *tag = payload + offset;
        if (mark_truncated(ctx, tag, 4, "pppoe", marker_tight))
            return pppoe_header_length;
        unsigned tag_type = get_be16(tag);
        unsigned tag_length = get_be16(tag + 2);
        const char *name = value_name(pppoe_tag_names, "TAG-0x%x", tag_type);
        if (tag_length == 0) {
            PRINT(" [%s]", name);
        } else {
            if (mark_truncated(ctx, tag + 4, tag_length, "pppoe", marker_tight))
                return pppoe_header_length;
            print_tag_data(ctx, name, tag + 4, tag_length);
        }
        if (tag_type == 0)
            return 0;
        offset += 4 + tag_length;
    }
    return 0;
}

unsigned print_pppoe_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    return print_pppoe(ctx, p, h->caplen);
}
