// Linux netfilter NFLOG messages as libpcap captures them from nflog:N.
//
// Header, 4 bytes: address family (1: 2 IPv4, 10 IPv6), version (1),
// resource id (2, big-endian: the nflog group).  Then TLVs in the capturing
// host's byte order: length (2, header included), type (2; the two top bits
// are netlink flags), value, padded to a multiple of 4.  TLV type 9 holds
// the packet itself, which goes to the IPv4 or IPv6 printer by family.
#include "printers/other/nflog.h"

#include "dissect/cursor.h"
#include "printers/other/encap_link.h"
#include "printers/printers.h"

namespace {

constexpr unsigned nflog_header_length = 4;
constexpr unsigned tlv_header_length = 4;
constexpr uint16_t nflog_tlv_payload = 9;
constexpr uint16_t nflog_tlv_type_mask = 0x3fff;
constexpr uint8_t nflog_af_inet = 2;
constexpr uint8_t nflog_af_inet6 = 10;

constexpr value_name_table nflog_family_names[] = {
    {nflog_af_inet, "IPv4"},
    {nflog_af_inet6, "IPv6"},
    {0, nullptr},
};

void print_nflog_header(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    PRINT("NFLOG %s, version %u, resource %u, length %u: ", value_name(nflog_family_names, "family %u", get_u8(p)),
          unsigned(get_u8(p + 1)), unsigned(get_be16(p + 2)), length);
}

} // namespace

unsigned print_nflog_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    unsigned caplen = h->caplen;
    if (caplen > bytes_left(ctx, p))
        caplen = unsigned(bytes_left(ctx, p));
    if (caplen < nflog_header_length) {
        PRINT("[|nflog]");
        return caplen;
    }
    if (ctx->link_header)
        print_nflog_header(ctx, p, h->len);
    const uint8_t family = get_u8(p);
    const unsigned wire = h->len > caplen ? h->len : caplen;

    // Each step advances by at least one TLV header, within the capture.
    unsigned offset = nflog_header_length;
    while (caplen - offset >= tlv_header_length) {
        unsigned tlv_length = get_host16(p + offset);
        uint16_t type = get_host16(p + offset + 2) & nflog_tlv_type_mask;
        if (tlv_length < tlv_header_length)
            break;
        if (type == nflog_tlv_payload) {
            const unsigned value = offset + tlv_header_length;
            unsigned length = tlv_length - tlv_header_length;
            if (length > wire - value)
                length = wire - value;
            if (family == nflog_af_inet) {
                print_ipv4(ctx, p + value, length);
                return value;
            }
            if (family == nflog_af_inet6) {
                print_ipv6(ctx, p + value, length);
                return value;
            }
            break;
        }
        unsigned padded = (tlv_length + 3) & ~3u;
        if (padded > caplen - offset)
            break;
        offset += padded;
    }
    if (!ctx->link_header)
        print_nflog_header(ctx, p, h->len);
    print_default_dump(ctx, p + nflog_header_length, caplen - nflog_header_length);
    return nflog_header_length;
}
