// ISAKMP (RFC 2408, IKEv2 RFC 7296) and UDP-encapsulated IKE and ESP on the
// NAT-traversal port (RFC 3948): one-line summaries.
//
// ISAKMP header, 28 bytes: initiator cookie (8), responder cookie (8), next
// payload (1), major and minor version (1, a nibble each), exchange type
// (1), flags (1), message id (4), length (4).
// NAT traversal: a single 0xff byte is a keep-alive; four zero bytes (the
// non-ESP marker) precede an ISAKMP message; anything else is ESP, led by
// its SPI (4) and sequence number (4).
#include "printers/other/isakmp.h"

#include "dissect/cursor.h"

namespace {

constexpr unsigned isakmp_header_length = 28;

constexpr value_name_table isakmp_exchange_names[] = {
    {0, "none"},
    {1, "base"},
    {2, "ident"},
    {3, "auth"},
    {4, "agg"},
    {5, "inf"},
    {32, "oakley-quick"},
    {33, "oakley-newgroup"},
    {34, "ikev2_init"},
    {35, "ikev2_auth"},
    {36, "child_sa"},
    {37, "inf2"},
    {0, nullptr},
};

} // namespace

void print_isakmp(dissect_context *ctx, const uint8_t *p, unsigned length, const uint8_t * /*ip_header*/)
{
    if (mark_truncated(ctx, p, isakmp_header_length, "isakmp"))
        return;
    unsigned version = get_u8(p + 17);
    unsigned exchange = get_u8(p + 18);
    PRINT("isakmp %u.%u msgid %08x", version >> 4, version & 0xf, get_be32(p + 20));
    const char *name = value_name_or_null(isakmp_exchange_names, exchange);
    if (name != nullptr)
        PRINT(": phase %s", name);
    else
        PRINT(": exchange %u", exchange);
    PRINT(", length %u", get_be32(p + 24));
    if (length > isakmp_header_length)
        print_default_dump(ctx, p + isakmp_header_length, length - isakmp_header_length);
}

void print_isakmp_nat_traversal(dissect_context *ctx, const uint8_t *p, unsigned length,
                                const uint8_t *ip_header)
{
    if (length == 1 && bytes_available(ctx, p, 1) && get_u8(p) == 0xff) {
        PRINT("isakmp-nat-keep-alive");
        return;
    }
    if (length < 4 || !bytes_available(ctx, p, 4)) {
        PRINT(" [|isakmp]");
        return;
    }
    if (get_be32(p) == 0) {
        PRINT("NONESP-encap: ");
        print_isakmp(ctx, p + 4, length - 4, ip_header);
        return;
    }
    if (mark_truncated(ctx, p, 8, "esp"))
        return;
    PRINT("UDP-encap: ESP(spi=0x%08x,seq=0x%x), length %u", get_be32(p), get_be32(p + 4), length);
}
