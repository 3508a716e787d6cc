// OpenBSD enc(4): IPsec traffic seen before encryption or after decryption,
// with the security association's SPI and what was done to the packet.
//
// Header, 12 bytes: address family (4, the writer's byte order), SPI (4,
// big-endian), flags (4, the writer's byte order: 0x0400 confidentiality,
// 0x0800 authentication, 0x2000 authenticated address family).  The IP
// packet follows.
#include "printers/other/enc.h"

#include "dissect/cursor.h"
#include "printers/other/encap_link.h"
#include "printers/printers.h"

namespace {

constexpr unsigned enc_header_length = 12;

constexpr value_name_table enc_flag_names[] = {
    {0x0400, "confidential"},
    {0x0800, "authentic"},
    {0x2000, "authentic af"},
    {0, nullptr},
};

constexpr value_name_table enc_family_names[] = {
    {2, "IPv4"},
    {24, "IPv6"},
    {28, "IPv6"},
    {30, "IPv6"},
    {0, nullptr},
};

void print_enc_header(dissect_context *ctx, uint32_t family, uint32_t spi, uint32_t flags, unsigned length)
{
    PRINT("ENC %s (%u), SPI 0x%08x, flags [%s], length %u: ", value_name(enc_family_names, "Unknown", family),
          family, spi, flag_names(enc_flag_names, "none", flags), length);
}

} // namespace

unsigned print_enc_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p)
{
    unsigned caplen = h->caplen;
    if (caplen > bytes_left(ctx, p))
        caplen = unsigned(bytes_left(ctx, p));
    if (caplen < enc_header_length) {
        PRINT("[|enc]");
        return caplen;
    }
    uint32_t family = get_host32(p);
    uint32_t flags = get_host32(p + 8);
    // A header written in the other byte order shows in the family.
    if ((family & 0xffff0000) != 0) {
        family = __builtin_bswap32(family);
        flags = __builtin_bswap32(flags);
    }
    uint32_t spi = get_be32(p + 4);
    if (ctx->link_header)
        print_enc_header(ctx, family, spi, flags, h->len);
    const uint8_t *payload = p + enc_header_length;
    unsigned length = h->len > enc_header_length ? h->len - enc_header_length : 0;
    switch (family) {
    case 2:
        print_ipv4(ctx, payload, length);
        return enc_header_length;
    case 24:
    case 28:
    case 30:
        print_ipv6(ctx, payload, length);
        return enc_header_length;
    default:
        break;
    }
    if (!ctx->link_header)
        print_enc_header(ctx, family, spi, flags, h->len);
    print_default_dump(ctx, payload, caplen - enc_header_length);
    return enc_header_length;
}
