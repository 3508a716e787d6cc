// Apple PKTAP: the Darwin pseudo-header that tags each packet with its
// interface and process, in front of a frame of another data-link type.
//
// Header, little-endian (the byte order of the hosts that write it), of
// which the first 36 bytes are decoded: header length (4, the whole PKTAP
// header), type of what follows (4: 1 a packet), data-link type of the frame
// (4), interface name (24, NUL-padded); then flags, protocol family, frame
// pre- and post-lengths, process id and name and more, skipped by the header
// length.  With -e -v, the fields of the 108-byte header as Darwin writes
// it: flags (4, 36), protocol family (4, 40), frame pre-length (4, 44) and
// post-length (4, 48), process id (4, 52) and command name (20, 56),
// service class (4, 76), interface type (2, 80) and unit (2, 82), the
// effective process id (4, 84) and command name (20, 88).
#include "printers/other/pktap.h"

#include "dissect/cursor.h"
#include "printers/other/encap_link.h"

namespace {

constexpr unsigned pktap_fixed_length = 36;
constexpr unsigned pktap_ifname_length = 24;
constexpr uint32_t pktap_type_packet = 1;

constexpr unsigned pktap_full_length = 108;

void print_pktap_fields(dissect_context *ctx, const uint8_t *p)
{
    PRINT("\n\t  flags 0x%08x, protocol family %u, frame pre-length %u, post-length %u", get_le32(p + 36),
          get_le32(p + 40), get_le32(p + 44), get_le32(p + 48));
    PRINT("\n\t  process %d (", int32_t(get_le32(p + 52)));
    print_nul_string(ctx, p + 56, p + 76);
    PRINT("), service class %u, interface type %u, unit %u", get_le32(p + 76), unsigned(get_le16(p + 80)),
          unsigned(get_le16(p + 82)));
    PRINT("\n\t  effective process %d (", int32_t(get_le32(p + 84)));
    print_nul_string(ctx, p + 88, p + 108);
    PRINT(")");
}

void print_pktap_header(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    PRINT("PKTAP ");
    print_nul_string(ctx, p + 12, p + 12 + pktap_ifname_length);
    uint32_t dlt = get_le32(p + 8);
    const char *name = pcap_datalink_val_to_name(int(dlt));
    PRINT(", header length %u, type %u, link type ", get_le32(p), get_le32(p + 4));
    if (name != nullptr)
        PRINT("%s (%u)", name, dlt);
    else
        PRINT("%u", dlt);
    PRINT(", length %u", length);
    // The fields only when the header as given holds them all, captured.
    const uint32_t header_length = get_le32(p);
    if (ctx->verbose > 0 && header_length >= pktap_full_length && bytes_available(ctx, p, pktap_full_length))
        print_pktap_fields(ctx, p);
    PRINT(": ");
}

} // namespace

unsigned print_pktap_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    unsigned caplen = h->caplen;
    if (caplen > bytes_left(ctx, p))
        caplen = unsigned(bytes_left(ctx, p));
    if (caplen < pktap_fixed_length) {
        PRINT("[|pktap]");
        return caplen;
    }
    uint32_t header_length = get_le32(p);
    if (ctx->link_header)
        print_pktap_header(ctx, p, h->len);
    if (header_length < pktap_fixed_length || header_length > caplen) {
        if (!ctx->link_header)
            print_pktap_header(ctx, p, h->len);
        if (header_length < pktap_fixed_length)
            PRINT("invalid header length %u", header_length);
        else
            PRINT("[|pktap]");
        return caplen;
    }
    unsigned taken;
    if (get_le32(p + 4) == pktap_type_packet &&
        print_inner_link(ctx, h, p, header_length, int(get_le32(p + 8)), &taken))
        return taken;
    if (!ctx->link_header)
        print_pktap_header(ctx, p, h->len);
    print_default_dump(ctx, p + header_length, caplen - header_length);
    return header_length;
}
