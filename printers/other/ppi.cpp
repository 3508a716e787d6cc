// Per-Packet Information (PPI), the CACE Technologies pseudo-header in
// front of an 802.11 or other link-layer frame.
//
// Header, 8 bytes, little-endian: version (1), flags (1), header length (2,
// the whole PPI header with its fields), data-link type of the frame that
// follows (4).  The fields (each a 2-byte type and a 2-byte length) are not
// decoded; the frame behind the header goes to the printer of its type.
#include "printers/other/ppi.h"

#include "dissect/cursor.h"
#include "printers/other/encap_link.h"

namespace {

constexpr unsigned ppi_header_length = 8;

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
    PRINT(", length %u: ", length);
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
