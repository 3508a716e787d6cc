// Apple PKTAP: the Darwin pseudo-header that tags each packet with its
// interface and process, in front of a frame of another data-link type.
//
// Header, little-endian (the byte order of the hosts that write it), of
// which the first 36 bytes are decoded: header length (4, the whole PKTAP
// header), type of what follows (4: 1 a packet), data-link type of the frame
// (4), interface name (24, NUL-padded); then flags, protocol family, frame
// pre- and post-lengths, process id and name and more, skipped by the header
// length.
#include "printers/other/pktap.h"

#include "dissect/cursor.h"
#include "printers/other/encap_link.h"

namespace {

constexpr unsigned pktap_fixed_length = 36;
constexpr unsigned pktap_ifname_length = 24;
constexpr uint32_t pktap_type_packet = 1;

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
    PRINT(", length %u: ", length);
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
