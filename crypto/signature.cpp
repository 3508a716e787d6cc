// TCP MD5 signature option (RFC 2385) and HMAC-MD5 (RFC 2104) checks with
// the -M shared secret.
//
// TCP: MD5 over the pseudo-header (IPv4: source, destination, zero,
// protocol, TCP length; IPv6: source, destination, 32-bit upper-layer
// length, three zeros, next header 6), the 20-byte fixed TCP header with a
// zero checksum, the payload and the secret.
#include "crypto/signature.h"

#include <openssl/evp.h>

#include <cstring>

// Checks MD5-based signatures against the shared secret in the context, one routine for TCP
// segments and one for HMAC digests embedded in a message. Both test that the bytes were captured
// before reading them, recompute the digest and compare it with the received one. All hashing
// shares a single digest context, so one digest must be finished before another begins. The table
// gives the text for each result and ends at the null name.
const value_name_table signature_check_names[] = {
    {SIGNATURE_VALID, "valid"},
    {SIGNATURE_INVALID, "invalid"},
    {CANT_CHECK_SIGNATURE, "unchecked"},
    {0, nullptr},
};

namespace {

constexpr unsigned MD5_LEN = 16;
constexpr unsigned HMAC_BLOCK = 64;

// One digest context reused for every packet.
EVP_MD_CTX *md5_context()
{
    static EVP_MD_CTX *c = EVP_MD_CTX_new();
    return c;
}

// Restarts the shared context, so it must not be called between the init and final calls of
// another digest.
void md5_of(const uint8_t *data, size_t length, uint8_t out[MD5_LEN])
{
    EVP_MD_CTX *c = md5_context();
    EVP_DigestInit_ex(c, EVP_md5(), nullptr);
    EVP_DigestUpdate(c, data, length);
    EVP_DigestFinal_ex(c, out, nullptr);
}

} // namespace

signature_result verify_tcp_signature(dissect_context *ctx, const uint8_t *ip, const uint8_t *tcp,
                                      const uint8_t *payload, unsigned payload_length, const uint8_t *sig)
{
    if (!bytes_available(ctx, payload, payload_length)) {
        PRINT("snaplen too short, ");
        return CANT_CHECK_SIGNATURE;
    }
    if (ctx->sig_secret == nullptr) {
        PRINT("shared secret not supplied with -M, ");
        return CANT_CHECK_SIGNATURE;
    }
    unsigned version = bytes_available(ctx, ip, 1) ? get_u8(ip) >> 4 : 0;
    uint8_t pseudo[40];
    size_t pseudo_len;
    if (version == 4 && bytes_available(ctx, ip, 20)) {
        memcpy(pseudo, get_span(ip + 12, 8), 8);
        pseudo[8] = 0;
        pseudo[9] = get_u8(ip + 9);
        // Total length minus header length: a total of 60 with a first byte of 0x45 gives 60 - 5 *
        // 4 = 40, stored as 00 28.
        unsigned tcp_length = unsigned(get_be16(ip + 2)) - (get_u8(ip) & 0x0fu) * 4;
        pseudo[10] = uint8_t(tcp_length >> 8);
        pseudo[11] = uint8_t(tcp_length);
        pseudo_len = 12;
    } else if (version == 6 && bytes_available(ctx, ip, 40)) {
        memcpy(pseudo, get_span(ip + 8, 32), 32);
        unsigned plen = get_be16(ip + 4);
        const uint8_t tail[8] = {0, 0, uint8_t(plen >> 8), uint8_t(plen), 0, 0, 0, 6};
        memcpy(pseudo + 32, tail, 8);
        pseudo_len = 40;
    } else {
        PRINT("IP version not 4 or 6, ");
        return CANT_CHECK_SIGNATURE;
    }
    if (!bytes_available(ctx, tcp, 20) || !bytes_available(ctx, sig, MD5_LEN))
        return CANT_CHECK_SIGNATURE;
    uint8_t header[20];
    memcpy(header, get_span(tcp, 20), 20);
    // The checksum is cleared in the copy, so the packet keeps its own. TCP options lie beyond
    // these 20 bytes and are not hashed.
    header[16] = header[17] = 0;

    EVP_MD_CTX *c = md5_context();
    EVP_DigestInit_ex(c, EVP_md5(), nullptr);
    EVP_DigestUpdate(c, pseudo, pseudo_len);
    EVP_DigestUpdate(c, header, sizeof header);
    if (payload_length > 0)
        EVP_DigestUpdate(c, get_span(payload, payload_length), payload_length);
    // The secret goes in last and without its terminating NUL; another order of updates would give
    // another digest.
    EVP_DigestUpdate(c, ctx->sig_secret, strlen(ctx->sig_secret));
    uint8_t digest[MD5_LEN];
    EVP_DigestFinal_ex(c, digest, nullptr);
    return memcmp(digest, get_span(sig, MD5_LEN), MD5_LEN) == 0 ? SIGNATURE_VALID : SIGNATURE_INVALID;
}

int verify_hmac_signature(dissect_context *ctx, const uint8_t *data, unsigned length, const uint8_t *digest)
{
    // The subtraction runs only once digest is known to lie within the data. With length 40, a
    // digest at offset 24 leaves 16 bytes and passes; at offset 25 it leaves 15 and is refused.
    if (!bytes_available(ctx, data, length) || digest < data || digest > data + length ||
        unsigned(data + length - digest) < MD5_LEN)
        return CANT_CHECK_SIGNATURE;
    uint8_t received[MD5_LEN];
    memcpy(received, get_span(digest, MD5_LEN), MD5_LEN);
    // The HMAC covers this field as zeros, so the received digest must be saved first. The packet
    // keeps the zeros, even without a secret, so a second call on the same bytes would compare
    // against zeros.
    memset(const_cast<uint8_t *>(digest), 0, MD5_LEN);
    if (ctx->sig_secret == nullptr)
        return CANT_CHECK_SIGNATURE;

    // RFC 2104: H(K ^ opad, H(K ^ ipad, text)), a key longer than the block
    // first replaced by its digest.
    const auto *key = reinterpret_cast<const uint8_t *>(ctx->sig_secret);
    size_t key_len = strlen(ctx->sig_secret);
    uint8_t key_digest[MD5_LEN];
    if (key_len > HMAC_BLOCK) {
        md5_of(key, key_len, key_digest);
        key = key_digest;
        key_len = MD5_LEN;
    }
    // Zero-filled, so a short key is padded to the block: positions behind it become plain 0x36
    // and 0x5c, while a key byte 0x61 becomes 0x57 and 0x3d.
    uint8_t ipad[HMAC_BLOCK] = {}, opad[HMAC_BLOCK] = {};
    memcpy(ipad, key, key_len);
    memcpy(opad, key, key_len);
    for (unsigned i = 0; i < HMAC_BLOCK; ++i) {
        ipad[i] ^= 0x36;
        opad[i] ^= 0x5c;
    }
    EVP_MD_CTX *c = md5_context();
    uint8_t inner[MD5_LEN], computed[MD5_LEN];
    EVP_DigestInit_ex(c, EVP_md5(), nullptr);
    EVP_DigestUpdate(c, ipad, sizeof ipad);
    EVP_DigestUpdate(c, get_span(data, length), length);
    EVP_DigestFinal_ex(c, inner, nullptr);
    EVP_DigestInit_ex(c, EVP_md5(), nullptr);
    EVP_DigestUpdate(c, opad, sizeof opad);
    EVP_DigestUpdate(c, inner, sizeof inner);
    EVP_DigestFinal_ex(c, computed, nullptr);
    if (memcmp(computed, received, MD5_LEN) == 0)
        return SIGNATURE_VALID;
    for (unsigned i = 0; i < MD5_LEN; ++i)
        PRINT("%02x", computed[i]);
    return SIGNATURE_INVALID;
}
