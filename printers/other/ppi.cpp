// Per-Packet Information (PPI), the CACE Technologies pseudo-header in
// front of an 802.11 or other link-layer frame.
//
// Header, 8 bytes, little-endian: version (1), flags (1), header length (2,
// the whole PPI header with its fields), data-link type of the frame that
// follows (4).  Then the fields, each a type (2) and a value length (2)
// before its value, padded to 4 bytes when flag bit 0 says the header is
// 32-bit aligned; with -e -v each prints on its own line, by name: the
// 802.11-Common field (TSF timer 8, flags 2, rate 2 in 500 kb/s, channel
// frequency 2 and flags 2, FHSS hop set 1 and pattern 1, antenna signal and
// noise in dBm 1 each), the aggregation extension (interface id 4) and the
// 802.3 extension (flags 4, errors 4); others are dumped under -vv.  The
// frame behind the header goes to the printer of its type.
#include "printers/other/ppi.h"

#include "dissect/cursor.h"
#include "printers/other/encap_link.h"

#include <algorithm>

namespace {

constexpr unsigned ppi_header_length = 8;

enum : uint16_t { PPI_80211_COMMON = 2, PPI_AGGREGATION = 8, PPI_8023 = 9 };

constexpr value_name_table ppi_field_names[] = {
    {PPI_80211_COMMON, "802.11-Common"},
    {3, "802.11n MAC Extensions"},
    {4, "802.11n MAC+PHY Extensions"},
    {5, "Spectrum Map"},
    {6, "Process Info"},
    {7, "Capture Info"},
    {PPI_AGGREGATION, "Aggregation Extension"},
    {PPI_8023, "802.3 Extension"},
    {0, nullptr},
};

constexpr value_name_table ppi_common_flag_names[] = {
    {0x0001, "FCS present"},
    {0x0002, "TSF in ms"},
    {0x0004, "FCS error"},
    {0x0008, "PHY error"},
    {0, nullptr},
};

// One field's value after its line; false when the value was cut.
bool print_ppi_field(dissect_context *ctx, uint16_t type, cursor &v)
{
    switch (type) {
    case PPI_80211_COMMON: {
        uint64_t tsf = v.le64();
        unsigned flags = v.le16();
        unsigned rate = v.le16();
        unsigned frequency = v.le16();
        unsigned channel_flags = v.le16();
        unsigned hop_set = v.u8();
        unsigned pattern = v.u8();
        int signal = int8_t(v.u8());
        int noise = int8_t(v.u8());
        if (print_truncated(ctx, v, "ppi"))
            return false;
        PRINT(": TSF %llu, flags [%s], rate %u.%u Mb/s, %u MHz, channel flags 0x%04x, FHSS %u/%u, signal %d dBm, "
              "noise %d dBm",
              static_cast<unsigned long long>(tsf), flags ? flag_names(ppi_common_flag_names, "", flags) : "none",
              rate / 2, rate % 2 ? 5 : 0, frequency, channel_flags, hop_set, pattern, signal, noise);
        return true;
    }
    case PPI_AGGREGATION: {
        uint32_t interface = v.le32();
        if (print_truncated(ctx, v, "ppi"))
            return false;
        PRINT(": interface %u", interface);
        return true;
    }
    case PPI_8023: {
        uint32_t flags = v.le32();
        uint32_t errors = v.le32();
        if (print_truncated(ctx, v, "ppi"))
            return false;
        PRINT(": flags 0x%08x, errors 0x%08x", flags, errors);
        return true;
    }
    default:
        if (ctx->verbose > 1 && v.remaining() != 0)
            print_unknown_data(ctx, v.pos(), "\n\t    ", int(v.remaining()));
        return true;
    }
}

// The fields between the fixed header and the header length, which the
// caller has seen captured.
void print_ppi_fields(dissect_context *ctx, const uint8_t *p, unsigned header_length)
{
    const bool aligned = (get_u8(p + 1) & 1) != 0;
    cursor c = make_cursor(ctx, p + ppi_header_length, header_length - ppi_header_length);
    while (!c.empty()) {
        uint16_t type = c.le16();
        unsigned length = c.le16();
        if (print_truncated(ctx, c, "ppi"))
            return;
        PRINT("\n\t  %s (%u), length %u", value_name(ppi_field_names, "Unknown", type), type, length);
        cursor v = c.sub(length);
        if (v.bad_length()) {
            PRINT(" [bad length %u]", length);
            return;
        }
        if (!print_ppi_field(ctx, type, v))
            return;
        if (aligned)
            c.skip(std::min<uint32_t>((4 - length % 4) % 4, c.declared_left()));
    }
}

void print_ppi_header(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    uint32_t dlt = get_le32(p + 4);
    const char *name = pcap_datalink_val_to_name(int(dlt));
    PRINT("PPI v%u, flags 0x%02x, header length %u, link type ", unsigned(get_u8(p)), unsigned(get_u8(p + 1)),
          unsigned(get_le16(p + 2)));
    if (name != nullptr)
        PRINT("%s (%u)", name, dlt);
    else
        PRINT("%u", dlt);
    PRINT(", length %u", length);
    const unsigned header_length = get_le16(p + 2);
    if (ctx->verbose > 0 && header_length > ppi_header_length && bytes_available(ctx, p, header_length))
        print_ppi_fields(ctx, p, header_length);
    PRINT(": ");
}

} // namespace

unsigned print_ppi_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    unsigned caplen = h->caplen;
    if (caplen > bytes_left(ctx, p))
        caplen = unsigned(bytes_left(ctx, p));
    if (caplen < ppi_header_length) {
        PRINT("[|ppi]");
        return caplen;
    }
    unsigned header_length = get_le16(p + 2);
    if (ctx->link_header)
        print_ppi_header(ctx, p, h->len);
    if (header_length < ppi_header_length)
        header_length = ppi_header_length;
    if (header_length > caplen) {
        if (!ctx->link_header)
            print_ppi_header(ctx, p, h->len);
        PRINT("[|ppi]");
        return caplen;
    }
    unsigned taken;
    if (print_inner_link(ctx, h, p, header_length, int(get_le32(p + 4)), &taken))
        return taken;
    if (!ctx->link_header)
        print_ppi_header(ctx, p, h->len);
    print_default_dump(ctx, p + header_length, caplen - header_length);
    return header_length;
}
